#pragma once
// Pairing the two pictures of every tool in a folder by tool name: from the folder on disk
// when there is one, otherwise from the entries of the pack "data.pak".

#include "script/SToolInfo.h"

#include <map>
#include <string>
#include <vector>

namespace PelorinEngine {

// The suffixes the one-argument form looks for.
inline constexpr const char* kToolInventorySuffix = "InvIcon";
inline constexpr const char* kToolWindowSuffix = "WndIcon";

// The pack read when the folder is not on disk, by its bare name in the working directory.
inline constexpr const char* kToolsPackName = "data.pak";

// Lists of tools by folder, each built on the first request and kept for good.
class ToolsDirectory {
public:
    // The list for the folder text exactly as passed; a later call with the same text gets
    // that list back whatever suffixes it passes, without reading anything again.
    std::vector<SToolInfo> Parse(const std::string& folder, const std::string& inventorySuffix,
                                 const std::string& windowSuffix);

private:
    std::map<std::string, std::vector<SToolInfo>> cache_;
};

// The tools of a folder on disk, its files visited sorted by upper-cased name. Suffixes
// compare without case, any extension counts; paths are the folder joined with the file
// name, written with '\'. An unreadable folder gives an empty list.
std::vector<SToolInfo> ListToolsOnDisk(const std::string& folder, const std::string& inventorySuffix,
                                       const std::string& windowSuffix);

// The tools among the entries of the pack below the folder (sub-folders included), in the
// pack's order; only ".png" pictures count, and names and paths come out lower case with
// '\'. Empty when the pack cannot be opened.
std::vector<SToolInfo> ListToolsInPack(const std::string& pack, const std::string& folder,
                                       const std::string& inventorySuffix, const std::string& windowSuffix);

// The run's one cache: the folder on disk when it is a directory there, else the pack.
std::vector<SToolInfo> ParseToolsDirectory(const std::string& folder);
std::vector<SToolInfo> ParseToolsDirectory(const std::string& folder, const std::string& inventorySuffix,
                                           const std::string& windowSuffix);

} // namespace PelorinEngine
