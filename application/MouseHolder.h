#pragma once
// The entity that follows the mouse: every frame it takes the mouse position, and when a
// script moves it, it moves the system mouse there.

#include "EntityManager/Entity.h"

namespace PelorinEngine {

class CMouseHolder : public CEntity {
public:
    // Made on first use and queued into the current entity manager, which owns it; null
    // while there is no entity manager.
    static CMouseHolder* GetInstance();
    ~CMouseHolder() override;

    void Update(float dt) override;
    // Only for moves made by others: the system mouse and the engine's mouse follow. The
    // children are not told.
    void OnPositionChanged() override;

private:
    CMouseHolder();

    bool following_ = true;
};

} // namespace PelorinEngine
