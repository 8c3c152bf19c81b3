#pragma once
// The handle scripts hold for a composition element or sequence. Beside the checked entity
// handle it keeps a counted reference, so an element a script holds outlives the sequence it
// was in; the check still matters, because a sequence the entity manager owns is deleted by
// the manager whatever the references say.

#include "EntityManager/Entity/Composition/CompositionElement.h"
#include "EntityManager/EntityRef.h"

#include <memory>

namespace PelorinEngine {

template <typename T>
class CompositionRef {
public:
    using element_type = T;

    CompositionRef() = default;
    explicit CompositionRef(T* element)
        : reference_(element ? std::static_pointer_cast<T>(element->GetSharedReference()) : nullptr),
          entity_(element) {}

    // The element, or an error that luabind turns into a script error.
    T* Get() const { return entity_.Get(); }

private:
    std::shared_ptr<T> reference_;
    EntityRef<T> entity_;
};

// Found by luabind through argument-dependent lookup.
template <typename T>
T* get_pointer(const CompositionRef<T>& ref) {
    return ref.Get();
}

} // namespace PelorinEngine
