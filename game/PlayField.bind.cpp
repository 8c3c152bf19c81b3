// "CPlayField" and the globals "SetTrackObjectUnderMouse" and "GetTrackObjectUnderMouse". A
// play field made by the script constructor belongs to the entity manager; scripts hold
// checked handles, and the objects they get back are checked handles too.

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/EntityRef.h"
#include "game/GameObject.h"
#include "game/LevelScreen.h"
#include "game/PlayField.h"
#include "game/Task.h"
#include "platform/pgeVector.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <memory>
#include <stdexcept>
#include <string>

namespace PelorinEngine {
namespace {

// A free function that takes the field first is bound as a method: luabind passes the script's
// object as that parameter. The wrappers below work the same way.
const std::string& GetName(const CPlayField& field) { return field.GetName(); }

// The object draws its own copy: the script's animation stays with whoever owns it.
EntityRef<CGameObject> CreateObject(CPlayField& field, const std::string& name, const CAnimation* animation, float x,
                                    float y, float z, float angle, float scaleX, float scaleY) {
    // luabind passes nil as a null pointer, which the copy below would dereference. It turns the
    // exception into a Lua error for the calling script.
    if (!animation)
        throw std::runtime_error("CreateObject: no animation given (nil)");
    // The unique_ptr gives the copy to the field, so two objects created from one script animation
    // each have their own.
    return MakeEntityRef(
        field.CreateObject(name, std::make_unique<CAnimation>(*animation), x, y, z, angle, scaleX, scaleY));
}

// The raw pointer is wrapped at once, because a script may keep the result longer than the object
// lives.
EntityRef<CGameObject> GetObject(const CPlayField& field, const std::string& name) {
    return MakeEntityRef(field.GetObject(name));
}

EntityRef<CGameObject> FindObjectByPos(const CPlayField& field, const pgeVector& point) {
    return MakeEntityRef(field.FindObjectByPos(point));
}

EntityRef<CLevelScreen> GetLevelScreen(const CPlayField& field) { return MakeEntityRef(field.GetLevelScreen()); }


void OnObjectFound(CPlayField& field, CGameObject* object) { field.OnObjectFound(object); }

// A luabind::object parameter accepts any Lua value, nil included, and both are handed on
// unexamined. luabind matches the argument count, so a script with no second object passes nil for
// it.
void OnToolFound(CPlayField& field, const std::string& name, const luabind::object& object,
                 const luabind::object& secondObject) {
    field.OnToolFound(name, object, secondObject);
}

// PlayHint is overloaded, so its bare address would be ambiguous when bound. Each wrapper picks
// one overload, and both are registered under one name for luabind to choose by the arguments:
// PlayHint(object) comes here, PlayHint(10, 20, 0, 1) goes to PlayHintAt.
void PlayHintOn(CPlayField& field, CGameObject* object) { field.PlayHint(object); }
void PlayHintAt(CPlayField& field, float x, float y, float z, float layer) { field.PlayHint(x, y, z, layer); }
// Split in two for the same reason as PlayHint.
void PlayAdditionalHintOn(CPlayField& field, CGameObject* object) { field.PlayAdditionalHint(object); }
void PlayAdditionalHintAt(CPlayField& field, float x, float y, float z, float layer) {
    field.PlayAdditionalHint(x, y, z, layer);
}

} // namespace

// luabind needs the base class CEntity registered before this class, so the place in the
// registration order matters.
void RegisterPlayFieldBindings() {
    using luabind::class_;
    using luabind::def;
    // The third class_ argument makes EntityRef the holder of a field that a script constructs.
    // The timer is a part of the field, so GetTimer ties its handle to the field. The script name
    // "Hint" stands for ShowHintOnTaskObject.
    luabind::module(GetScriptManager().GetState())[
        class_<CPlayField, luabind::bases<CEntity>, EntityRef<CPlayField>>("CPlayField")
            .def(luabind::constructor<CLevelScreen*>())
            .def("GetName", &GetName)
            .def("CreateObject", &CreateObject)
            .def("HasObject", &CPlayField::HasObject)
            .def("GetObject", &GetObject)
            .def("DeleteObject", &CPlayField::DeleteObject)
            .def("FindObjectByPos", &FindObjectByPos)
            .def("GetLevelScreen", &GetLevelScreen)
            .def("SetTool", &CPlayField::SetTool)
            .def("GetTool", &CPlayField::GetTool)
            .def("OnObjectFound", &OnObjectFound)
            .def("OnToolFound", &OnToolFound)
            .def("IgnoreOnTestPoint", &CPlayField::IgnoreOnTestPoint)
            .def("DoNotIgnoreOnTestPoint", &CPlayField::DoNotIgnoreOnTestPoint)
            .def("UpdateObjectUnderMouse", &CPlayField::UpdateObjectUnderMouse)
            .def("Go", &CPlayField::Go)
            .def("Stop", &CPlayField::Stop)
            .def("ShowWrongObjectEffect", &CPlayField::ShowWrongObjectEffect)
            .def("GetTimer", +[](CPlayField& field) { return EntityPartRef<Timer>(field, &field.GetTimer()); })
            .def("IgnoreTaskObjectsOnTestPoint", &CPlayField::IgnoreTaskObjectsOnTestPoint)
            .def("DoNotIgnoreTaskObjectsOnTestPoint", &CPlayField::DoNotIgnoreTaskObjectsOnTestPoint)
            .def("IsIgnoredOnTestPoint", &CPlayField::IsIgnoredOnTestPoint)
            .def("GetMaxObjectZ", &CPlayField::GetMaxObjectZ)
            .def("Hint", &CPlayField::ShowHintOnTaskObject)
            .def("PlayHint", &PlayHintOn)
            .def("PlayHint", &PlayHintAt)
            .def("PlayAdditionalHint", &PlayAdditionalHintOn)
            .def("PlayAdditionalHint", &PlayAdditionalHintAt),
        def("SetTrackObjectUnderMouse", &CPlayField::SetTrackObjectUnderMouse),
        def("GetTrackObjectUnderMouse", &CPlayField::GetTrackObjectUnderMouse)
    ];
}

namespace {

// Exists for the side effect of its initializer, which queues the function during static
// initialization instead of running it. The explicit order value is needed because C++ leaves the
// order of initialization between source files open.
const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterPlayFieldBindings, &RegisterPlayFieldBindings);

} // namespace

} // namespace PelorinEngine
