/*
 * Calls the stored function once per step; the remaining time shrinks before the call, so a
 * limited run ends on a later step.
 */
#include "EntityManager/Action.h"

#include <utility>

namespace PelorinEngine {

Action::Action(float delay, bool repeat, float interval, float duration, ActionCallback function)
    : IAction(delay, repeat, interval, duration), function_(std::move(function)) {}

bool Action::Step(float dt) {
    if (duration_ == kUnlimitedDuration) {
        function_();
        return true;
    }
    // A duration of 0 still gives one call.
    if (duration_ >= 0.0f) {
        duration_ -= dt;
        function_();
        return true;
    }
    return false;
}

} // namespace PelorinEngine
