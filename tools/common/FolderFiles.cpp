/*
 * Collects the regular files under a folder as sorted relative names, loads a file's bytes into a
 * string, and turns a message into a failing exit status; the functions share no state.
 */
#include "tools/common/FolderFiles.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace tools {

bool ListFiles(const fs::path& root, const fs::path& skip, std::vector<std::string>& files, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        error = root.string() + ": not a folder";
        return false;
    }
    // Both sides of the comparison below are made canonical, so a relative or dotted `skip` still
    // matches. weakly_canonical accepts a path that doesn't exist yet, as an output may not on the
    // first run.
    const fs::path target = skip.empty() ? fs::path() : fs::weakly_canonical(fs::absolute(skip), ec);
    fs::recursive_directory_iterator it(root, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // A separate code keeps a failure on one entry from ending the walk through `ec`.
        std::error_code ignored;
        if (it->is_regular_file(ignored) && fs::weakly_canonical(it->path(), ignored) != target)
            files.push_back(it->path().lexically_relative(root).generic_string());
    }
    if (ec) {
        error = root.string() + ": can't list the folder: " + ec.message();
        return false;
    }
    std::sort(files.begin(), files.end());
    return true;
}

bool ReadWhole(const fs::path& path, std::string& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int Fail(const char* tool, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", tool, message.c_str());
    return 1;
}

} // namespace tools
