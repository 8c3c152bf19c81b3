/*
 * Frees a released element unless managerOwns is set; delete needs the full type included here.
 */
#include "EntityManager/Entity/Composition/CompositionDeleter.h"

#include "EntityManager/Entity/Composition/CompositionElement.h"

namespace PelorinEngine {

void CompositionDeleter::operator()(CCompositionElement* element) const {
    if (!managerOwns)
        delete element;
}

} // namespace PelorinEngine
