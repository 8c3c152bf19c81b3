#pragma once
// The animations that scripts own: made by the script factories and freed only by
// "DeleteAnimation". Lua holds checked handles to them and never adopts one, so this list
// alone decides what a script may free, and a freed animation's handles expire with it.

#include "EntityManager/Entity/Animation/AnimationRef.h"

#include <cstddef>
#include <memory>

class pgeAnimation;

namespace PelorinEngine {

class CAnimation;

// Keeps the animation until a script deletes it; the handle expires then. An empty handle
// (nil in scripts) for no animation.
AnimationRef AdoptScriptAnimation(std::unique_ptr<CAnimation> animation);

// Frees the animation when the handle is live and scripts own what it names, and answers
// true; an expired handle or any other animation (a resource's, an element's) is left
// alone and gives false.
bool DeleteScriptAnimation(const AnimationRef& animation);

// Hands a script's animation to a new owner (a game object that draws it): it leaves the
// list, and the script's handles stay valid for as long as the new owner keeps it. Null for
// any animation scripts do not own.
std::shared_ptr<CAnimation> TakeScriptAnimation(const pgeAnimation* animation);
// Gives back an animation taken for an owner that did not keep it.
void ReturnScriptAnimation(std::shared_ptr<CAnimation> animation);

bool IsScriptAnimation(const pgeAnimation* animation);
std::size_t ScriptAnimationCount();

// Frees every animation scripts still own, for the end of a run while the platform lives;
// the handles scripts kept expire and give script errors from then on.
void DeleteAllScriptAnimations();

} // namespace PelorinEngine
