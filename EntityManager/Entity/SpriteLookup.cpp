/*
 * Holds one process-wide callable that turns sprite names into sprites; the function-local static
 * builds it on first use, whichever file asks first.
 */
#include "EntityManager/Entity/SpriteLookup.h"

#include <utility>

namespace PelorinEngine {
namespace {

SpriteLookup& Lookup() {
    static SpriteLookup lookup;
    return lookup;
}

} // namespace

void SetSpriteLookup(SpriteLookup lookup) { Lookup() = std::move(lookup); }

pgeSprite* FindSprite(const std::string& name) {
    const SpriteLookup& lookup = Lookup();
    return lookup ? lookup(name) : nullptr;
}

} // namespace PelorinEngine
