#pragma once
// How a counted reference to a composition element lets go of it.

namespace PelorinEngine {

class CCompositionElement;

// The last counted reference deletes the element, except while the entity manager owns it
// (a sequence that queued itself): then the manager deletes it and the references only look.
struct CompositionDeleter {
    bool managerOwns = false;
    void operator()(CCompositionElement* element) const;
};

} // namespace PelorinEngine
