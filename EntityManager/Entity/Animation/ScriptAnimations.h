#pragma once
// The animations that scripts own: made by the script factories and freed only by
// "DeleteAnimation". Lua holds plain pointers to them and never adopts one, so this list
// alone decides what a script may free.

#include <cstddef>
#include <memory>

class pgeAnimation;

namespace PelorinEngine {

class CAnimation;

// Keeps the animation until a script deletes it; the pointer stays valid until then.
CAnimation* AdoptScriptAnimation(std::unique_ptr<CAnimation> animation);

// Frees the animation when scripts own it and answers true; any other animation (a
// resource's, an entity's, one freed already) is left alone and gives false.
bool DeleteScriptAnimation(const pgeAnimation* animation);

bool IsScriptAnimation(const pgeAnimation* animation);
std::size_t ScriptAnimationCount();

// Frees every animation scripts still own, for the end of a run while the platform lives;
// pointers the scripts kept dangle afterwards, so no script may run on them.
void DeleteAllScriptAnimations();

} // namespace PelorinEngine
