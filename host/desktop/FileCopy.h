#pragma once
// Copying a file into place only when nothing is there yet, such as default settings into the
// player's folder.

#include <string>

namespace host {

// Copies a file unless the destination exists; never follows a link at the destination.
// True when a copy was made.
bool CopyFileIfAbsent(const std::string& from, const std::string& to);

} // namespace host
