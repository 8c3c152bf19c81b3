// The particle system as the global script module gives it: fire, stop and the emission
// direction of its parameters. Scripts get particle systems from the engine (the particle
// entities) and never own them.

#include "platform/pgeParticleSystem.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {
namespace {

void RegisterParticleSystemClasses() {
    using luabind::class_;
    luabind::module(GetScriptManager().GetState())[
        class_<pgeParticleSystemInfo>("pgeParticleSystemInfo")
            .def_readwrite("fDirection", &pgeParticleSystemInfo::fDirection),
        class_<pgeParticleSystem>("pgeParticleSystem")
            .def("Fire", &pgeParticleSystem::Fire)
            .def("Stop", &pgeParticleSystem::Stop)
            .def_readwrite("info", &pgeParticleSystem::info)
    ];
}

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterParticleSystemClasses);

} // namespace
} // namespace PelorinEngine
