#pragma once
// One tool of the hidden-object game: its name and the paths of its two pictures.

#include <string>

namespace PelorinEngine {

struct SToolInfo {
    std::string toolName;
    // Empty when the folder holds no inventory icon for the tool.
    std::string toolInvPath;
    // Empty when the folder holds no window picture for the tool.
    std::string toolWindowPath;

    bool operator==(const SToolInfo& other) const {
        return toolName == other.toolName && toolInvPath == other.toolInvPath &&
               toolWindowPath == other.toolWindowPath;
    }
    bool operator!=(const SToolInfo& other) const { return !(*this == other); }
};

} // namespace PelorinEngine
