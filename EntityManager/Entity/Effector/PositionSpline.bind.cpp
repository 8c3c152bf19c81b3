// "MakePositionKeysBySpline" of the global script module.

#include "EntityManager/Entity/Effector/AnimationEffector.h"
#include "EntityManager/Entity/Effector/PositionSpline.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <cmath>
#include <limits>

namespace PelorinEngine {
namespace {

// The count is unsigned: a negative one, like one beyond any count, reads as the largest.
std::uint64_t StepsFromScript(lua_Number steps) {
    constexpr lua_Number kBeyond = 18446744073709551616.0; // 2^64
    if (!(steps >= 0) || steps >= kBeyond)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(steps);
}

void MakeKeys(CAnimationEffector* effector, const pgeVector& start, const pgeVector& control1, const pgeVector& end,
              const pgeVector& control2, lua_Number steps, float length, float startTime) {
    MakePositionKeysBySpline(effector, start, control1, end, control2, StepsFromScript(steps), length, startTime);
}

void RegisterPositionSplineFunctions() {
    luabind::module(GetScriptManager().GetState())[luabind::def("MakePositionKeysBySpline", &MakeKeys)];
}

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterPositionSplineFunctions);

} // namespace
} // namespace PelorinEngine
