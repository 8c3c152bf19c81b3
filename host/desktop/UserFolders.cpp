/*
 * Locates a user folder by reading the shell-style assignments in user-dirs.dirs without running a
 * shell. UserFolderPath picks the key and default name and loads the file; UserDirFromConfig scans
 * its lines and uses Unquote on each candidate. A missing, unreadable or unhelpful file leads to
 * the default name under HOME.
 */
#include "host/desktop/UserFolders.h"

#include "host/desktop/FolderPaths.h"
#include "host/fs/FileIO.h"

#include <cstdlib>
#include <sstream>

namespace host {
namespace {

// Undoes the backslash escapes of a double-quoted shell word; false when it is not one.
bool Unquote(const std::string& word, std::string& out) {
    if (word.size() < 2 || word.front() != '"' || word.back() != '"')
        return false;
    out.clear();
    for (std::size_t i = 1; i + 1 < word.size(); ++i) {
        if (word[i] == '\\' && i + 2 < word.size())
            ++i;
        else if (word[i] == '"')
            return false;
        out += word[i];
    }
    return true;
}

} // namespace

std::string UserDirFromConfig(const std::string& config, const std::string& key, const std::string& home) {
    std::string found;
    std::istringstream lines(config);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        // Comparing with the "=" included rejects longer names that begin with the key, and also a
        // blank before the "=".
        if (start == std::string::npos || line[start] == '#' || line.compare(start, key.size() + 1, key + "=") != 0)
            continue;
        std::string word = line.substr(start + key.size() + 1);
        // For a word of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, which
        // erases everything.
        word.erase(word.find_last_not_of(" \t\r") + 1);
        std::string value;
        if (!Unquote(word, value))
            continue;
        // "$HOME" counts only when it is the whole value or a slash follows: with home "/home/u",
        // "$HOME/Music" becomes "/home/u/Music", while "$HOMEWORK/a" is ignored.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
            found = home + value.substr(5);
        else if (IsAbsolutePath(value.c_str()))
            found = value;
    }
    return StripTrailingSeparators(found);
}

std::string UserFolderPath(UserFolder folder) {
    const char* homeValue = std::getenv("HOME");
    if (!IsAbsolutePath(homeValue))
        return {};
    const std::string home = homeValue;
    const char* configValue = std::getenv("XDG_CONFIG_HOME");
    const std::string config = IsAbsolutePath(configValue) ? std::string(configValue) : home + "/.config";

    const char* key = "XDG_DOCUMENTS_DIR";
    const char* fallback = "Documents";
    if (folder == UserFolder::Music) {
        key = "XDG_MUSIC_DIR";
        fallback = "Music";
    } else if (folder == UserFolder::Pictures) {
        key = "XDG_PICTURES_DIR";
        fallback = "Pictures";
    }
    std::string text;
    // A file above 1 MiB is not parsed in part; it gives Failed and so the default below.
    if (ReadWholeFile(config + "/user-dirs.dirs", text, ReadOptions{true, 1u << 20}) == ReadStatus::Ok) {
        const std::string named = UserDirFromConfig(text, key, home);
        if (!named.empty())
            return named;
    }
    return home + "/" + fallback;
}

} // namespace host
