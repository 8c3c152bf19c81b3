#pragma once
// Content names are written for a case-insensitive file system with '\' separators; every
// disk open of engine content goes through here.

#include <string>
#include <vector>

namespace host {

// The path with '\' folded to '/' and each existing component matched on disk: the exact
// name when it exists, otherwise the one entry whose name equals it ignoring ASCII case
// (the byte-wise smallest when several do). From the first component that matches nothing
// on, the rest is kept as given, so the result names a file that does not exist.
std::string ResolvePath(const std::string& path);

struct FolderEntry {
    std::string name;
    bool isFolder = false;
};

// The entries of a folder other than "." and ".." (links followed to tell folders from
// files), in no particular order; empty when it cannot be read.
std::vector<FolderEntry> ListFolder(const std::string& folder);

// ASCII upper case, leaving other bytes alone.
std::string AsciiUpper(std::string text);

} // namespace host
