#include "EntityManager/Entity/GUI/GUIEntity.h"

#include "EntityManager/Entity/GUI/GUIControl.h"
#include "platform/PGEHost.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace PelorinEngine {
namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// Every GUI entity of the process, in construction order; the list never owns. Nothing
// called while it is walked can add or remove an entity.
std::vector<CGUIEntity*>& GUIEntities() {
    static std::vector<CGUIEntity*> entities;
    return entities;
}

// Made at static initialisation, so that it outlives entities deleted at exit.
const std::vector<CGUIEntity*>& kCreatedAtStart = GUIEntities();

// Whether the mouse button went down in this frame, or with `down` false, up.
bool ButtonWent(int key, bool down) {
    PGE* pge = pgeInstance();
    return pge && (down ? pge->Input_KeyDown(key) : pge->Input_KeyUp(key));
}

} // namespace

CGUIEntity::CGUIEntity() { GUIEntities().push_back(this); }

CGUIEntity::~CGUIEntity() {
    std::vector<CGUIEntity*>& entities = GUIEntities();
    const auto it = std::find(entities.begin(), entities.end(), this);
    if (it != entities.end())
        entities.erase(it);
}

void CGUIEntity::SetRect(float left, float top, float right, float bottom) {
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
}

void CGUIEntity::SetRectSize(float width, float height) {
    const float x = GetScrX(), y = GetScrY();
    SetRect(x - width * 0.5f, y - height * 0.5f, x + width * 0.5f, y + height * 0.5f);
}

void CGUIEntity::OnPositionChanged() {
    CEntity::OnPositionChanged();
    SetRectSize(right_ - left_, bottom_ - top_);
}

void CGUIEntity::OnMouseOver(bool) {}
void CGUIEntity::OnLeftButton(bool) {}
void CGUIEntity::OnRightButton(bool) {}

bool CGUIEntity::TestPoint(float x, float y) const { return left_ <= x && x < right_ && top_ <= y && y < bottom_; }

bool CGUIEntity::IsCovered(float x, float y) const {
    const float layer = GetLayer();
    for (const CGUIEntity* other : GUIEntities()) {
        if (other == this || !other->TestPoint(x, y) || other->IsPaused() || !other->IsVisible())
            continue;
        const float otherLayer = other->GetLayer();
        if (otherLayer > layer || (otherLayer == layer && other->GetScrZ() > GetScrZ()))
            return true;
    }
    return false;
}

// Every notification may delete this entity (a list box's listener can): the life token
// tells, and nothing of the entity is touched after that.
void CGUIEntity::Update(float) {
    const std::weak_ptr<void> life = GetLifeToken();
    const pgeVector m = GetGUIPointer();
    if (TestPoint(m.x, m.y)) {
        if (IsCovered(m.x, m.y)) {
            if (hovered_) {
                OnMouseOver(false);
                if (life.expired())
                    return;
                hovered_ = false;
            }
            return;
        }
        if (!hovered_) {
            OnMouseOver(true);
            if (life.expired())
                return;
            hovered_ = true;
        }
        if (ButtonWent(kLeftButton, true)) {
            OnLeftButton(true);
            if (life.expired())
                return;
            leftHeld_ = true;
        }
        if (ButtonWent(kRightButton, true)) {
            OnRightButton(true);
            if (life.expired())
                return;
            rightHeld_ = true;
        }
    } else if (hovered_) {
        OnMouseOver(false);
        if (life.expired())
            return;
        hovered_ = false;
    }
    if (leftHeld_ && ButtonWent(kLeftButton, false)) {
        OnLeftButton(false);
        if (life.expired())
            return;
        leftHeld_ = false;
    }
    if (rightHeld_ && ButtonWent(kRightButton, false)) {
        OnRightButton(false);
        if (life.expired())
            return;
        rightHeld_ = false;
    }
}

} // namespace PelorinEngine
