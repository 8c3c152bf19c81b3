// "CScriptedGameScreen" and "CreateScriptedScreen". The entity manager owns every screen from
// its construction on: scripts hold checked, non-owning handles.

#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"
#include "game/GameObject.h"
#include "game/ScriptedGameScreen.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <string>

namespace PelorinEngine {
namespace {

// The screen's constructor runs the script file and calls the class function before this returns,
// so script code can already have received the screen by the time the caller gets its handle.
EntityRef<CScriptedGameScreen> CreateScriptedScreen(const std::string& scriptFileName,
                                                    const std::string& screenClassName) {
    // The handle only observes the screen: construction has queued it with the entity manager,
    // which deletes it.
    return MakeEntityRef(new CScriptedGameScreen(scriptFileName, screenClassName));
}

EntityRef<CGameObject> GetObjectUnderMouse(const CScriptedGameScreen& screen) {
    // The getter gives null when nothing was picked or the object was deleted since, and the
    // handle is then made from null.
    return MakeEntityRef(screen.GetObjectUnderMouse());
}

// Returned by value, so the script's string does not refer into a screen that may be deleted
// later.
std::string GetScriptFileName(const CScriptedGameScreen& screen) { return screen.GetScriptFileName(); }

std::string GetScreenClassName(const CScriptedGameScreen& screen) { return screen.GetScreenClassName(); }

// Copies the reference, not the script object: changes made through it reach the screen's own
// object, and holding it keeps that object alive past the screen's forced collection.
luabind::object GetAssociatedLuaObject(const CScriptedGameScreen& screen) { return screen.GetAssociatedLuaObject(); }

} // namespace

void RegisterScriptedGameScreenBindings() {
    using luabind::class_;
    // The base named in bases must be registered with luabind before this class.
    luabind::module(GetScriptManager().GetState())[
        class_<CScriptedGameScreen, luabind::bases<CGameScreen>, EntityRef<CScriptedGameScreen>>(
            "CScriptedGameScreen")
            .def("GetObjectUnderMouse", &GetObjectUnderMouse)
            .def("IgnoreOnTestPoint", &CScriptedGameScreen::IgnoreOnTestPoint)
            .def("DoNotIgnoreOnTestPoint", &CScriptedGameScreen::DoNotIgnoreOnTestPoint)
            .def("GetScriptFileName", &GetScriptFileName)
            .def("GetScreenClassName", &GetScreenClassName)
            .def("GetAssociatedLuaObject", &GetAssociatedLuaObject),
        luabind::def("CreateScriptedScreen", &CreateScriptedScreen)
    ];
}

namespace {

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterScriptedGameScreenBindings,
                                             &RegisterScriptedGameScreenBindings);

} // namespace

} // namespace PelorinEngine
