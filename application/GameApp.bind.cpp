// The application as scripts see it: the class "GameApp", the global "GetGameApp".

#include "application/GameApp.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {
namespace {

void SetCursorMode(GameApp& app, int mode) { app.SetCursorMode(static_cast<ECursorDisplayMode>(mode)); }
int GetCursorMode(const GameApp& app) { return app.GetCursorMode(); }
// Exit and PerformExit end in the same place: OnExitRequest runs OnExit, and its false answer is
// dropped because scripts have no use for it.
void Exit(GameApp& app) { app.OnExitRequest(); }
void SetCustomCursor(GameApp& app, const std::string& name) { app.SetCustomCursor(name); }
// Bound under the same script name as the one above; luabind picks by the arguments.
// SetCustomCursor("A") switches at once, while SetCustomCursor("A", 2) leaves the cursor alone and
// switches to "A" when 2 seconds have run down.
void SetTimedCursor(GameApp& app, const std::string& name, float seconds) { app.SetTimedCursor(name, seconds); }
void PerformExit(GameApp& app) { app.OnExit(); }

void RegisterGameAppClass() {
    // CEngine is the base here, so luabind must know that class first; its registration is queued
    // during static initialisation, before this one.
    luabind::module(GetScriptManager().GetState())[
        luabind::class_<GameApp, CEngine>("GameApp")
            .def("SetCustomCursor", &SetCustomCursor)
            .def("SetCustomCursor", &SetTimedCursor)
            .def("SetCursorMode", &SetCursorMode)
            .def("GetCursorMode", &GetCursorMode)
            .def("GetCurrentTime", &GameApp::GetCurrentTime)
            .def("Exit", &Exit)
            .def("PerformExit", &PerformExit)
            .def("IsFullScreen", &GameApp::IsFullScreen)
            .def("IsWideScreen", &GameApp::IsWideScreen)
            .def("OpenUrlFromFile", &GameApp::OpenUrlFromFile)
            .def("Minimize", &GameApp::Minimize)
            .def("SetTrackMouseNotOverWindow", &GameApp::SetTrackMouseNotOverWindow),
        luabind::def("GetGameApp", &GetGameApp)
    ];
}

} // namespace

// Registered when the application starts its scripts; the one Lua state keeps it from then on.
void RegisterGameAppBindings() {
    static bool registered = false;
    if (registered)
        return;
    // Init may come here again, and the class must not be registered twice in one Lua state.
    registered = true;
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterGameAppClass);
    RunPendingScriptRegistrations();
}

} // namespace PelorinEngine
