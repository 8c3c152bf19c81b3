// user-dirs.dirs: the folder a key names, as the desktop utilities look up Documents,
// Music and Pictures.
#include "support/FuzzSupport.h"
#include "host/desktop/UserFolders.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string config(reinterpret_cast<const char*>(data), size);
    const std::string home = "/home/player";
    for (const char* key : {"XDG_DOCUMENTS_DIR", "XDG_MUSIC_DIR", "XDG_PICTURES_DIR"}) {
        const std::string folder = host::UserDirFromConfig(config, key, home);
        // Nothing, or an absolute path without a trailing separator (the root aside) that
        // holds no line break.
        if (folder.empty())
            continue;
        if (folder[0] != '/' || (folder.size() > 1 && folder.back() == '/') ||
            folder.find('\n') != std::string::npos)
            std::abort();
    }
    return 0;
}
