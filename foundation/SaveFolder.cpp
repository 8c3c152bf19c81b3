#include "foundation/SaveFolder.h"

#include "foundation/LogWriter.h"
#include "host/desktop/ShellFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace PelorinEngine {
namespace {

std::string FoldSeparators(std::string path) {
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::string WorkingFolder() {
    std::vector<char> buffer(PATH_MAX);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return "./";
        buffer.resize(buffer.size() * 2);
    }
    std::string folder = buffer.data();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// Callers append file names directly, so the folder must end with a separator.
std::string NormaliseFallback(const std::string& fallback) {
    std::string folder = FoldSeparators(fallback);
    if (folder.empty() || folder == "." || folder == "./")
        return WorkingFolder();
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::string GetSpecialFolderPath(int id, const std::string& sub) {
    const std::string root = host::ShellFolderPath(id);
    if (root.empty())
        return {};
    std::string result = root;
    if (result.back() != '/')
        result += '/';

    const std::string levels = FoldSeparators(sub);
    std::string::size_type start = 0;
    while (start < levels.size()) {
        std::string::size_type end = levels.find('/', start);
        if (end == std::string::npos)
            end = levels.size();
        if (end > start) {
            result.append(levels, start, end - start);
            result += '/';
            // An existing level is fine; any other failure shows in the writability test.
            mkdir(result.c_str(), 0755);
        }
        start = end + 1;
    }
    return result;
}

bool IsFolderWritable(const std::string& folder) {
    std::string name = FoldSeparators(folder);
    if (!name.empty() && name.back() != '/')
        name += '/';
    name += "writetest.dat";

    // A leftover from an interrupted run would otherwise make O_EXCL fail.
    unlink(name.c_str());
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool statOk = fstat(fd, &info) == 0;
    static const char kBytes[5] = {'t', 'e', 's', 't', '\n'};
    ssize_t written;
    do
        written = write(fd, kBytes, sizeof kBytes);
    while (written < 0 && errno == EINTR);
    const bool closeOk = close(fd) == 0;
    const bool unlinkOk = unlink(name.c_str()) == 0;
    return statOk && written >= 1 && closeOk && unlinkOk;
}

std::string FindSaveFolder(const std::string& sub, const std::string& fallback) {
    return FindSaveFolder(sub, fallback, SaveFolderSearch{});
}

std::string FindSaveFolder(const std::string& sub, const std::string& fallback,
                           const SaveFolderSearch& search) {
    for (int id : search.shellFolders) {
        const std::string folder = GetSpecialFolderPath(id, sub);
        // A missing shell folder would otherwise test (and pick) the working directory.
        if (!folder.empty() && IsFolderWritable(folder))
            return folder;
    }
    CLogWriter& log = search.log ? *search.log : CLogWriter::GetInstance();
    log.Warning("Unable to find suitable folder to save data.");
    return NormaliseFallback(fallback);
}

} // namespace PelorinEngine
