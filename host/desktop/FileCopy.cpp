#include "host/desktop/FileCopy.h"

#include "host/fs/FileIO.h"

namespace host {

bool CopyFileIfAbsent(const std::string& from, const std::string& to) {
    std::string content;
    if (ReadWholeFile(from, content) != ReadStatus::Ok)
        return false;
    // A half-written copy would be taken for the player's settings from then on, so an
    // incomplete one is removed.
    return WriteNewFile(to, content.data(), content.size(), 0644);
}

} // namespace host
