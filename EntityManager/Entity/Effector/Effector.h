#pragma once
// An invisible entity that drives its parent: it writes values into the parent when it is
// updated and is never drawn.

#include "EntityManager/Entity.h"

namespace PelorinEngine {

class CEffector : public CEntity {
public:
    CEffector();

protected:
    // CEntity::DestroyEffectors picks effectors out of a child list by this.
    bool IsEffector() const override { return true; }
};

} // namespace PelorinEngine
