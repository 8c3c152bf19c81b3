#pragma once
// The script errors among log entries, as the script manager reports them.

#include <string>
#include <vector>

namespace gametest {

inline std::vector<std::string> LuaErrors(const std::vector<std::string>& entries) {
    std::vector<std::string> errors;
    for (const std::string& e : entries)
        if (e.rfind("Error: Lua error: ", 0) == 0)
            errors.push_back(e);
    return errors;
}

} // namespace gametest
