#pragma once
// "CreateObject" as game screens and the play field offer it to scripts.

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/EntityRef.h"
#include "game/GameObject.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace PelorinEngine {

// The object draws its own copy: the script's animation stays with whoever owns it. A nil
// animation is a script error.
template <typename Holder>
EntityRef<CGameObject> ScriptCreateObject(Holder& holder, const std::string& name, const CAnimation* animation,
                                          float x, float y, float z, float angle, float scaleX, float scaleY) {
    if (!animation)
        throw std::runtime_error("CreateObject: no animation given (nil)");
    return MakeEntityRef(
        holder.CreateObject(name, std::make_unique<CAnimation>(*animation), x, y, z, angle, scaleX, scaleY));
}

} // namespace PelorinEngine
