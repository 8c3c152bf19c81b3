#include "EntityManager/Timer.h"

#include <utility>
#include <vector>

namespace PelorinEngine {

Timer::~Timer() { Clear(); }

std::shared_ptr<Action> Timer::AddAction(float delay, bool repeat, float interval, float duration,
                                         ActionCallback function) {
    if (duration == kOneTickDuration)
        duration = 0.0f;
    auto action = std::make_shared<Action>(delay, repeat, interval, duration, std::move(function));
    const auto entry = actions_.insert(actions_.end(), action);
    action->SetCompletion([this, entry] { actions_.erase(entry); });
    return action;
}

void Timer::Update(float dt) {
    if (actions_.empty())
        return;
    // Callbacks may add, remove or clear actions, or destroy this timer: walk a copy (kept
    // between frames so it allocates nothing) and touch no member unless the timer lives.
    std::vector<std::shared_ptr<IAction>> pass;
    pass.swap(pass_);
    pass.assign(actions_.begin(), actions_.end());
    const std::weak_ptr<const bool> alive = alive_;
    for (const std::shared_ptr<IAction>& action : pass)
        action->Update(dt);
    if (alive.expired())
        return;
    pass.clear();
    pass_.swap(pass);
}

void Timer::Clear() {
    while (!actions_.empty()) {
        // Hold the action: its completion drops the list's reference.
        const std::shared_ptr<IAction> first = actions_.front();
        first->Finish();
        // A completion that was already spent (or replaced) would otherwise loop forever.
        if (!actions_.empty() && actions_.front() == first)
            actions_.pop_front();
    }
}

bool Timer::Contains(const IAction* action) const {
    for (const std::shared_ptr<IAction>& held : actions_)
        if (held.get() == action)
            return true;
    return false;
}

} // namespace PelorinEngine
