/*
 * Keeps one process-wide lookup function and sends every font query through it, answering null
 * while that function is empty.
 */
#include "EntityManager/Entity/FontLookup.h"

#include <utility>

namespace PelorinEngine {
namespace {

FontLookup& Lookup() {
    static FontLookup lookup;
    return lookup;
}

} // namespace

void SetFontLookup(FontLookup lookup) { Lookup() = std::move(lookup); }

pgeFont* FindFont(const std::string& name) {
    const FontLookup& lookup = Lookup();
    return lookup ? lookup(name) : nullptr;
}

} // namespace PelorinEngine
