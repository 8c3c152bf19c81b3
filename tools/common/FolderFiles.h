#pragma once
// What the content tools share: the files of a folder tree and their bytes.

#include <filesystem>
#include <string>
#include <vector>

namespace tools {

// Every regular file below root as a path relative to it with '/' separators, sorted, except
// `skip` (the tool's own output when it lies inside the tree). False with `error` set when
// the folder cannot be read.
bool ListFiles(const std::filesystem::path& root, const std::filesystem::path& skip, std::vector<std::string>& files,
               std::string& error);

bool ReadWhole(const std::filesystem::path& path, std::string& data);

// Prints "<tool>: <message>" to the error stream and gives the failing exit status.
int Fail(const char* tool, const std::string& message);

} // namespace tools
