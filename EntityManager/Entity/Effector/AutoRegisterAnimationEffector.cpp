#include "EntityManager/Entity/Effector/AutoRegisterAnimationEffector.h"

#include "EntityManager/EntityManager.h"
#include "foundation/LogWriter.h"

#include <memory>

namespace PelorinEngine {

CAutoRegisterAnimationEffector::CAutoRegisterAnimationEffector() {
    EntityManager& manager = EntityManager::Require();
    // The manager owns it from here; whoever called new only keeps a plain pointer.
    manager.AddPending(std::unique_ptr<CEntity>(this));
    // Only this class's own hook runs here, never a further override.
    CAutoRegisterAnimationEffector::OnRegistered();
}

void CAutoRegisterAnimationEffector::AttachTo(const std::string& fullName) {
    EntityManager* manager = GetManager();
    CEntity* target = manager ? manager->FindByName(fullName) : nullptr;
    if (!target) {
        CLogWriter::GetInstance().Warning("Attaching to a NULL object, name" + fullName);
        return;
    }
    CEntity::AttachTo(target);
}

} // namespace PelorinEngine
