#pragma once
// Owns every queued entity: deletes the dead, updates the active, adopts the new ones once a
// frame, and draws the render list in (effective layer, screen z) order.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PelorinEngine {

class CEntity;

class EntityManager {
public:
    // The newest manager becomes the current one, which new entities register with.
    EntityManager();
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    static EntityManager* GetCurrent();
    // The current manager; throws std::logic_error when there is none, so that a script
    // factory fails with a script error instead of crashing.
    static EntityManager& Require();

    std::uint64_t GetId() const { return id_; }

    void Update(float dt);
    void Render();

    // Takes ownership; the entity is adopted at the end of the next Update. The caller
    // calls OnRegistered afterwards.
    void AddPending(std::unique_ptr<CEntity> entity);
    // Creates, queues and notifies, the way script factories do.
    template <typename T, typename... Args>
    T* Create(Args&&... args) {
        auto entity = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = entity.get();
        AddPending(std::move(entity));
        raw->OnRegistered();
        return raw;
    }

    void AddToRenderList(CEntity* entity);
    void RemoveFromRenderList(CEntity* entity);
    void MarkDirty() { dirty_ = true; }
    bool IsDirty() const { return dirty_; }

    void PushFocus(CEntity* entity);
    void PopFocus(CEntity* entity);

    CEntity* FindByName(const std::string& fullName) const;

    // Called by an entity's destructor: drops it from the render list and the focus stack.
    void Forget(CEntity* entity);

    std::size_t GetEntityCount() const { return main_.size(); }
    std::size_t GetPendingCount() const { return pending_.size(); }
    const std::vector<CEntity*>& GetRenderList() const { return render_; }
    const std::vector<CEntity*>& GetFocusStack() const { return focus_; }
    CEntity* GetEntity(std::size_t index) const { return main_[index].get(); }

private:
    struct SortKey {
        float layer;
        float z;
        CEntity* entity;
    };

    // Every occurrence leaves the stack; when the top went, the new top gains focus.
    void DropFromFocus(CEntity* entity);
    void SortRenderList();

    std::vector<std::unique_ptr<CEntity>> main_;

    // The entity the manager itself is deleting right now.

    CEntity* deleting_ = nullptr;
    // The render pass's position while it runs.
    std::size_t* renderCursor_ = nullptr;
    std::vector<CEntity*> render_;
    std::vector<std::unique_ptr<CEntity>> pending_;
    std::vector<CEntity*> focus_;
    bool dirty_ = false;

    std::vector<std::unique_ptr<CEntity>> adopting_;
    std::vector<SortKey> keys_;
    std::uint64_t id_;
};

} // namespace PelorinEngine
