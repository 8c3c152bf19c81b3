#pragma once
// The scene-graph node. Local transform relative to the parent; screen values are composed
// up the parent chain on every request. The entity manager owns every queued entity.

#include "EntityManager/CountBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PelorinEngine {

class EntityManager;

class CEntity : public CCountBase {
public:
    CEntity();
    ~CEntity() override;
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;

    virtual void Update(float dt);
    virtual void Render();
    virtual bool IsAlive() const;
    virtual void Hide();
    virtual void Show();
    virtual void Stop();
    virtual void Go();
    virtual void OnGainFocus();
    virtual void OnLostFocus();
    virtual void OnRegistered();
    virtual void OnAttached();
    virtual void OnPositionChanged();
    virtual void OnScaleChanged();
    virtual void UpdateRenderRegistration();

    float GetX() const { return x_; }
    float GetY() const { return y_; }
    float GetZ() const { return z_; }
    float GetAngle() const { return angle_; }
    float GetOpacity() const { return opacity_; }
    float GetScaleX() const { return scaleX_; }
    float GetScaleY() const { return scaleY_; }
    const std::string& GetName() const { return name_; }

    float GetScrX() const;
    float GetScrY() const;
    float GetScrXNoRotation() const;
    float GetScrYNoRotation() const;
    float GetScrZ() const;
    float GetScrAngle() const;
    float GetScrOpacity() const;
    float GetScrScaleX() const;
    float GetScrScaleY() const;
    float GetLayer() const;
    float GetScale() const;
    float GetScrScale() const;
    std::string GetFullName() const;

    bool IsHidden() const;
    bool IsPaused() const;
    bool IsVisible() const;
    bool IsActive() const;
    bool IsDestroyed() const { return destroyed_; }
    bool IsInRenderList() const { return inRenderList_; }

    void SetX(float v);
    void SetY(float v);
    void SetXY(float x, float y);
    void SetScrXY(float sx, float sy);
    void SetScrX(float v);
    void SetScrY(float v);
    void SetZ(float v);
    void SetScrZ(float v);
    void SetLayer(float v);
    void SetAngle(float v) { angle_ = v; }
    void SetScrAngle(float v);
    void SetScale(float v);
    void SetScaleX(float v);
    void SetScaleY(float v);
    void SetScrScaleX(float v);
    void SetScrScaleY(float v);
    void SetOpacity(float v);
    void SetVisible(bool visible);
    void SetActive(bool active) { active_ = active; }
    void SetName(const std::string& name) { name_ = name; }

    // Refused (with a Warning) when the parent is this entity or one of its descendants.
    void AttachTo(CEntity* parent);
    void Detach();
    bool HasChilds() const { return !children_.empty(); }
    CEntity* GetParent() const { return parent_; }
    const std::vector<CEntity*>& GetChildren() const { return children_; }
    bool IsAncestorOf(const CEntity* other) const;

    void Destroy();
    void DestroyChildren();
    void DestroyEffectors();

    // Expires when the entity is deleted; script handles check it before every call.
    std::weak_ptr<void> GetLifeToken();

    // Set by the entity manager; flags and the owning list are its business.
    void SetInRenderList(bool in) { inRenderList_ = in; }
    void SetManagerOwned() { managerOwned_ = true; }
    // For an owner that takes an entity out of the pending list after Forget.
    void ClearManagerOwned() { managerOwned_ = false; }
    bool IsManagerOwned() const { return managerOwned_; }

    // The manager this entity was created under, while it still exists.
    EntityManager* GetManager() const;

protected:
    // Effectors answer true; DestroyEffectors removes only those.
    virtual bool IsEffector() const { return false; }

private:
    void MarkRenderListDirty();

    float x_ = 0.0f, y_ = 0.0f;
    float z_ = 0.0f;
    float layer_ = 0.0f;
    float angle_ = 0.0f;
    std::string name_;
    float opacity_ = 1.0f;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
    // Set by Destroy (on the whole subtree); the manager deletes the entity at its next update.
    bool destroyed_ = false;
    // Set by Hide: hides this entity and all its descendants.
    bool hidden_ = false;
    // Set by Stop: no per-frame update for this entity and all its descendants.
    bool paused_ = false;
    // SetVisible: whether this entity alone is drawn; children keep their own.
    bool visible_ = true;
    // SetActive: false stops this entity's own per-frame update only.
    bool active_ = true;
    // While the entity is in the manager's render list; kept by the manager.
    bool inRenderList_ = false;
    // Queued into (and so owned by) an entity manager, which deletes it.
    bool managerOwned_ = false;
    std::uint64_t managerId_ = 0;
    std::vector<CEntity*> children_;
    CEntity* parent_ = nullptr;
    std::shared_ptr<void> life_;
};

} // namespace PelorinEngine
