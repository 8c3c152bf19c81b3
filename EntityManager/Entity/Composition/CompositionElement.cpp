/*
 * Steps, places and draws a single picture of a composition. Update moves the animation and the
 * key-frame effector on, while Render brings the world matrix up to date, tints the stored quad
 * and hands it to the engine. The matrix is cached: pass numbers tell whether this element or the
 * parent element it follows was rebuilt since the last look, so a still element costs one
 * comparison. The listing count, raised and lowered by the sequences that hold the element,
 * decides whether it may stand in the manager's render list.
 */
#include "EntityManager/Entity/Composition/CompositionElement.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/Composition/CompositionDeleter.h"
#include "EntityManager/Entity/Composition/TransformPass.h"
#include "EntityManager/Entity/Effector/AnimationEffectorEx.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/RenderContext.h"
#include "foundation/LogWriter.h"
#include "platform/PGEHost.h"

#include <algorithm>
#include <limits>

namespace PelorinEngine {
namespace {

// No pass ever has this number: a parent link that changed forces a rebuild.
constexpr std::uint64_t kNoPass = std::numeric_limits<std::uint64_t>::max();

} // namespace

// The custom deleter is part of the contract: sequences fetch it again with std::get_deleter to
// switch ownership to the manager and back, so an element made with a plain shared_ptr could not
// take part in that.
ElementPtr CCompositionElement::Create(std::shared_ptr<CAnimation> animation) {
    return ElementPtr(new CCompositionElement(std::move(animation)), CompositionDeleter{});
}

CCompositionElement::CCompositionElement(std::shared_ptr<CAnimation> animation)
    : animation_(std::move(animation)), effector_(std::make_shared<CAnimationEffectorEx>()) {
    InitRenderQuad(quad_);
    effector_->AttachTo(this);
}

CCompositionElement::~CCompositionElement() {
    effector_.reset();
    animation_.reset();
}

// Wrapping a bare this also fills weak_from_this, so later calls share the same count for as long
// as that reference lives.
ElementPtr CCompositionElement::GetSharedReference() {
    if (ElementPtr self = weak_from_this().lock())
        return self;
    return ElementPtr(this, CompositionDeleter{true});
}

void CCompositionElement::Update(float dt) {
    if (IsDestroyed())
        return;
    // A synchronised animation takes its frame from the effector's clock, not its own timer.
    const bool synced = frameSyncActive_ && animation_ && (animation_->GetMode() & pgeAnimation::LOOP) == 0;
    if (elementVisible_ && animation_ && !synced)
        animation_->Update(dt);
    // The earlier value is put back rather than cleared, so a caller that had already set the mark
    // still finds it set afterwards.
    const bool previous = SetElementDrivenEffectorUpdate(true);
    // The effector runs even while the element is hidden or has no animation; visibility holds
    // back the frames alone.
    effector_->Update(dt);
    SetElementDrivenEffectorUpdate(previous);
    // Must follow the effector's update, because the frame is worked out from the clock that was
    // just advanced.
    if (elementVisible_ && synced)
        SyncAnimationFrame();
}

// Spreads the frames evenly over the effector's life window, which is shifted by the start delay.
// With delay 1, life 0 to 2 and 10 frames, t = 1.5 gives r = 0.25 and frame 2; in reverse r
// becomes 0.75 and the frame 7. The caller must have checked that there is an animation.
void CCompositionElement::SyncAnimationFrame() {
    const float t = effector_->GetCurrentTime();
    const float delay = effector_->GetStartDelay();
    const float windowStart = delay + effector_->GetLifeStart();
    const float windowEnd = delay + effector_->GetLifeEnd();
    const int frames = animation_->GetFrames();
    const bool reverse = (animation_->GetMode() & pgeAnimation::REVERSE) != 0;
    const int first = reverse ? frames - 1 : 0;
    const int last = reverse ? 0 : frames - 1;
    // Testing both ends first also keeps the division sound: with an empty window any ordinary t
    // falls into one of these two branches, so the divisor below is above zero.
    if (t <= windowStart) {
        animation_->SetFrame(first);
    } else if (t >= windowEnd) {
        animation_->SetFrame(last);
    } else {
        float r = (t - windowStart) / (windowEnd - windowStart);
        if (reverse)
            r = 1.0f - r;
        const float frame = static_cast<float>(frames) * r;
        // Rounding can reach the frame count and a NaN clock gives no number: stay in range.
        animation_->SetFrame(frame >= 0.0f ? std::min(static_cast<int>(std::min(frame, 1.0e9f)), frames - 1) : 0);
    }
}

void CCompositionElement::Render() {
    renderStatus_ = RenderStatus::None;
    if (IsDestroyed())
        return;
    // Done before the early exits, so an element without a picture or with too little opacity
    // still has a current matrix.
    UpdateWorldTransform();
    if (!animation_) {
        renderStatus_ = RenderStatus::NoTexture;
        return;
    }
    const float opacity = opacityMultiplier_ * GetOpacity();
    // Written as a negated comparison so that a NaN opacity is skipped too.
    if (!(opacity >= 0.01f)) {
        renderStatus_ = RenderStatus::TooTransparent;
        return;
    }
    renderStatus_ = RenderStatus::Drawn;
    std::uint32_t color = hasBlendColor_ ? blendColor_ : animation_->GetColor(0);
    // Opacity scales the alpha held in the top byte: 0x80FFFFFF at opacity 0.5 gives 64, so
    // 0x40FFFFFF. The cap matters for opacities above 1, where a value over 255 would lose its
    // high bits in the shift and wrap to a faint alpha.
    const float alpha = std::min(255.0f, opacity * static_cast<float>(color >> 24));
    color = (static_cast<std::uint32_t>(alpha) << 24) | (color & 0xFFFFFFu);
    const pgeQuad& source = animation_->GetQuad();
    // A playing animation, frame synchronisation and rewinding change frames without moving:
    // take the texture coordinates as they are.
    const bool frameChanged = animation_->IsPlaying() || animation_->GetFrame() != quadFrame_;
    quadFrame_ = animation_->GetFrame();
    for (int i = 0; i < 4; ++i) {
        if (frameChanged) {
            quad_.v[i].tx = source.v[i].tx;
            quad_.v[i].ty = source.v[i].ty;
        }
        quad_.v[i].col = color;
    }
    if (PGE* pge = pgeInstance())
        pge->Gfx_RenderQuad(&quad_);
}

void CCompositionElement::UpdateRenderRegistration() {
    if (listings_ > 0)
        KeepOutOfRenderList();
    else
        CEntity::UpdateRenderRegistration();
}

void CCompositionElement::KeepOutOfRenderList() {
    // Without a manager there is no list to leave, so clearing the flag is enough.
    if (IsInRenderList()) {
        if (EntityManager* manager = GetManager())
            manager->RemoveFromRenderList(this);
        else
            SetInRenderList(false);
    }
    const std::vector<CEntity*>& children = GetChildren();
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->UpdateRenderRegistration();
}

// Registration is touched only when the count crosses between zero and above: 0 to 1 takes the
// element out, 1 to 2 does nothing, and a delta of -2 from 2 registers it again.
void CCompositionElement::AddListing(int delta) {
    const bool wasListed = listings_ > 0;
    listings_ += delta;
    if (wasListed != (listings_ > 0))
        UpdateRenderRegistration();
}

void CCompositionElement::UpdateWorldTransform() {
    if (!GetRenderContext())
        return;
    const CTransformPass pass;
    UpdateWorldTransformInPass(pass.Get());
}

// Brings the parent element up to date first, then rebuilds if the own placement, the dirty mark
// or the parent's last rebuild differs from what was seen before. The pass mark at the top lets
// several followers ask the same parent while its work is done once.
void CCompositionElement::UpdateWorldTransformInPass(std::uint64_t pass) {
    if (checkedPass_ == pass)
        return;
    checkedPass_ = pass;
    // If the parent element has died, this call drops the link and sets parentPassSeen_ to
    // kNoPass. That cannot equal the 0 used for no parent, so the matrix is rebuilt without it.
    CCompositionElement* parent = GetParentElement();
    std::uint64_t parentPass = 0;
    if (parent) {
        parent->UpdateWorldTransformInPass(pass);
        parentPass = parent->rebuiltPass_;
    }
    // The owner in the entity tree is separate from the parent element: it contributes scale and
    // angle here, while the parent element contributes its whole matrix below.
    const CEntity* owner = GetParent();
    Placement placement;
    placement.x = GetScrXNoRotation();
    placement.y = GetScrYNoRotation();
    placement.scaleX = owner ? GetScaleX() * owner->GetScrScaleX() : GetScaleX();
    placement.scaleY = owner ? GetScaleY() * owner->GetScrScaleY() : GetScaleY();
    placement.angle = owner ? GetAngle() + owner->GetScrAngle() : GetAngle();
    if (transformDirty_ || placement != cachedPlacement_) {
        cachedPlacement_ = placement;
        transformDirty_ = false;
        localMatrix_ = SAffineMatrix{};
        // The hot spot goes to the origin first so that scaling and rotation turn around it. With
        // hot spot (10, 10), scale 2, no angle and placement (100, 50), the corner (0, 0) moves to
        // (-10, -10), (-20, -20) and finally (80, 30).
        localMatrix_.Translate(-hotSpotX_, -hotSpotY_);
        if (placement.scaleX != 1.0f || placement.scaleY != 1.0f)
            localMatrix_.Scale(placement.scaleX, placement.scaleY);
        if (placement.angle != 0.0f)
            localMatrix_.Rotate(placement.angle);
        localMatrix_.Translate(placement.x, placement.y);
    } else if (parentPass == parentPassSeen_) {
        return;
    }
    // Starting from the kept local matrix means that a change in the parent alone needs just the
    // multiplication.
    worldMatrix_ = localMatrix_;
    if (parent)
        worldMatrix_.Multiply(parent->worldMatrix_);
    parentPassSeen_ = parentPass;
    // Followers compare this mark with the one they saw last, so it may change only when the world
    // matrix really was rebuilt.
    rebuiltPass_ = pass;
    BuildQuad();
}

void CCompositionElement::BuildQuad() {
    if (!animation_)
        return;
    // Copies everything the animation's quad carries, then replaces the corner positions. They
    // start at (0, 0) because the hot spot is already in the matrix.
    quad_ = animation_->GetQuad();
    quadFrame_ = animation_->GetFrame();
    const float w = animation_->GetWidth();
    const float h = animation_->GetHeight();
    quad_.v[0].x = 0.0f, quad_.v[0].y = 0.0f;
    quad_.v[1].x = w, quad_.v[1].y = 0.0f;
    quad_.v[2].x = w, quad_.v[2].y = h;
    quad_.v[3].x = 0.0f, quad_.v[3].y = h;
    worldMatrix_.TransformQuad(quad_);
}

void CCompositionElement::MarkTransformDirty(bool dirty) { transformDirty_ = dirty; }

void CCompositionElement::SetVisible(bool visible) { elementVisible_ = visible; }

void CCompositionElement::Rewind(float time) {
    effector_->SetCurrentTime(time);
    // A zero step applies the new time without moving the clock on.
    Update(0.0f);
    effector_->Go();
}

void CCompositionElement::Rewind(bool toEnd) {
    const bool previous = SetElementDrivenEffectorUpdate(true);
    if (toEnd)
        effector_->SetToFinish();
    else
        effector_->SetToStart();
    // Comes after the clock was moved, since the visibility depends on where it now stands.
    effector_->ApplyVisibilityWindow();
    if (animation_) {
        const bool reverse = (animation_->GetMode() & pgeAnimation::REVERSE) != 0;
        // Picks the last frame for a forward animation at its end or a reversed one at its start.
        // With 8 frames, forward to the end gives 7 and reversed to the end gives 0.
        animation_->SetFrame(toEnd != reverse ? animation_->GetFrames() - 1 : 0);
    }
    SetElementDrivenEffectorUpdate(previous);
    effector_->Go();
}

void CCompositionElement::SetBlendColor(std::uint32_t color) {
    blendColor_ = color;
    hasBlendColor_ = true;
}

// Climbs the chain of parent elements and ends silently at the one that has none; nothing is
// stored on the way.
void CCompositionElement::PassToParentElement(std::uint32_t value) {
    if (CCompositionElement* parent = GetParentElement())
        parent->PassToParentElement(value);
}

// Read the link through this method, not from parentElement_: the expired token is noticed here,
// before anyone follows a dangling pointer.
CCompositionElement* CCompositionElement::GetParentElement() {
    if (parentElement_ && parentLife_.expired()) {
        parentElement_ = nullptr;
        parentLife_.reset();
        parentPassSeen_ = kNoPass;
    }
    return parentElement_;
}

bool CCompositionElement::IsParentElementOf(CCompositionElement* element) {
    // Links are acyclic (SetParentElement sees to it), so the walk ends.
    for (CCompositionElement* e = element ? element->GetParentElement() : nullptr; e; e = e->GetParentElement())
        if (e == this)
            return true;
    return false;
}

bool CCompositionElement::SetParentElement(CCompositionElement* parent) {
    // If B already follows A, then A asking to follow B is refused, because A is found above B. A
    // null parent passes and simply removes the link.
    if (parent && (parent == this || IsParentElementOf(parent))) {
        CLogWriter::GetInstance().Warning("Composition element '" + GetFullName() + "' cannot follow '" +
                                          parent->GetFullName() + "': that would close a loop of parent elements");
        return false;
    }
    parentElement_ = parent;
    parentLife_ = parent ? parent->GetLifeToken() : std::weak_ptr<void>();
    // Forces a rebuild at the next check even if the element itself has not moved.
    parentPassSeen_ = kNoPass;
    return true;
}

void CCompositionElement::SetHotSpot(float x, float y) {
    if (animation_)
        animation_->SetHotSpot(x, y);
    hotSpotX_ = x;
    hotSpotY_ = y;
}

} // namespace PelorinEngine
