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

// The new object takes over an animation the script made, and the script's handle then names
// the object's animation; one that belongs elsewhere (a resource's, another object's) is
// copied. When the holder keeps an existing object instead, the script keeps its animation.
// A nil animation is a script error.
template <typename Holder>
EntityRef<CGameObject> ScriptCreateObject(Holder& holder, const std::string& name, const CAnimation* animation,
                                          float x, float y, float z, float angle, float scaleX, float scaleY) {
    if (!animation)
        throw std::runtime_error("CreateObject: no animation given (nil)");
    std::shared_ptr<CAnimation> taken = ReleaseScriptAnimation(animation);
    const bool fromScript = taken != nullptr;
    if (!fromScript)
        taken = std::make_shared<CAnimation>(*animation);
    CGameObject* object = nullptr;
    try {
        object = holder.CreateObject(name, taken, x, y, z, angle, scaleX, scaleY);
    } catch (...) {
        if (fromScript)
            ReturnScriptAnimation(std::move(taken));
        throw;
    }
    if (fromScript && object->GetAnimationPointer() != taken)
        ReturnScriptAnimation(std::move(taken));
    return MakeEntityRef(object);
}

} // namespace PelorinEngine
