#include "foundation/SaveFolder.h"

#include "foundation/LogWriter.h"
#include "host/desktop/ShellFolders.h"
#include "host/fs/FileIO.h"

#include <filesystem>
#include <system_error>

namespace PelorinEngine {
namespace {

std::string FoldSeparators(std::string path) {
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::string WorkingFolder() {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error)
        return "./";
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
            host::MakeFolder(result, 0755);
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

    // A leftover from an interrupted run would otherwise stop the file being made anew.
    host::RemoveFile(name);
    static const char kBytes[5] = {'t', 'e', 's', 't', '\n'};
    return host::WriteNewFile(name, kBytes, sizeof kBytes, 0600) && host::RemoveFile(name);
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
