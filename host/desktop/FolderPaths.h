#pragma once
// What the folder lookups ask of a path taken from the environment or a config file.

#include <string>

namespace host {

// True for a path starting with '/'; a null (unset variable) or relative one is not used.
bool IsAbsolutePath(const char* path);

// The path without trailing '/' separators, keeping "/" itself.
std::string StripTrailingSeparators(std::string path);

} // namespace host
