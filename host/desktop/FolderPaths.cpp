/*
 * Judges paths by their characters alone, without touching the disk: "/a//" becomes "/a".
 */
#include "host/desktop/FolderPaths.h"

namespace host {

bool IsAbsolutePath(const char* path) { return path && path[0] == '/'; }

std::string StripTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace host
