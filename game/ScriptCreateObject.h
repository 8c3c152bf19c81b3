#pragma once
// "CreateObject" as game screens and the play field offer it to scripts.

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/Animation/ScriptAnimations.h"
#include "EntityManager/EntityRef.h"
#include "game/GameObject.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace PelorinEngine {

// The object takes over an animation the script made, so the script's handle now drives
// what the object shows and "DeleteAnimation" no longer frees it. Any other animation (a
// resource's, an element's, or one another object took already) is copied: it stays with
// its owner. A nil animation is a script error.
template <typename Holder>
EntityRef<CGameObject> ScriptCreateObject(Holder& holder, const std::string& name, const CAnimation* animation,
                                          float x, float y, float z, float angle, float scaleX, float scaleY) {
    if (!animation)
        throw std::runtime_error("CreateObject: no animation given (nil)");
    std::shared_ptr<CAnimation> taken = TakeScriptAnimation(animation);
    std::shared_ptr<CAnimation> drawn = taken ? taken : std::make_shared<CAnimation>(*animation);
    CGameObject* object = holder.CreateObject(name, drawn, x, y, z, angle, scaleX, scaleY);
    // A name that is taken gives the existing object, which did not keep the animation.
    if (taken && object->GetAnimationPointer() != taken)
        ReturnScriptAnimation(std::move(taken));
    return MakeEntityRef(object);
}

} // namespace PelorinEngine
