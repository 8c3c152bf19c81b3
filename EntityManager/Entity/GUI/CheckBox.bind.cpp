// "CheckBox" and "CreateCheckBox". The entity manager owns every check box: scripts hold a
// checked, non-owning handle.

#include "EntityManager/Entity/GUI/CheckBox.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {

void RegisterCheckBoxBindings() {
    using luabind::class_;
    luabind::module(GetScriptManager().GetState())[
        class_<CCheckBox, luabind::bases<CGUIControl>, EntityRef<CCheckBox>>("CheckBox")
            .def("GetState", &CCheckBox::GetState)
            .def("SetState", &CCheckBox::SetState)
            .def("SetOnTexture", &CCheckBox::SetOnTexture)
            .def("SetOffTexture", &CCheckBox::SetOffTexture),
        luabind::def("CreateCheckBox", +[] { return MakeEntityRef(EntityManager::Require().Create<CCheckBox>()); })
    ];
}

namespace {

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterCheckBoxBindings, &RegisterCheckBoxBindings);

} // namespace

} // namespace PelorinEngine
