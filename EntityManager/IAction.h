#pragma once
// A timed action: waits for its delay, runs while its duration lasts, then finishes or, when
// repeating, waits for its interval and runs again. All times are 32-bit float seconds.

#include <functional>

namespace PelorinEngine {

using ActionCallback = std::function<void()>;

class IAction {
public:
    // A duration that never runs out.
    static constexpr float kUnlimitedDuration = -8.0f;

    IAction(float delay, bool repeat, float interval, float duration);
    virtual ~IAction() = default;
    IAction(const IAction&) = delete;
    IAction& operator=(const IAction&) = delete;

    virtual void Update(float dt);
    // One tick of a run; false when the run is over.
    virtual bool Step(float dt) = 0;
    virtual void Reset();

    // Calls the completion once. The call may erase this action from its timer and
    // destroy it, so nothing of this object is touched afterwards.
    void Finish();

    void SetCompletion(ActionCallback completion) { completion_ = std::move(completion); }
    bool HasCompletion() const { return static_cast<bool>(completion_); }

    float GetDelay() const { return delay_; }
    bool IsRepeating() const { return repeat_; }
    float GetInterval() const { return interval_; }
    float GetInitialInterval() const { return initialInterval_; }
    float GetDuration() const { return duration_; }

protected:
    ActionCallback completion_;
    float delay_;
    bool repeat_;
    float interval_;
    float initialInterval_;
    float duration_;
};

} // namespace PelorinEngine
