#pragma once
// An entity that queues itself with the current entity manager while it is constructed.

#include "EntityManager/Entity.h"

namespace PelorinEngine {

class CAutoRegisterEntity : public CEntity {
public:
    // Throws std::logic_error when no entity manager exists (nothing is queued then).
    CAutoRegisterEntity();

    CEntity* GetOwner() const { return owner_; }
    void SetOwner(CEntity* owner) { owner_ = owner; }

private:
    CEntity* owner_ = nullptr;
};

} // namespace PelorinEngine
