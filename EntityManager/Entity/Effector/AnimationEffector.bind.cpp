// "AnimationEffector": made by scripts with its constructor and then owned by the collector;
// it is not queued with the entity manager, so only what drives it updates it.

#include "EntityManager/Entity/Effector/AnimationEffectorEx.h"
#include "script/ScriptIndex.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <cstdint>

namespace PelorinEngine {
namespace {

// A channel beyond the int range stays outside 1..7 (the effector warns) instead of wrapping
// into it; a fraction is a script error.
int Channel(double channel) { return ScriptWholeInt(channel, "channel"); }

} // namespace

// The name is registered twice: the key-frame class with its one member first, then the
// class with the delay and life window over it, which is what the global name ends up as.
void RegisterAnimationEffectorExBindings() {
    using luabind::class_;
    using Effector = CAnimationEffectorEx;
    luabind::module(GetScriptManager().GetState())[
        class_<CAnimationEffector>("AnimationEffector")
            .def("SetAnimationTime", &CAnimationEffector::SetAnimationTime),
        class_<Effector, luabind::bases<CAnimationEffector>>("AnimationEffector")
            .def(luabind::constructor<>())
            .def("AttachTo", +[](Effector& e, CEntity* target) { e.AttachTo(target); })
            .def("SetMode", +[](Effector& e, std::uint32_t mode) { e.SetMode(mode); })
            .def("SetKey", +[](Effector& e, double channel, float time, float value) { e.SetKey(Channel(channel), time, value); })
            .def("Play", +[](Effector& e) { e.Play(); })
            .def("Resume", +[](Effector& e) { e.Resume(); })
            .def("Stop", +[](Effector& e) { e.Stop(); })
            .def("Go", +[](Effector& e) { e.Go(); })
            .def("IsPaused", +[](const Effector& e) { return e.IsPaused(); })
            .def("Destroy", +[](Effector& e) { e.Destroy(); })
            .def("SetLifeTime", +[](Effector& e, float start, float end) { e.SetLifeTime(start, end); })
            .def("GetAnimationTime", +[](const Effector& e) { return e.GetAnimationTime(); })
            .def("SetAnimationTime", +[](Effector& e, float seconds) { e.SetAnimationTime(seconds); })
            .def("PlayAt", +[](Effector& e, float delay) { e.PlayAt(delay); })
            .def("SetToStart", +[](Effector& e) {
                e.SetToStart();
                e.ApplyVisibilityWindow();
            })
            .def("SetToFinish", +[](Effector& e) {
                e.SetToFinish();
                e.ApplyVisibilityWindow();
            })
            .def("EraseAllKeys", +[](Effector& e) { e.EraseAllKeys(); })
            .def("SetCurrentTime", +[](Effector& e, float seconds) { e.SetCurrentTime(seconds); })
            .def("IsSmoothMode", +[](const Effector& e, double channel) { return e.IsSmoothMode(Channel(channel)); })
            .def("SetSmoothMode", +[](Effector& e, double channel, bool smooth) { e.SetSmoothMode(Channel(channel), smooth); })
            .def("IsDestroysOnEnd", +[](const Effector& e) { return e.IsDestroysOnEnd(); })
            .def("SetDestroysOnEnd", +[](Effector& e, bool destroys) { e.SetDestroysOnEnd(destroys); })
            .def("SetKeysMode", +[](Effector& e, std::uint32_t keysMode) { e.SetKeysMode(keysMode); })
    ];
}

namespace {

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterAnimationEffectorExBindings,
                                             &RegisterAnimationEffectorExBindings);

} // namespace

} // namespace PelorinEngine
