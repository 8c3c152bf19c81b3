#pragma once
// The handle scripts hold for an engine animation. It never owns: the script-owned list or
// the composition element does. It checks before every use that the animation still
// exists, so a script that calls into a deleted animation gets a script error, and a stale
// handle can never name a newer animation that took over the same address.

#include "EntityManager/Entity/Animation/Animation.h"

#include <memory>
#include <stdexcept>

namespace PelorinEngine {

class AnimationRef {
public:
    using element_type = CAnimation;

    AnimationRef() = default;
    explicit AnimationRef(const std::shared_ptr<CAnimation>& animation)
        : animation_(animation.get()), life_(animation) {}

    bool Expired() const { return !animation_ || life_.expired(); }

    // The animation, null for an empty handle, or an error that luabind turns into a script error.
    CAnimation* Get() const {
        if (!animation_)
            return nullptr;
        if (life_.expired())
            throw std::runtime_error("animation no longer exists");
        return animation_;
    }

    // Null once the animation is gone.
    std::shared_ptr<CAnimation> Lock() const { return life_.lock(); }

private:
    CAnimation* animation_ = nullptr;
    std::weak_ptr<CAnimation> life_;
};

// Found by luabind through argument-dependent lookup.
inline CAnimation* get_pointer(const AnimationRef& ref) { return ref.Get(); }

} // namespace PelorinEngine
