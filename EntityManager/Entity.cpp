/*
 * Keeps a tree of nodes whose screen values are computed on request by walking up the parent
 * pointers, so nothing is cached and moving a parent rewrites no child. Hidden and paused states
 * are inherited in the same way; visible and active are not. Hide, Show, SetVisible and AttachTo
 * end in UpdateRenderRegistration, which has the manager add or remove the node and then visits
 * its children. Links between parent and child own nothing, and Destroy only marks a subtree.
 */
#include "EntityManager/Entity.h"

#include "EntityManager/EntityManager.h"
#include "foundation/LogWriter.h"

#include <algorithm>
#include <cmath>

namespace PelorinEngine {

CEntity::CEntity() {
    if (EntityManager* manager = EntityManager::GetCurrent())
        managerId_ = manager->GetId();
}

CEntity::~CEntity() {
    // Expires the life tokens first, so that script handles already see the entity as gone while
    // it is being unlinked.
    life_.reset();
    // Entities a script owns are deleted by its collector, not by the manager's pass.
    if (EntityManager* manager = GetManager())
        manager->Forget(this);
    Detach();
    // Children are not deleted with their parent: they become roots and stay with their own owner.
    for (CEntity* child : children_)
        child->parent_ = nullptr;
}

// Comparing ids keeps an entity that outlived its manager from talking to a newer one. An id of 0
// means it was created without a manager and never matches.
EntityManager* CEntity::GetManager() const {
    EntityManager* manager = EntityManager::GetCurrent();
    return manager && managerId_ != 0 && manager->GetId() == managerId_ ? manager : nullptr;
}

void CEntity::Update(float) {}
void CEntity::Render() {}
bool CEntity::IsAlive() const { return !destroyed_; }

void CEntity::Hide() {
    hidden_ = true;
    UpdateRenderRegistration();
}

void CEntity::Show() {
    hidden_ = false;
    UpdateRenderRegistration();
}

void CEntity::Stop() { paused_ = true; }
void CEntity::Go() { paused_ = false; }
void CEntity::OnGainFocus() {}
void CEntity::OnLostFocus() {}
void CEntity::OnRegistered() {}
void CEntity::OnAttached() {}

// Index walk: a child's handler may attach or detach siblings.
void CEntity::OnPositionChanged() {
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->OnPositionChanged();
}

void CEntity::OnScaleChanged() {
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->OnScaleChanged();
}

void CEntity::UpdateRenderRegistration() {
    EntityManager* manager = GetManager();
    // Uses the entity's own visible flag but the hidden flags of the whole parent chain.
    if (!visible_ || destroyed_ || IsHidden()) {
        // With the manager gone there is no list to leave, so only the flag is cleared.
        if (inRenderList_) {
            if (manager)
                manager->RemoveFromRenderList(this);
            else
                inRenderList_ = false;
        }
    } else if (!inRenderList_ && manager) {
        manager->AddToRenderList(this);
    }
    // The children are visited whatever happened above, because a hidden flag here changes their
    // answer too.
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->UpdateRenderRegistration();
}

float CEntity::GetScrX() const {
    if (!parent_)
        return x_;
    // The local offset is scaled by the parent first and rotated second; with unequal axis scales
    // the other order would give a different point. SetScrXY undoes these steps in reverse.
    const float a = parent_->GetScrAngle();
    const float px = x_ * parent_->GetScrScaleX();
    const float py = y_ * parent_->GetScrScaleY();
    const float rx = px * std::cos(a);
    const float ry = py * std::sin(a);
    return parent_->GetScrX() + rx - ry;
}

float CEntity::GetScrY() const {
    if (!parent_)
        return y_;
    const float a = parent_->GetScrAngle();
    const float px = x_ * parent_->GetScrScaleX();
    const float py = y_ * parent_->GetScrScaleY();
    const float rx = px * std::sin(a);
    const float ry = py * std::cos(a);
    return parent_->GetScrY() + rx + ry;
}

float CEntity::GetScrXNoRotation() const {
    if (!parent_)
        return x_;
    const float d = x_ * parent_->GetScrScaleX();
    return parent_->GetScrXNoRotation() + d;
}

float CEntity::GetScrYNoRotation() const {
    if (!parent_)
        return y_;
    const float d = y_ * parent_->GetScrScaleY();
    return parent_->GetScrYNoRotation() + d;
}

float CEntity::GetScrZ() const { return parent_ ? z_ + parent_->GetScrZ() : z_; }
float CEntity::GetScrAngle() const { return parent_ ? angle_ + parent_->GetScrAngle() : angle_; }
float CEntity::GetScrOpacity() const { return parent_ ? opacity_ * parent_->GetScrOpacity() : opacity_; }
float CEntity::GetScrScaleX() const { return parent_ ? scaleX_ * parent_->GetScrScaleX() : scaleX_; }
float CEntity::GetScrScaleY() const { return parent_ ? scaleY_ * parent_->GetScrScaleY() : scaleY_; }

// A layer of 0 means "not set": the nearest ancestor with another value decides. With layers 0, 0
// and 3 from child to root, the child answers 3.
float CEntity::GetLayer() const {
    for (const CEntity* e = this; e; e = e->parent_)
        if (e->layer_ != 0.0f)
            return e->layer_;
    return 0.0f;
}

float CEntity::GetScale() const { return std::max(scaleX_, scaleY_); }
float CEntity::GetScrScale() const { return std::max(GetScrScaleX(), GetScrScaleY()); }

std::string CEntity::GetFullName() const { return parent_ ? parent_->GetFullName() + "." + name_ : name_; }

bool CEntity::IsHidden() const {
    for (const CEntity* e = this; e; e = e->parent_)
        if (e->hidden_)
            return true;
    return false;
}

bool CEntity::IsPaused() const {
    for (const CEntity* e = this; e; e = e->parent_)
        if (e->paused_)
            return true;
    return false;
}

bool CEntity::IsVisible() const { return visible_ && !destroyed_ && !IsHidden(); }
bool CEntity::IsActive() const { return active_ && !destroyed_ && !IsPaused(); }

void CEntity::SetX(float v) {
    x_ = v;
    OnPositionChanged();
}

void CEntity::SetY(float v) {
    y_ = v;
    OnPositionChanged();
}

void CEntity::SetXY(float x, float y) {
    x_ = x;
    y_ = y;
    OnPositionChanged();
}

// A parent scale of 0 maps every local value to the same screen point; that axis keeps its value.
void CEntity::SetScrXY(float sx, float sy) {
    if (parent_) {
        const float a = parent_->GetScrAngle();
        const float dx = sx - parent_->GetScrX();
        const float dy = sy - parent_->GetScrY();
        const float c = std::cos(a), s = std::sin(a);
        const float psx = parent_->GetScrScaleX(), psy = parent_->GetScrScaleY();
        if (psx != 0.0f) {
            // Rotates the offset back by the parent's angle, then divides by its scale. With the
            // parent at (100, 0), turned by a quarter circle and scaled by 2, the target (100, 10)
            // gives dx 0, dy 10, u 10 and so x 5, y 0.
            const float u = c * dx + s * dy;
            x_ = u / psx;
        }
        if (psy != 0.0f) {
            const float v = c * dy - s * dx;
            y_ = v / psy;
        }
    } else {
        x_ = sx;
        y_ = sy;
    }
    OnPositionChanged();
}

// Goes through both axes, since under a rotated parent a move along screen X alone changes local x
// and y.
void CEntity::SetScrX(float v) { SetScrXY(v, GetScrY()); }
void CEntity::SetScrY(float v) { SetScrXY(GetScrX(), v); }

void CEntity::SetZ(float v) {
    z_ = v;
    MarkRenderListDirty();
}

void CEntity::SetScrZ(float v) {
    z_ = parent_ ? v - parent_->GetScrZ() : v;
    MarkRenderListDirty();
    OnPositionChanged();
}

void CEntity::SetLayer(float v) {
    layer_ = v;
    MarkRenderListDirty();
}

void CEntity::SetScrAngle(float v) { angle_ = parent_ ? v - parent_->GetScrAngle() : v; }

void CEntity::SetScale(float v) {
    scaleX_ = scaleY_ = v;
    OnScaleChanged();
}

void CEntity::SetScaleX(float v) {
    scaleX_ = v;
    OnScaleChanged();
}

void CEntity::SetScaleY(float v) {
    scaleY_ = v;
    OnScaleChanged();
}

void CEntity::SetScrScaleX(float v) {
    const float p = parent_ ? parent_->GetScrScaleX() : 1.0f;
    // A parent scale of 0 cannot be divided out, so the old local scale stays.
    if (!parent_)
        scaleX_ = v;
    else if (p != 0.0f)
        scaleX_ = v / p;
    OnScaleChanged();
}

void CEntity::SetScrScaleY(float v) {
    const float p = parent_ ? parent_->GetScrScaleY() : 1.0f;
    if (!parent_)
        scaleY_ = v;
    else if (p != 0.0f)
        scaleY_ = v / p;
    OnScaleChanged();
}

void CEntity::SetOpacity(float v) { opacity_ = std::min(1.0f, std::max(0.0f, v)); }

void CEntity::SetVisible(bool visible) {
    visible_ = visible;
    UpdateRenderRegistration();
}

// An entity is not its own ancestor, and null gives false.
bool CEntity::IsAncestorOf(const CEntity* other) const {
    for (const CEntity* e = other ? other->parent_ : nullptr; e; e = e->parent_)
        if (e == this)
            return true;
    return false;
}

// Local values are kept, so the screen position may jump under the new parent. Null is ignored and
// does not detach.
void CEntity::AttachTo(CEntity* parent) {
    if (!parent)
        return;
    // A cycle would make every walk up the parent chain endless.
    if (parent == this || IsAncestorOf(parent)) {
        CLogWriter::GetInstance().Warning("Entity '" + GetFullName() + "' cannot be attached to itself or a descendant");
        return;
    }
    // Leaving the old parent first keeps the entity in at most one child list.
    Detach();
    parent_ = parent;
    parent->children_.push_back(this);
    // Runs after linking, so that the hidden flags of the new ancestors count.
    UpdateRenderRegistration();
    OnAttached();
}

void CEntity::Detach() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void CEntity::Destroy() {
    destroyed_ = true;
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->Destroy();
}

void CEntity::DestroyChildren() {
    while (!children_.empty()) {
        // Detach removes the child from this list, which is what ends the loop.
        CEntity* last = children_.back();
        last->Destroy();
        last->Detach();
    }
}

void CEntity::DestroyEffectors() {
    std::size_t i = 0;
    while (i < children_.size()) {
        CEntity* child = children_[i];
        if (child->IsEffector()) {
            child->Destroy();
            child->Detach();
            // Detach has shifted the remaining children, so the scan starts again. Only direct
            // children are tested, but Destroy marks the whole subtree of a match.
            i = 0;
        } else {
            ++i;
        }
    }
}

std::weak_ptr<void> CEntity::GetLifeToken() {
    // Made on the first request and then shared; this entity holds the strong reference, callers
    // get weak ones.
    if (!life_)
        life_ = std::make_shared<char>(0);
    return life_;
}

void CEntity::MarkRenderListDirty() {
    if (EntityManager* manager = GetManager())
        manager->MarkDirty();
}

} // namespace PelorinEngine
