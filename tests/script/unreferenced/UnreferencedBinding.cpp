// Nothing refers to this file: only whole-archive linking brings its registration along.

#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace {

struct UnreferencedProbe {};

const bool kQueued = PelorinEngine::QueueScriptRegistration(
    PelorinEngine::ScriptRegistrationOrder::RegisterParticleSystemEntityBindings, [] {
        luabind::module(PelorinEngine::GetScriptManager().GetState())[luabind::class_<UnreferencedProbe>(
            "UnreferencedProbe")];
    });

} // namespace
