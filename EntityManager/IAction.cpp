#include "EntityManager/IAction.h"

#include <utility>

namespace PelorinEngine {

IAction::IAction(float delay, bool repeat, float interval, float duration)
    : delay_(delay), repeat_(repeat), interval_(interval), initialInterval_(interval), duration_(duration) {}

void IAction::Update(float dt) {
    if (delay_ > 0.0f) {
        delay_ -= dt;
        return;
    }
    if (Step(dt))
        return;
    if (!repeat_) {
        Finish();
        return;
    }
    if (interval_ > 0.0f) {
        interval_ -= dt;
        return;
    }
    if (interval_ < 0.0f) {
        // The countdown overshot: the overshoot becomes a delay already due, and the next
        // run lasts one tick.
        delay_ = interval_;
        interval_ = 0.0f;
        if (duration_ < 0.0f)
            duration_ = 0.0f;
    }
    // A countdown ending exactly at 0 only re-arms the interval; the duration stays spent,
    // so no run follows until a later countdown overshoots.
    Reset();
}

void IAction::Reset() { interval_ = initialInterval_; }

void IAction::Finish() {
    if (!completion_)
        return;
    ActionCallback done = std::move(completion_);
    completion_ = nullptr;
    done();
}

} // namespace PelorinEngine
