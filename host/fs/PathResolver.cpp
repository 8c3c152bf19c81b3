/*
 * Turns a content path into one that opens on a case-sensitive disk, and lists folders.
 * ResolvePath walks left to right, growing a prefix that is empty or ends in '/' at the start of
 * each turn, so a component can be appended directly. A folder is scanned only when the exact name
 * is missing, which keeps an exact path to one lstat per component.
 */
#include "host/fs/PathResolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace host {
namespace {

bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling link counts as existing and keeps its name.
    return lstat(path.c_str(), &st) == 0;
}

bool SameIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size(); ++i) {
        const char x = a[i], y = b[i];
        // b ended first; stopping here keeps the next turn from reading past its terminator.
        if (y == 0)
            return false;
        const char ux = (x >= 'a' && x <= 'z') ? static_cast<char>(x - 32) : x;
        const char uy = (y >= 'a' && y <= 'z') ? static_cast<char>(y - 32) : y;
        if (ux != uy)
            return false;
    }
    return b[i] == 0;
}

// The folder's entry that equals `name` ignoring case; empty when there is none.
std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
    if (!dir)
        return {};
    std::string best;
    while (const dirent* entry = readdir(dir.get())) {
        // readdir promises no order, so taking the smallest name makes the choice repeatable:
        // README wins over Readme.
        if (SameIgnoringCase(name, entry->d_name) && (best.empty() || best.compare(entry->d_name) > 0))
            best = entry->d_name;
    }
    return best;
}

} // namespace

std::string AsciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return text;
}

std::string ResolvePath(const std::string& path) {
    std::string folded = path;
    for (char& c : folded)
        if (c == '\\')
            c = '/';

    std::string resolved;
    std::size_t at = 0;
    if (!folded.empty() && folded[0] == '/') {
        resolved = "/";
        at = 1;
    }
    while (at < folded.size()) {
        const std::size_t start = at;
        std::size_t end = folded.find('/', at);
        if (end == std::string::npos)
            end = folded.size();
        const std::string component = folded.substr(start, end - start);
        at = end < folded.size() ? end + 1 : end;
        if (!component.empty() && component != "." && component != ".." && !Exists(resolved + component)) {
            const std::string match = FindIgnoringCase(resolved, component);
            // With a folder data that holds nothing like maps, data\maps\a.txt comes back as
            // data/maps/a.txt.
            if (match.empty())
                return resolved + folded.substr(start);
            resolved += match;
        } else {
            resolved += component;
        }
        if (end < folded.size())
            resolved += '/';
    }
    return resolved;
}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
    if (!dir)
        return entries;
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        // A failed stat, as on a dangling link, lists the entry as not a folder. For an empty
        // folder argument base stays empty, leaving the bare name.
        const bool folder = stat((base + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.push_back({name, folder});
    }
    return entries;
}

} // namespace host
