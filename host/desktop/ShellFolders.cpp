/*
 * Turns a numeric folder id into a path that exists on disk. Per-user ids go through XdgFolder,
 * which takes an absolute environment value or else builds on HomeFolder, while the shared id has
 * a fixed path. An empty string means failure at each stage and is passed on before the disk is
 * touched.
 */
#include "host/desktop/ShellFolders.h"

#include "host/desktop/FolderPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace host {
namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (IsAbsolutePath(home))
        return home;
    // No usable HOME (services, cron): fall back to the password database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when no entry matches, so found is tested too. pw_dir points into
    // buffer, and returning it as a string copies it in time.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        IsAbsolutePath(found->pw_dir))
        return found->pw_dir;
    return {};
}

// XDG base directory: the variable when absolute, otherwise $HOME/<fallback>.
std::string XdgFolder(const char* variable, const char* homeRelative) {
    const char* value = std::getenv(variable);
    if (IsAbsolutePath(value))
        return value;
    const std::string home = HomeFolder();
    if (home.empty())
        return {};
    return home + "/" + homeRelative;
}

} // namespace

std::string ShellFolderPath(int id) {
    std::string path;
    switch (id) {
    case kShellAppData: path = XdgFolder("XDG_DATA_HOME", ".local/share"); break;
    case kShellLocalAppData: path = XdgFolder("XDG_STATE_HOME", ".local/state"); break;
    case kShellCommonAppData: path = "/var/lib"; break;
    default: return {};
    }
    if (path.empty())
        return {};
    path = StripTrailingSeparators(path);

    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec || !std::filesystem::is_directory(path, ec))
        return {};
    return path;
}

} // namespace host
