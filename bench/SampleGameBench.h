#pragma once
// What the sample game's benchmarks share: the assembled game folder as the working and
// application folder, a private player folder, and short ways to talk to the scripts.

#include "platform/ResourceFiles.h"
#include "script/ScriptArchive.h"
#include "script/ScriptManager.h"

#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

// A folder of its own below the system's temporary folder, removed at the end of the run.
class PlayerFolder {
public:
    PlayerFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelorin-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~PlayerFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    PlayerFolder(const PlayerFolder&) = delete;
    PlayerFolder& operator=(const PlayerFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The game runs from its assembled folder as it ships, keeping settings, log and players in
// `home` rather than the user's own; message boxes go to the log. False when the folder is
// missing.
inline bool EnterGameFolder(const std::string& home) {
    std::error_code error;
    std::filesystem::current_path(PELORIN_GAME_DIR, error);
    if (error) {
        std::fprintf(stderr, "Cannot enter the game folder %s: %s\n", PELORIN_GAME_DIR, error.message().c_str());
        return false;
    }
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    setenv("PELORIN_NO_MESSAGE_BOXES", "1", 1);
    ResourceFiles::SetAppFolderForTests(PELORIN_GAME_DIR);
    PelorinEngine::SetScriptArchiveSettings(std::string(PELORIN_GAME_DIR) + "/archives.cfg");
    return true;
}

inline void RunLua(const std::string& code) { PelorinEngine::GetScriptManager().DoString(code); }

// The truth of a script expression.
inline bool LuaTrue(const std::string& expression) {
    RunLua("benchAnswer = (" + expression + ") and true or false");
    lua_State* L = PelorinEngine::GetScriptManager().GetState();
    lua_getglobal(L, "benchAnswer");
    const bool answer = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return answer;
}

using Clock = std::chrono::steady_clock;

inline double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace bench
