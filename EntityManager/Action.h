#pragma once
// The everyday timed action: each tick of a run calls one given function. Timer::AddAction
// makes these.

#include "EntityManager/IAction.h"

namespace PelorinEngine {

// An action whose runs call one function.
class Action : public IAction {
public:
    Action(float delay, bool repeat, float interval, float duration, ActionCallback function);

    bool Step(float dt) override;

private:
    ActionCallback function_;
};

} // namespace PelorinEngine
