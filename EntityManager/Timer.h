#pragma once
// Timed actions ticked by their owner with the frame time, in order of addition.

#include "EntityManager/Action.h"

#include <cstddef>
#include <list>
#include <vector>
#include <memory>

namespace PelorinEngine {

class Timer {
public:
    // Stored as a duration of 0: one tick.
    static constexpr float kOneTickDuration = -1.0f;

    Timer() = default;
    // Finishes every action that is left, without running its function.
    ~Timer();
    // Completions refer to this timer's list entries, so a timer stays where it was made.
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Appends a new action whose completion erases it from this timer.
    std::shared_ptr<Action> AddAction(float delay, bool repeat, float interval, float duration,
                                      ActionCallback function);

    // Ticks the actions present when the call began; actions added meanwhile wait for the
    // next call, actions removed meanwhile still get this tick.
    void Update(float dt);

    // Removes every action without running its function.
    void Clear();

    std::size_t GetActionCount() const { return actions_.size(); }
    bool Contains(const IAction* action) const;

private:
    std::list<std::shared_ptr<IAction>> actions_;
    // The pass's copy of the list, reused from frame to frame.
    std::vector<std::shared_ptr<IAction>> pass_;
    // Expires with the timer, so a pass can tell whether a callback destroyed it.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace PelorinEngine
