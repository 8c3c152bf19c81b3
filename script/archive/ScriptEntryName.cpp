#include "script/archive/ScriptEntryName.h"

#include "script/archive/ScriptArchiveLimits.h"

namespace PelorinEngine {
namespace {

// Lua's %a, %p and %d in the C locale: the printable ASCII characters other than the blank.
bool InNameClass(char c) { return c > ' ' && c < 0x7F; }

} // namespace

bool ScriptEntryName(const std::string& scriptPath, std::string& entry) {
    if (scriptPath.empty())
        return false;
    for (char c : scriptPath)
        if (!InNameClass(c))
            return false;
    entry.clear();
    std::size_t i = 0;
    while (i < scriptPath.size()) {
        if (i + 4 <= scriptPath.size() && scriptPath.compare(i + 1, 3, "lua") == 0) {
            entry += ".asc";
            i += 4;
        } else {
            entry += scriptPath[i++];
        }
    }
    return entry.size() <= kMaxScriptEntryName;
}

} // namespace PelorinEngine
