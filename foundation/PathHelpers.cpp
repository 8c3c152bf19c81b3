/*
 * Takes resource paths apart, joins and checks them as text, and looks them up on disk. Both
 * slashes are accepted as separators, and folder listings, keys and absolute paths come out with
 * backslashes. Disk lookups pass through host::ResolvePath first. IsFileExists and ParseDirectory
 * treat a missing path as an ordinary answer and throw on other failures, while their OrFalse and
 * OrEmpty forms turn those filesystem errors into false or an empty list.
 */
#include "foundation/PathHelpers.h"

#include "host/desktop/Process.h"
#include "host/fs/PathResolver.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace PelorinEngine {
namespace {

namespace fs = std::filesystem;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

std::string LastElement(const std::string& path) {
    const std::size_t at = LastSeparator(path);
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Length of the root: 1 for a leading separator, 3 for "X:" and a separator.
std::size_t RootLength(const std::string& path) {
    if (!path.empty() && IsSeparator(path[0]))
        return 1;
    if (path.size() > 2 && path[1] == ':' && IsSeparator(path[2]))
        return 3;
    return 0;
}

std::string Backslashed(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The second code arises when a parent in the path is a plain file, which also means the target
// does not exist.
bool IsNotFound(const std::error_code& error) {
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

} // namespace

// The dot is sought in the last element only, so "v1.2/readme" has no extension; "a.tar.gz" gives
// "gz".
std::string ExtractFileExtention(const std::string& path) {
    const std::string name = LastElement(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string ExtractFileName(const std::string& path) {
    const std::string name = LastElement(path);
    // Without a dot, rfind returns npos and substr keeps the whole name.
    return name.substr(0, name.rfind('.'));
}

std::string ExtractFilePath(const std::string& path) {
    const std::size_t at = LastSeparator(path);
    if (at == std::string::npos)
        return {};
    const std::size_t root = RootLength(path);
    // The last separator belongs to the root, so the root is kept whole: "C:\a.txt" gives "C:\",
    // not "C:".
    if (at < root)
        return path.substr(0, root);
    std::size_t end = at;
    // Drops repeated separators, so "data//a.png" gives "data", but never eats into the root.
    while (end > root && IsSeparator(path[end - 1]))
        --end;
    return path.substr(0, end);
}

bool IsFileExists(const std::string& path) {
    const std::string resolved = host::ResolvePath(path);
    std::error_code error;
    const fs::file_status status = fs::status(resolved, error);
    if (!error)
        return fs::exists(status);
    if (IsNotFound(error))
        return false;
    throw fs::filesystem_error("IsFileExists", resolved, error);
}

std::vector<std::string> ParseDirectory(const std::string& folder) {
    std::vector<std::string> files;
    const std::string resolved = host::ResolvePath(folder);
    std::error_code error;
    fs::directory_iterator it(resolved, error);
    if (error) {
        if (IsNotFound(error))
            return files;
        throw fs::filesystem_error("ParseDirectory", resolved, error);
    }
    std::string prefix = Backslashed(folder);
    if (!prefix.empty() && prefix.back() != '\\')
        prefix += '\\';
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        // Kept apart from the loop's error, so an entry whose type cannot be read is skipped
        // without failing the listing.
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            files.push_back(prefix + it->path().filename().string());
    }
    // A failed increment ends the loop early; throwing here keeps a partial list from passing as
    // complete.
    if (error)
        throw fs::filesystem_error("ParseDirectory", resolved, error);
    // The file system's own order differs between machines; the upper-cased name does not.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        const std::string upperA = host::AsciiUpper(a), upperB = host::AsciiUpper(b);
        // Names differing only in case fall back to a plain comparison, which keeps their order
        // fixed.
        return upperA != upperB ? upperA < upperB : a < b;
    });
    return files;
}

bool IsFileExistsOrFalse(const std::string& path) {
    try {
        return IsFileExists(path);
    } catch (const fs::filesystem_error&) {
        return false;
    }
}

std::vector<std::string> ParseDirectoryOrEmpty(const std::string& folder) {
    try {
        return ParseDirectory(folder);
    } catch (const fs::filesystem_error&) {
        return {};
    }
}

std::string NormalizeResourcePath(const std::string& path) {
    std::string key = Backslashed(path);
    // Only ASCII letters change, so the key does not depend on the locale and other bytes stay as
    // they are.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::string PathInFolder(const std::string& folder, const std::string& path) {
    const bool absolute = (path.size() > 1 && path[1] == ':') || (!path.empty() && path[0] == '/');
    // No separator is added, so the folder must end with its own.
    return absolute ? path : folder + path;
}

bool StaysInsideFolder(const std::string& path) {
    // RootLength gives 0 for "C:a.txt", hence the separate colon test.
    if (path.find('\0') != std::string::npos || RootLength(path) > 0 || (path.size() > 1 && path[1] == ':'))
        return false;
    std::ptrdiff_t depth = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = path.size();
        const std::size_t length = end - start;
        if (length == 2 && path.compare(start, 2, "..") == 0) {
            // Checked at every step, not just at the end: "a/../b" passes with depths 1, 0, 1,
            // while "../a" would end at 0 but fails at -1.
            if (--depth < 0)
                return false;
        } else if (length > 0 && !(length == 1 && path[start] == '.')) {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

std::string MakeAbsolutePath(const std::string& path) {
    // Without the executable's folder the path stays relative, to the working directory.
    return Backslashed(PathInFolder(host::ExecutableFolder(""), path));
}

} // namespace PelorinEngine
