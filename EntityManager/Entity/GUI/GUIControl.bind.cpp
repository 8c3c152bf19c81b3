// "RefCounter" and "GUIControl". Scripts reach controls through EntityRef handles, so every
// call checks that the control still exists.

#include "EntityManager/Entity/GUI/GUIControl.h"
#include "EntityManager/EntityRef.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {

// SetAction is overloaded, so taking its address needs a cast to one exact signature. The two
// aliases name those signatures, and luabind picks one by the arguments of the script's call.
void RegisterGUIControlBindings() {
    using luabind::class_;
    using SetActionByName = void (CGUIControl::*)(const std::string&);
    using SetActionOnObject = void (CGUIControl::*)(const std::string&, const luabind::object&);
    // luabind needs base classes registered before the classes derived from them: RefCounter
    // therefore precedes GUIControl here, and CEntity must already be registered.
    luabind::module(GetScriptManager().GetState())[
        class_<CRefCounter>("RefCounter"),
        class_<CGUIControl, luabind::bases<CEntity, CRefCounter>>("GUIControl")
            .def("SetRect", &CGUIControl::SetRect)
            .def("GetTag", &CGUIControl::GetTag)
            .def("SetTag", &CGUIControl::SetTag)
            .def("SetAction", static_cast<SetActionByName>(&CGUIControl::SetAction))
            .def("SetAction", static_cast<SetActionOnObject>(&CGUIControl::SetAction))
            .def("IsEnabled", &CGUIControl::IsEnabled)
            .def("SetEnabled", &CGUIControl::SetEnabled)
            .def("SetActionSound", &CGUIControl::SetActionSound)
            .def("GetKeyEquivalent", &CGUIControl::GetKeyEquivalent)
            .def("SetKeyEquivalent", &CGUIControl::SetKeyEquivalent)
            .def("TestPoint", &CGUIControl::TestPoint)
    ];
}

namespace {

// Static initialisation has no fixed order across source files, so the place in the sequence is
// passed explicitly.
const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterGUIControlBindings, &RegisterGUIControlBindings);

} // namespace

} // namespace PelorinEngine
