// "Text" and "CreateTextField". The entity manager owns every text field; scripts hold
// checked handles on them.

#include "EntityManager/Entity/GUI/TextField.h"
#include "EntityManager/EntityRef.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {
namespace {

// CreateTextField throws std::logic_error when there is no current entity manager, so a handle is
// only ever made for a field that the manager already holds.
EntityRef<CTextField> Create() { return MakeEntityRef(CreateTextField()); }

} // namespace

// luabind resolves bases<CGUIControl> against classes already known to the Lua state, so the
// registration of CGUIControl has to run before this one.
void RegisterTextFieldBindings() {
    using luabind::class_;
    using Field = CTextField;
    // No constructor is registered, so a script gets a new Text only through CreateTextField and
    // never owns one itself.
    luabind::module(GetScriptManager().GetState())[
        class_<Field, luabind::bases<CGUIControl>>("Text")
            .def("GetText", &Field::GetText)
            .def("SetText", &Field::SetText)
            .def("SetFontName", &Field::SetFontName)
            .def("IsEditable", &Field::IsEditable)
            .def("SetEditable", &Field::SetEditable)
            .def("GetMaxLength", &Field::GetMaxLength)
            .def("SetMaxLength", &Field::SetMaxLength)
            .def("SetTracking", &Field::SetTracking)
            .def("GetAcceptsSeparatorCharacters", &Field::GetAcceptsSeparatorCharacters)
            .def("SetAcceptsSeparatorCharacters", &Field::SetAcceptsSeparatorCharacters)
            .def("GetAcceptsEuropeanCharacters", &Field::GetAcceptsEuropeanCharacters)
            .def("SetAcceptsEuropeanCharacters", &Field::SetAcceptsEuropeanCharacters)
            .def("GetAcceptsCyrillicCharacters", &Field::GetAcceptsCyrillicCharacters)
            .def("SetAcceptsCyrillicCharacters", &Field::SetAcceptsCyrillicCharacters)
            .def("GetAcceptsFontCharacters", &Field::GetAcceptsFontCharacters)
            .def("SetAcceptsFontCharacters", &Field::SetAcceptsFontCharacters),
        luabind::def("CreateTextField", &Create)
    ];
}

namespace {

// Initialised during static initialisation, this only queues the function. The Lua state is not
// asked for until the queued registration runs, so nothing here depends on the script manager
// being ready.
const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterTextFieldBindings, &RegisterTextFieldBindings);

} // namespace

} // namespace PelorinEngine
