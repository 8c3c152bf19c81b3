#pragma once
// One empty script class per slot, registered the way binding modules register theirs.

#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace scripttest {

template <PelorinEngine::ScriptRegistrationOrder Order>
struct Probe {};

template <PelorinEngine::ScriptRegistrationOrder Order>
bool QueueProbe(const char* scriptName) {
    return PelorinEngine::QueueScriptRegistration(Order, [scriptName] {
        luabind::module(PelorinEngine::GetScriptManager().GetState())[luabind::class_<Probe<Order>>(scriptName)];
    });
}

} // namespace scripttest
