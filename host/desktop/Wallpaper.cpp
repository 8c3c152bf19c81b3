#include "host/desktop/Wallpaper.h"

#include "host/desktop/ProgramStart.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace host {

std::string FileUri(const std::string& path) {
    std::string uri = "file://";
    for (const char c : path) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    return uri;
}

bool SetDesktopWallpaper(const std::string& path) {
    // The setter runs elsewhere and keeps the setting for good: it needs the absolute path.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error || path.empty())
        return false;
    const std::string uri = FileUri(absolute.string());
    if (!StartProgram({"gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri}))
        return false;
    // The dark style shows a picture of its own; older desktops lack the key, which is fine.
    StartProgram({"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", uri});
    return true;
}

} // namespace host
