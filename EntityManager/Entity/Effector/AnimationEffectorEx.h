#pragma once
// The key-frame effector with a start delay and a life window outside which its target is
// hidden.

#include "EntityManager/Entity/Effector/AnimationEffector.h"

namespace PelorinEngine {

// Process-wide: set while a composition element updates or rewinds its own effector, so that
// the life window switches the element's own visible flag. Returns the previous value, for
// the caller to restore.
bool SetElementDrivenEffectorUpdate(bool driven);
bool IsElementDrivenEffectorUpdate();

class CAnimationEffectorEx : public CAnimationEffector {
public:
    // Nothing without a parent. Counts a start delay down first; the update that ends it
    // advances the clock by the whole dt. Then the life window.
    void Update(float dt) override;

    // Like Play, after a delay of the given seconds; only the delay is stored without a parent.
    void PlayAt(float delay);
    // Also raises the duration to at least end.
    void SetLifeTime(float start, float end);
    // Shows the target inside [lifeStart, lifeEnd] of the clock, hides it outside; nothing
    // without a life window or a parent.
    void ApplyVisibilityWindow();

    bool IsWaitingForStart() const { return waitingForStart_; }
    bool IsLifeWindowActive() const { return lifeWindowActive_; }
    // After the countdown it keeps the last, zero or negative, remainder.
    float GetStartDelay() const { return startDelay_; }
    float GetLifeStart() const { return lifeStart_; }
    float GetLifeEnd() const { return lifeEnd_; }

private:
    bool waitingForStart_ = false;
    bool lifeWindowActive_ = false;
    float startDelay_ = 0.0f;
    float lifeStart_ = 0.0f;
    float lifeEnd_ = 0.0f;
};

} // namespace PelorinEngine
