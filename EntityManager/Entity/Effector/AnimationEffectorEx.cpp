/*
 * Puts a start delay ahead of the key-frame clock and, after the clock has moved, shows or hides
 * the target by a life window. While the delay runs, Update touches neither. A process-wide flag
 * chooses whether the window writes an element's own flag or the entity's visibility.
 */
#include "EntityManager/Entity/Effector/AnimationEffectorEx.h"

#include "EntityManager/Entity/Effector/ElementVisibility.h"

namespace PelorinEngine {
namespace {

bool g_elementDriven = false;

} // namespace

bool SetElementDrivenEffectorUpdate(bool driven) {
    const bool previous = g_elementDriven;
    g_elementDriven = driven;
    return previous;
}

bool IsElementDrivenEffectorUpdate() { return g_elementDriven; }

void CAnimationEffectorEx::Update(float dt) {
    // Without a target nothing runs, the start delay included.
    if (!GetParent())
        return;
    if (waitingForStart_) {
        startDelay_ = startDelay_ - dt;
        // A delay of 0.5 with steps of 0.3 leaves 0.2, then -0.1, and the second step plays.
        if (startDelay_ > 0.0f)
            return;
        waitingForStart_ = false;
    }
    CAnimationEffector::Update(dt);
    ApplyVisibilityWindow();
}

void CAnimationEffectorEx::PlayAt(float delay) {
    startDelay_ = delay;
    waitingForStart_ = true;
    // Play writes the starting values at once, so the target already shows them during the delay.
    Play();
}

void CAnimationEffectorEx::SetLifeTime(float start, float end) {
    lifeWindowActive_ = true;
    lifeStart_ = start;
    lifeEnd_ = end;
    ExtendDuration(end);
}

void CAnimationEffectorEx::ApplyVisibilityWindow() {
    CEntity* target = GetParent();
    if (!lifeWindowActive_ || !target)
        return;
    const float now = GetCurrentTime();
    const bool inside = lifeStart_ <= now && now <= lifeEnd_;
    // A target that is not an element has no flag of its own: its entity flag is used.
    if (g_elementDriven) {
        if (auto* element = dynamic_cast<IElementVisibility*>(target)) {
            element->SetElementVisible(inside);
            return;
        }
    }
    if (inside != target->IsVisible())
        target->SetVisible(inside);
}

} // namespace PelorinEngine
