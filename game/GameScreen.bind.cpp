// "CGameScreen": scripts reach game screens and their objects through EntityRef handles.
// No constructor: the level screen and "CreateScriptedScreen" make them.

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/EntityRef.h"
#include "game/GameObject.h"
#include "game/GameScreen.h"
#include "game/ScriptCreateObject.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <memory>
#include <stdexcept>
#include <string>

namespace PelorinEngine {
namespace {

EntityRef<CGameObject> GetObject(const CGameScreen& screen, const std::string& name) {
    return MakeEntityRef(screen.GetObject(name));
}

void RegisterGameObject(CGameScreen& screen, CGameObject* object) {
    if (!object)
        throw std::runtime_error("RegisterGameObject: no object given (nil)");
    screen.RegisterGameObject(object);
}

} // namespace

void RegisterGameScreenBindings() {
    using luabind::class_;
    luabind::module(GetScriptManager().GetState())[
        class_<CGameScreen, luabind::bases<CScreenEx>, EntityRef<CGameScreen>>("CGameScreen")
            .def("GetObject", &GetObject)
            .def("CreateObject", &ScriptCreateObject<CGameScreen>)
            .def("HasObject", &CGameScreen::HasObject)
            .def("DeleteObject", &CGameScreen::DeleteObject)
            .def("RemoveObject", &CGameScreen::RemoveObject)
            .def("UnregisterGameObject", &CGameScreen::UnregisterGameObject)
            .def("RegisterGameObject", &RegisterGameObject)
    ];
}

namespace {

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterGameScreenBindings, &RegisterGameScreenBindings);

} // namespace

} // namespace PelorinEngine
