// Scripts receive timers from their owners and may only clear them; they schedule work
// through the global timer functions.

#include "EntityManager/Timer.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {

void RegisterTimerBindings() {
    luabind::module(GetScriptManager().GetState())[luabind::class_<Timer>("Timer").def("Clear", &Timer::Clear)];
}

namespace {

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterTimerBindings, &RegisterTimerBindings);

} // namespace

} // namespace PelorinEngine
