#pragma once
// A started game in its sandbox, and short ways to talk to its scripts.

#include "AppSandbox.h"

#include "application/GameApplication.h"
#include "application/GameManager.h"
#include "host/ini/IniFile.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace apptest {

inline lua_State* LuaState() { return PelorinEngine::GetScriptManager().GetState(); }

// Runs script text as the game's own scripts run it; errors go to the log.
inline void RunLua(const std::string& code) { PelorinEngine::GetScriptManager().DoString(code); }

inline luabind::object Global(const char* name) { return luabind::globals(LuaState())[name]; }

inline bool IsNilGlobal(const char* name) { return luabind::type(Global(name)) == LUA_TNIL; }

// The global's value, or nothing when it is missing or of another Lua type.
template <typename T>
std::optional<T> GlobalAs(const char* name) {
    const luabind::object value = Global(name);
    int expected = LUA_TNUMBER;
    if constexpr (std::is_same_v<T, bool>)
        expected = LUA_TBOOLEAN;
    else if constexpr (std::is_same_v<T, std::string>)
        expected = LUA_TSTRING;
    if (luabind::type(value) != expected)
        return std::nullopt;
    return luabind::object_cast<T>(value);
}

// Log entries that are exactly `entry` (the text after the time stamp). An entry ends where
// the next one's line begins, or with the file.
inline std::size_t CountEntries(const std::string& log, const std::string& entry) {
    const std::string key = "\t" + entry;
    std::size_t n = 0;
    for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        const std::size_t end = at + key.size();
        if (end == log.size() || log[end] == '\n')
            ++n;
    }
    return n;
}

// One pass of the platform's frame function, as the frame loop makes it. Outside the loop
// the platform's frame delta is 0.
inline bool RunFrame(PelorinEngine::CEngine& app) { return app.GetPge()->System_GetStateFunc(PGE_FRAMEFUNC)(); }

// The application's frame hook with a frame time as the loop measures it (at least 1 ms). A
// one-shot timed action runs on every tick that takes no time, so the game timer is ticked
// here rather than through RunFrame.
inline void Tick(PelorinEngine::CEngine& app, float dt = 0.002f) { app.OnFrame(dt); }

namespace detail {
inline pgeCallback& EngineFrame() {
    static pgeCallback frame = nullptr;
    return frame;
}
inline std::function<void()>& InsideFrame() {
    static std::function<void()> inside;
    return inside;
}
inline bool EngineFrameThenStop() {
    EngineFrame()();
    if (InsideFrame())
        InsideFrame()();
    return true;
}
} // namespace detail

// One pass of the platform's own frame loop (events, mouse-over, the engine's frame), then
// the loop ends. `inside` runs after the engine's frame, while the loop is still running
// (the window counts as active then).
inline void RunLoopFrame(PGE& pge, std::function<void()> inside = nullptr) {
    detail::EngineFrame() = pge.System_GetStateFunc(PGE_FRAMEFUNC);
    detail::InsideFrame() = std::move(inside);
    pge.System_SetStateFunc(PGE_FRAMEFUNC, &detail::EngineFrameThenStop);
    EXPECT_TRUE(pge.System_Start());
    pge.System_SetStateFunc(PGE_FRAMEFUNC, detail::EngineFrame());
    detail::InsideFrame() = nullptr;
}

// Calls one of the platform's event functions that the engine installed.
inline bool CallPlatform(PelorinEngine::CEngine& app, pgeFuncState which) {
    const pgeCallback callback = app.GetPge()->System_GetStateFunc(which);
    if (!callback) {
        ADD_FAILURE() << "no platform function " << which;
        return false;
    }
    return callback();
}

// The game manager outlives every application of the process: its timer starts each test
// empty and running, and the recording script functions are put back.
inline void ResetGameScripts() {
    PelorinEngine::CGameManager& gm = PelorinEngine::GetGameManager();
    gm.GetTimer().Clear();
    gm.SetTimerPaused(false);
    RunLua(RecordingScripts()[0].text);
}

// A game constructed and initialised on a display where the design size fits and has its own
// full-screen mode; `Prepare` may change the display and the settings first.
class RunningGame : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.display.SetModes({{1024, 768}});
        sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=1\nWidescreen=0\n");
        // A returning player who plays in a window: without one the game would ask for full
        // screen as a first run does.
        sandbox.WritePlayer();
        Prepare();
        app = std::make_unique<GameApplication>();
        ResetGameScripts();
        ASSERT_TRUE(app->Init());
    }

    void TearDown() override { app.reset(); }

    virtual void Prepare() {}

    PGE* Pge() const { return app->GetPge(); }
    std::string Log() const { return sandbox.Log(); }
    std::optional<std::string> UserIni(const std::string& key) const {
        return host::IniFile::Read(sandbox.UserData() + "application.cfg", "SYSTEM", key);
    }

    AppSandbox sandbox;
    std::unique_ptr<GameApplication> app;
};

} // namespace apptest
