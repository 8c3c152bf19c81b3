// "AutoRegAnimationEffector" and its factory "CreateAnimationEffector". The entity manager owns
// every such effector from its construction on: scripts hold a non-owning EntityRef, also when
// they call the constructor, so the collector never deletes one.

#include "EntityManager/Entity/Effector/AutoRegisterAnimationEffector.h"
#include "EntityManager/EntityRef.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <string>

namespace PelorinEngine {
namespace {

using Effector = CAutoRegisterAnimationEffector;

EntityRef<Effector> CreateAnimationEffector() { return MakeEntityRef(new Effector()); }

} // namespace

void RegisterAnimationEffectorBindings() {
    luabind::module(GetScriptManager().GetState())[
        luabind::class_<Effector, luabind::bases<CAnimationEffectorEx>, EntityRef<Effector>>("AutoRegAnimationEffector")
            .def(luabind::constructor<>())
            .def("AttachTo", +[](Effector& e, CEntity* target) { e.AttachTo(target); })
            .def("AttachTo", +[](Effector& e, const std::string& fullName) { e.AttachTo(fullName); })
            .def("Detach", +[](Effector& e) { e.Detach(); }),
        luabind::def("CreateAnimationEffector", &CreateAnimationEffector)
    ];
}

namespace {

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterAnimationEffectorBindings,
                                             &RegisterAnimationEffectorBindings);

} // namespace

} // namespace PelorinEngine
