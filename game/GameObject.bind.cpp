// "CGameObject" and the global "IsIntersect". Scripts get objects from the screens' factories
// and hold checked handles; the animation and the particle systems they are handed are
// checked handles too, so one that was replaced or deleted gives a script error.

#include "EntityManager/Entity/Animation/AnimationRef.h"
#include "EntityManager/Entity/Particles/ParticleSystemEntity.h"
#include "EntityManager/EntityRef.h"
#include "game/GameObject.h"
#include "game/IsIntersect.h"
#include "script/ScriptIndex.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <string>

namespace PelorinEngine {
namespace {

const std::string& GetName(const CGameObject& object) { return object.GetName(); }

AnimationRef GetAnimation(const CGameObject& object) { return AnimationRef(object.GetAnimationPointer()); }

EntityRef<CParticleSystemEntity> AddParticleSystem(CGameObject& object, const std::string& fileName,
                                                   const std::string& spriteName, bool randomize) {
    return MakeEntityRef(object.AddParticleSystem(fileName, spriteName, randomize));
}

// Whole numbers beyond the int range stay invalid indexes (a warning, no wrap to a valid one).
EntityRef<CParticleSystemEntity> GetParticleSystem(CGameObject& object, double index) {
    return MakeEntityRef(object.GetParticleSystem(ScriptWholeInt(index, "particle system index")));
}

void DeleteParticleSystem(CGameObject& object, double index) {
    object.DeleteParticleSystem(ScriptWholeInt(index, "particle system index"));
}

} // namespace

void RegisterGameObjectBindings() {
    using luabind::class_;
    luabind::module(GetScriptManager().GetState())[
        class_<CGameObject, luabind::bases<CAutoRegisterEntity, CRenderClipper>>("CGameObject")
            .def("GetName", &GetName)
            .def("GetAnimation", &GetAnimation)
            .def("SetAnimation", &CGameObject::SetAnimation)
            .def("AddParticleSystem", &AddParticleSystem)
            .def("HasParticleSystem", &CGameObject::HasParticleSystem)
            .def("GetParticleSystem", &GetParticleSystem)
            .def("DeleteParticleSystem", &DeleteParticleSystem)
            .def("ResetParticleSystem", &CGameObject::ResetParticleSystem)
            .def("Update", &CGameObject::Update),
        luabind::def("IsIntersect", &IsIntersect)
    ];
}

namespace {

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterGameObjectBindings, &RegisterGameObjectBindings);

} // namespace

} // namespace PelorinEngine
