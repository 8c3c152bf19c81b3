// The game manager, its settings and its timer, as the global script module gives them.

#include "application/GameManager.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <string>

namespace PelorinEngine {
namespace {

// Luabind gets a plain pointer with no adopt policy, so Lua never deletes the manager. While the
// manager's constructor is still running the first script, this returns that same unfinished
// object.
CGameManager* GetGameManagerForScripts() { return &GetGameManager(); }

// The lambda keeps its own copy of the code, because the caller's string may be gone when the
// delay ends. The text is handed to Lua only then, so it sees the globals of that moment and a
// syntax error shows up late.
void GTimerDoString(const std::string& code, float delay) {
    GetGameManager().GetTimer().AddAction(delay, false, 0.0f, -1.0f,
                                          [code] { GetScriptManager().DoString(code); });
}

// While paused, UpdateTimer passes no time on to the timer, so waiting actions keep their
// remaining delay.
void GTimerPause() { GetGameManager().SetTimerPaused(true); }
void GTimerContinue() { GetGameManager().SetTimerPaused(false); }
bool GTimerPaused() { return GetGameManager().IsTimerPaused(); }
// Drops the waiting actions but leaves the pause flag alone: after a pause and a clear, newly
// added actions still wait for GTimerContinue.
void GTimerClear() { GetGameManager().GetTimer().Clear(); }

void RegisterGameManagerFunctions() {
    luabind::module(GetScriptManager().GetState())[
        luabind::class_<CGameManager, CScreenController>("CGameManager")
            .def("GetSoundVolume", &CGameManager::GetSoundVolume)
            .def("SetSoundVolume", &CGameManager::SetSoundVolume)
            .def("GetMusicVolume", &CGameManager::GetMusicVolume)
            .def("SetMusicVolume", &CGameManager::SetMusicVolume)
            .def("GetVoiceVolume", &CGameManager::GetVoiceVolume)
            .def("SetVoiceVolume", &CGameManager::SetVoiceVolume)
            .def("GetFullScreen", &CGameManager::GetFullScreen)
            .def("SetFullScreen", &CGameManager::SetFullScreen)
            .def("GetWideScreen", &CGameManager::GetWideScreen)
            .def("SetWideScreen", &CGameManager::SetWideScreen)
            .def("IsWidescreenModeSupported", &CGameManager::IsWidescreenModeSupported)
            .def("GetShowCustomCursor", &CGameManager::GetShowCustomCursor)
            .def("SetShowCustomCursor", &CGameManager::SetShowCustomCursor),
        luabind::def("GetGameManager", &GetGameManagerForScripts),
        luabind::def("GTimerDoString", &GTimerDoString),
        luabind::def("GTimerPause", &GTimerPause),
        luabind::def("GTimerContinue", &GTimerContinue),
        luabind::def("GTimerPaused", &GTimerPaused),
        luabind::def("GTimerClear", &GTimerClear)
    ];
}

// Only queues the function during static initialization. CGameManager's constructor runs the queue
// before it sets "GM", since luabind can convert the pointer only once the class is registered.
const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterGameManagerFunctions);

} // namespace
} // namespace PelorinEngine
