// "CParticleSystemEntity" and its factory "CreateParticleSystemEntity". Factory entities
// belong to the entity manager and scripts hold checked handles; an entity made by the script
// constructor belongs to the script, whose collector deletes it.

#include "EntityManager/Entity/Particles/ParticleSystemEntity.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"
#include "platform/pgeParticleSystem.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <stdexcept>
#include <string>

namespace PelorinEngine {
namespace {

// A script's hold on an entity's system: checked before every use, so a system whose entity
// is gone, or that was replaced, gives a script error instead of a dangling pointer.
class ParticleSystemRef {
public:
    using element_type = pgeParticleSystem;

    ParticleSystemRef() = default;
    explicit ParticleSystemRef(CParticleSystemEntity& owner)
        : owner_(&owner), system_(owner.GetParticleSystem()) {}

    pgeParticleSystem* Get() const {
        if (!system_)
            return nullptr;
        if (owner_.Get()->GetParticleSystem() != system_)
            throw std::runtime_error("particle system no longer exists");
        return system_;
    }

private:
    EntityRef<CParticleSystemEntity> owner_;
    pgeParticleSystem* system_ = nullptr;
};

pgeParticleSystem* get_pointer(const ParticleSystemRef& ref) { return ref.Get(); }

ParticleSystemRef GetParticleSystem(CParticleSystemEntity& entity) { return ParticleSystemRef(entity); }

EntityRef<CParticleSystemEntity> Create(const std::string& fileName, const std::string& spriteName) {
    return MakeEntityRef(CreateParticleSystemEntity(fileName, spriteName));
}

} // namespace

void RegisterParticleSystemEntityBindings() {
    using luabind::class_;
    luabind::module(GetScriptManager().GetState())[
        class_<CParticleSystemEntity, luabind::bases<CEntity>>("CParticleSystemEntity")
            .def(luabind::constructor<>())
            .def("GetParticleSystem", &GetParticleSystem)
            .def("SetGeneration", &CParticleSystemEntity::SetGeneration)
            .def("AffectedByEntityAngle", &CParticleSystemEntity::AffectedByEntityAngle)
            .def("AffectedByOpacity", &CParticleSystemEntity::AffectedByOpacity),
        luabind::def("CreateParticleSystemEntity", &Create)
    ];
}

namespace {

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterParticleSystemEntityBindings,
                                             &RegisterParticleSystemEntityBindings);

} // namespace

} // namespace PelorinEngine
