#include "EntityManager/Entity/Effector/Effector.h"

namespace PelorinEngine {

// SetVisible(false) also takes it out of (or keeps it from) the render list.
CEffector::CEffector() {
    SetActive(true);
    SetVisible(false);
}

} // namespace PelorinEngine
