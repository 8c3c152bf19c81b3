#pragma once
// Moving a damaged player file out of the way instead of deleting it: whatever the player
// saved stays on disk under a name of its own.

#include <string>

namespace PelorinEngine {

// Renames the file to "<path>.bad-<date>-<time>" (with "-2", "-3", ... when that exists) and
// logs the warning `what "<path>" problem; set aside as "<new path>"`. The new name, or empty
// (with a warning) when nothing could be renamed.
std::string SetFileAside(const std::string& what, const std::string& path, const std::string& problem);

} // namespace PelorinEngine
