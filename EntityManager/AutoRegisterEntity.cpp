#include "EntityManager/AutoRegisterEntity.h"

#include "EntityManager/EntityManager.h"

namespace PelorinEngine {

CAutoRegisterEntity::CAutoRegisterEntity() {
    EntityManager& manager = EntityManager::Require();
    // The manager owns it from here; whoever called new only keeps a plain pointer.
    manager.AddPending(std::unique_ptr<CEntity>(this));
    // Only this class's own (empty) hook runs here, never a further override.
    CAutoRegisterEntity::OnRegistered();
}

} // namespace PelorinEngine
