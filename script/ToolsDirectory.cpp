#include "script/ToolsDirectory.h"

#include "foundation/PathHelpers.h"
#include "host/fs/PathResolver.h"
#include "host/zip/ZipReader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace PelorinEngine {
namespace {

// Windows' MAX_PATH, which the folder with its added separator had to fit: read as at most
// 260 characters of text (a folder of 259 and its separator pass; one more does not).
constexpr std::size_t kMaxPrefixLength = 260;

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

enum class Picture { Inventory, Window };

// Names compare with case: "axe" and "Axe" are two tools.
void AddPicture(std::vector<SToolInfo>& tools, const std::string& name, const std::string& path, Picture picture) {
    auto found = std::find_if(tools.begin(), tools.end(), [&](const SToolInfo& tool) { return tool.toolName == name; });
    if (found == tools.end()) {
        tools.push_back({name, "", ""});
        found = tools.end() - 1;
    }
    (picture == Picture::Inventory ? found->toolInvPath : found->toolWindowPath) = path;
}

bool IsDirectoryOnDisk(const std::string& folder) {
    std::error_code error;
    return std::filesystem::is_directory(host::ResolvePath(folder), error);
}

} // namespace

std::vector<SToolInfo> ListToolsOnDisk(const std::string& folder, const std::string& inventorySuffix,
                                       const std::string& windowSuffix) {
    // A folder that cannot be read holds no tools as far as the game can tell.
    const std::vector<std::string> paths = ParseDirectoryOrEmpty(folder);
    // ParseDirectory puts the folder's text and one separator before every name, and sorts
    // the files by upper-cased name.
    const std::size_t nameAt = folder.empty() || IsSeparator(folder.back()) ? folder.size() : folder.size() + 1;
    const std::string inventory = host::AsciiUpper(inventorySuffix);
    const std::string window = host::AsciiUpper(windowSuffix);
    std::vector<SToolInfo> tools;
    for (const std::string& path : paths) {
        const std::string fileName = path.substr(nameAt);
        const std::size_t dot = fileName.rfind('.');
        const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
        const std::string upperStem = host::AsciiUpper(stem);
        if (EndsWith(upperStem, inventory))
            AddPicture(tools, stem.substr(0, stem.size() - inventory.size()), path, Picture::Inventory);
        else if (EndsWith(upperStem, window))
            AddPicture(tools, stem.substr(0, stem.size() - window.size()), path, Picture::Window);
    }
    return tools;
}

std::vector<SToolInfo> ListToolsInPack(const std::string& pack, const std::string& folder,
                                       const std::string& inventorySuffix, const std::string& windowSuffix) {
    const std::string withSeparator = folder + "/";
    if (withSeparator.size() > kMaxPrefixLength)
        return {};
    const std::unique_ptr<host::ZipReader> zip = host::ZipReader::Open(host::ResolvePath(pack));
    if (!zip)
        return {};

    const std::string prefix = host::AsciiUpper(NormalizeResourcePath(withSeparator));
    const std::string inventory = NormalizeResourcePath(inventorySuffix) + ".png";
    const std::string window = NormalizeResourcePath(windowSuffix) + ".png";
    std::vector<SToolInfo> tools;
    for (const host::ZipEntry& entry : zip->Entries()) {
        // The resource loader finds the lower-cased path again: it looks files up without case.
        const std::string path = NormalizeResourcePath(entry.name);
        if (path.size() <= prefix.size() || host::AsciiUpper(path).compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string remainder = path.substr(prefix.size());
        if (remainder.back() == '\\')
            continue;
        if (EndsWith(remainder, inventory))
            AddPicture(tools, remainder.substr(0, remainder.size() - inventory.size()), path, Picture::Inventory);
        else if (EndsWith(remainder, window))
            AddPicture(tools, remainder.substr(0, remainder.size() - window.size()), path, Picture::Window);
    }
    return tools;
}

std::vector<SToolInfo> ToolsDirectory::Parse(const std::string& folder, const std::string& inventorySuffix,
                                             const std::string& windowSuffix) {
    auto found = cache_.find(folder);
    if (found == cache_.end()) {
        std::vector<SToolInfo> tools = IsDirectoryOnDisk(folder)
                                           ? ListToolsOnDisk(folder, inventorySuffix, windowSuffix)
                                           : ListToolsInPack(kToolsPackName, folder, inventorySuffix, windowSuffix);
        found = cache_.emplace(folder, std::move(tools)).first;
    }
    return found->second;
}

std::vector<SToolInfo> ParseToolsDirectory(const std::string& folder) {
    return ParseToolsDirectory(folder, kToolInventorySuffix, kToolWindowSuffix);
}

std::vector<SToolInfo> ParseToolsDirectory(const std::string& folder, const std::string& inventorySuffix,
                                           const std::string& windowSuffix) {
    // Scripts ask for the same folders again and again during a run.
    static ToolsDirectory run;
    return run.Parse(folder, inventorySuffix, windowSuffix);
}

} // namespace PelorinEngine
