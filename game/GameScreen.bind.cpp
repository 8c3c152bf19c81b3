// "CGameScreen": scripts reach game screens and their objects through EntityRef handles.
// No constructor: the level screen and "CreateScriptedScreen" make them.

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/EntityRef.h"
#include "game/GameObject.h"
#include "game/GameScreen.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <memory>
#include <stdexcept>
#include <string>

namespace PelorinEngine {
namespace {

// Scripts may keep the result for long, so they get an entity reference and not the raw pointer.
EntityRef<CGameObject> GetObject(const CGameScreen& screen, const std::string& name) {
    return MakeEntityRef(screen.GetObject(name));
}

// The object draws its own copy: the script's animation stays with whoever owns it.
EntityRef<CGameObject> CreateObject(CGameScreen& screen, const std::string& name, const CAnimation* animation, float x,
                                    float y, float z, float angle, float scaleX, float scaleY) {
    // Has to precede the copy below, which dereferences the pointer.
    if (!animation)
        throw std::runtime_error("CreateObject: no animation given (nil)");
    return MakeEntityRef(
        screen.CreateObject(name, std::make_unique<CAnimation>(*animation), x, y, z, angle, scaleX, scaleY));
}

// The screen's own method ignores a null object without a word; this wrapper turns it into an
// error the script can see.
void RegisterGameObject(CGameScreen& screen, CGameObject* object) {
    if (!object)
        throw std::runtime_error("RegisterGameObject: no object given (nil)");
    screen.RegisterGameObject(object);
}

} // namespace

// Methods are bound directly where a null argument or a plain result needs no special care;
// UnregisterGameObject, for one, finds no listing for null and returns.
void RegisterGameScreenBindings() {
    using luabind::class_;
    luabind::module(GetScriptManager().GetState())[
        class_<CGameScreen, luabind::bases<CScreenEx>, EntityRef<CGameScreen>>("CGameScreen")
            .def("GetObject", &GetObject)
            .def("CreateObject", &CreateObject)
            .def("HasObject", &CGameScreen::HasObject)
            .def("DeleteObject", &CGameScreen::DeleteObject)
            .def("RemoveObject", &CGameScreen::RemoveObject)
            .def("UnregisterGameObject", &CGameScreen::UnregisterGameObject)
            .def("RegisterGameObject", &RegisterGameObject)
    ];
}

namespace {

// The initialiser runs during static initialisation and only queues the function, so the script
// state is not asked for until the registration itself runs.
const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterGameScreenBindings, &RegisterGameScreenBindings);

} // namespace

} // namespace PelorinEngine
