#pragma once
// The handle scripts hold for an entity. It never owns, so the collector never deletes a
// managed entity, and it checks before every use that the entity still exists: a script
// that calls into a deleted entity gets a script error instead of a dangling pointer.

#include "EntityManager/Entity.h"

#include <memory>
#include <stdexcept>
#include <type_traits>

namespace PelorinEngine {

template <typename T>
class EntityRef {
public:
    using element_type = T;

    EntityRef() = default;
    explicit EntityRef(T* entity) : entity_(entity) {
        if (entity)
            life_ = entity->GetLifeToken();
    }

    bool Expired() const { return !entity_ || life_.expired(); }

    // The entity, or an error that luabind turns into a script error.
    T* Get() const {
        if (!entity_)
            return nullptr;
        if (life_.expired())
            throw std::runtime_error("entity no longer exists");
        return entity_;
    }

private:
    T* entity_ = nullptr;
    std::weak_ptr<void> life_;
};

// Found by luabind through argument-dependent lookup.
template <typename T>
T* get_pointer(const EntityRef<T>& ref) {
    return ref.Get();
}

// A live handle, or an empty one (nil in scripts) for a null entity.
template <typename T>
EntityRef<T> MakeEntityRef(T* entity) {
    return EntityRef<T>(entity);
}

// Entities handed to scripts as call arguments travel as handles too (see ToScriptArgument in
// ScriptManager.h): a script that keeps one never holds a dangling pointer.
template <typename T, typename = std::enable_if_t<std::is_base_of_v<CEntity, T> && !std::is_const_v<T>>>
EntityRef<T> ToScriptArgument(T* entity) {
    return EntityRef<T>(entity);
}

} // namespace PelorinEngine
