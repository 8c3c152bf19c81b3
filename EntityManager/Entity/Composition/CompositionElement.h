#pragma once
// One picture of an animated composition: an animation placed by an affine matrix, driven by
// its own key-frame effector, optionally following a parent element's matrix. Elements are
// not queued into the entity manager: the sequence that holds them updates and draws them.
// One that no sequence holds is drawn from the manager's render list like any entity.

#include "EntityManager/Entity.h"
#include "EntityManager/Entity/Effector/ElementVisibility.h"
#include "foundation/AffineMatrix.h"
#include "platform/PGE.h"

#include <cstdint>
#include <memory>

namespace PelorinEngine {

class CAnimation;
class CAnimationEffectorEx;
class CCompositionElement;

using ElementPtr = std::shared_ptr<CCompositionElement>;

class CCompositionElement : public CEntity,
                            public IElementVisibility,
                            public std::enable_shared_from_this<CCompositionElement> {
public:
    enum class RenderStatus { None = 0, Invisible = 2, TooTransparent = 3, NoTexture = 4, Drawn = 5 };

    // The animation may be null: such an element draws nothing but still runs its effector.
    static ElementPtr Create(std::shared_ptr<CAnimation> animation);
    ~CCompositionElement() override;

    void Update(float dt) override;
    void Render() override;
    // While a sequence holds the element, that sequence draws it and it stays out of the
    // manager's render list, so it is never drawn twice; otherwise the entity's rule applies.
    void UpdateRenderRegistration() override;

    virtual void MarkTransformDirty(bool dirty);
    // The element's own visible flag; hides the entity's flag of the same name.
    virtual void SetVisible(bool visible);
    // Moves the effector's clock and applies it at once.
    virtual void Rewind(float time);
    virtual void Rewind(bool toEnd);
    // From then on the colour replaces the animation's.
    virtual void SetBlendColor(std::uint32_t color);
    virtual void PassToParentElement(std::uint32_t value);

    void SetElementVisible(bool visible) override { SetVisible(visible); }

    // Rebuilds the world matrix and the quad when the placement, the dirty mark or the parent
    // element's matrix changed since the last rebuild; checked once per render pass.
    void UpdateWorldTransform();

    const std::shared_ptr<CAnimation>& GetAnimation() const { return animation_; }
    const std::shared_ptr<CAnimationEffectorEx>& GetEffector() const { return effector_; }
    // Null once the parent element has been deleted.
    CCompositionElement* GetParentElement();
    // Refused with a Warning when the link would close a cycle of parent elements.
    bool SetParentElement(CCompositionElement* parent);
    // Whether this element is among those the given one follows, directly or further up.
    bool IsParentElementOf(CCompositionElement* element);
    // Also the animation's hot spot; enters the matrix at its next rebuild.
    void SetHotSpot(float x, float y);
    void SetFrameSynchronizationActive(bool active) { frameSyncActive_ = active; }
    bool IsFrameSynchronizationActive() const { return frameSyncActive_; }

    bool IsElementVisible() const { return elementVisible_; }
    float GetOpacityMultiplier() const { return opacityMultiplier_; }
    void SetOpacityMultiplier(float multiplier) { opacityMultiplier_ = multiplier; }
    RenderStatus GetRenderStatus() const { return renderStatus_; }
    void SetRenderStatus(RenderStatus status) { renderStatus_ = status; }
    bool HasBlendColor() const { return hasBlendColor_; }
    std::uint32_t GetBlendColor() const { return blendColor_; }
    const SAffineMatrix& GetWorldMatrix() const { return worldMatrix_; }
    const pgeQuad& GetRenderQuad() const { return quad_; }

    // A counted reference to this element. One that has none (the entity manager owns it)
    // gets a reference that does not own it.
    ElementPtr GetSharedReference();
    // Sequences whose lists hold this element; while any does, a sequence never queues itself.
    int GetListingCount() const { return listings_; }
    // The first listing takes the element out of the render list; the last one let go
    // registers it again.
    void AddListing(int delta);

protected:
    explicit CCompositionElement(std::shared_ptr<CAnimation> animation);

    // The transform of this render pass: every element is checked at most once per pass.
    void UpdateWorldTransformInPass(std::uint64_t pass);
    bool WasRebuiltInPass(std::uint64_t pass) const { return rebuiltPass_ == pass; }
    // Out of the render list itself; its children register as usual.
    void KeepOutOfRenderList();

    bool transformDirty_ = true;
    bool elementVisible_ = true;
    bool hasBlendColor_ = false;
    std::uint32_t blendColor_ = 0;
    float opacityMultiplier_ = 1.0f;
    RenderStatus renderStatus_ = RenderStatus::None;

private:
    struct Placement {
        float x = 0.0f, y = 0.0f, scaleX = 0.0f, scaleY = 0.0f, angle = 0.0f;
        bool operator!=(const Placement& o) const {
            return x != o.x || y != o.y || scaleX != o.scaleX || scaleY != o.scaleY || angle != o.angle;
        }
    };

    void SyncAnimationFrame();
    void BuildQuad();

    std::shared_ptr<CAnimation> animation_;
    std::shared_ptr<CAnimationEffectorEx> effector_;
    // Not owned; the life token tells whether it still exists.
    CCompositionElement* parentElement_ = nullptr;
    std::weak_ptr<void> parentLife_;
    Placement cachedPlacement_;
    float hotSpotX_ = 0.0f, hotSpotY_ = 0.0f;
    // Render passes never repeat, unlike the render context's frame counter, so an element
    // left unchecked for a long time cannot mistake an old mark for the current pass.
    std::uint64_t checkedPass_ = 0;
    std::uint64_t rebuiltPass_ = 0;
    // The parent's rebuiltPass_ the world matrix was last built with.
    std::uint64_t parentPassSeen_ = 0;
    SAffineMatrix worldMatrix_;
    SAffineMatrix localMatrix_;
    pgeQuad quad_;
    // The animation frame whose texture coordinates quad_ holds.
    int quadFrame_ = -1;
    bool frameSyncActive_ = false;
    int listings_ = 0;
};

} // namespace PelorinEngine
