#pragma once
// Finding the folder for the player's data: the first writable per-user or shared data
// folder, else a fallback.

#include <string>
#include <vector>

namespace PelorinEngine {

class CLogWriter;

// Where FindSaveFolder looks and whom it tells when nothing is writable.
struct SaveFolderSearch {
    // Shell folder ids, tried in order: per-user, all users, local per-user data.
    std::vector<int> shellFolders{26, 35, 28};
    // Null: the process log.
    CLogWriter* log = nullptr;
};

// The first writable shell folder with `sub` (levels ending in '\') created below it,
// or else `fallback` after a warning. The result ends with '/'; a fallback of "."
// becomes the absolute working directory.
std::string FindSaveFolder(const std::string& sub, const std::string& fallback);
std::string FindSaveFolder(const std::string& sub, const std::string& fallback,
                           const SaveFolderSearch& search);

// Shell folder `id` plus every level of `sub`, each created when missing; ends with '/'.
// Empty when the shell folder is unavailable.
std::string GetSpecialFolderPath(int id, const std::string& sub);

// Whether a file can be created, written and removed in `folder` ("" is the working
// directory).
bool IsFolderWritable(const std::string& folder);

} // namespace PelorinEngine
