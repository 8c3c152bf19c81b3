#pragma once
// The effector scripts create: it queues itself with the entity manager, which owns it from
// its construction on and updates it every frame.

#include "EntityManager/Entity/Effector/AnimationEffectorEx.h"

#include <string>

namespace PelorinEngine {

class CAutoRegisterAnimationEffector : public CAnimationEffectorEx {
public:
    // Throws std::logic_error when no entity manager exists (nothing is queued then).
    CAutoRegisterAnimationEffector();

    using CEntity::AttachTo;
    // The target by its full dotted name among the manager's entities; an unknown name is a
    // Warning and keeps the current parent.
    void AttachTo(const std::string& fullName);
};

} // namespace PelorinEngine
