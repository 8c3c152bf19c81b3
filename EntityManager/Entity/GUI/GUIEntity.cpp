#include "EntityManager/Entity/GUI/GUIEntity.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace PelorinEngine {
namespace {

// Every GUI entity of the process, in construction order; the list never owns. Nothing
// called while it is walked can add or remove an entity.
std::vector<CGUIEntity*>& GUIEntities() {
    static std::vector<CGUIEntity*> entities;
    return entities;
}

// Made at static initialisation, so that it outlives entities deleted at exit.
const std::vector<CGUIEntity*>& kCreatedAtStart = GUIEntities();

} // namespace

// The entity as the pointer tracker sees it.
class CGUIEntity::PointerTarget final : public PointerTracker::Target {
public:
    explicit PointerTarget(CGUIEntity& entity) : entity_(entity) {}

    bool Hits(const pgeVector& p) override { return entity_.TestPoint(p.x, p.y); }
    bool IsCovered(const pgeVector& p) override { return entity_.IsCovered(p.x, p.y); }
    void MouseOver(bool entered) override { entity_.OnMouseOver(entered); }
    void LeftButton(bool pressed) override { entity_.OnLeftButton(pressed); }
    void RightButton(bool pressed) override { entity_.OnRightButton(pressed); }

private:
    CGUIEntity& entity_;
};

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

bool CGUIEntity::TestPoint(float x, float y) const { return HitsHalfOpenRect(x, y, left_, top_, right_, bottom_); }

bool CGUIEntity::IsCovered(float x, float y) const {
    for (const CGUIEntity* other : GUIEntities()) {
        if (other == this || !other->TestPoint(x, y) || other->IsPaused() || !other->IsVisible())
            continue;
        if (IsDrawnAbove(*other, *this))
            return true;
    }
    return false;
}

// Every notification may delete this entity (a list box's listener can): the life token
// tells, and nothing of the entity is touched after that.
void CGUIEntity::Update(float) {
    PointerTarget target(*this);
    pointer_.Update(target, PointerFrame::Read(), GetLifeToken());
}

} // namespace PelorinEngine
