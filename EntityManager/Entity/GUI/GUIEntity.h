#pragma once
// An entity with a hit rectangle in screen coordinates that follows the mouse: hover and the
// two buttons, deciding between overlapping GUI entities by drawing order. It stands apart
// from the GUI controls: an entity of this kind is covered only by another of its kind.

#include "EntityManager/Entity.h"
#include "EntityManager/Entity/GUI/PointerTracker.h"

namespace PelorinEngine {

class CGUIEntity : public CEntity {
public:
    // Joins the end of the process-wide list of GUI entities.
    CGUIEntity();
    // Leaves that list.
    ~CGUIEntity() override;

    // Hover, press and release from the engine's mouse copy and the mouse buttons. While
    // another GUI entity covers the pointer, only a hover is taken back; releases wait.
    void Update(float dt) override;
    // The children first, then the rectangle keeps its size and is centred on the new
    // screen position.
    void OnPositionChanged() override;

    virtual void OnMouseOver(bool entered);
    virtual void OnLeftButton(bool pressed);
    virtual void OnRightButton(bool pressed);
    // The half-open rectangle of the GUI entities' hit rule: the left and top borders are
    // inside, the right and bottom ones are not.
    virtual bool TestPoint(float x, float y) const;

    float GetLeft() const { return left_; }
    float GetTop() const { return top_; }
    float GetRight() const { return right_; }
    float GetBottom() const { return bottom_; }
    // Stored as given; the next position change centres it again.
    void SetRect(float left, float top, float right, float bottom);
    // width × height centred on the screen position.
    void SetRectSize(float width, float height);

    bool IsHovered() const { return pointer_.IsHovered(); }
    bool IsLeftButtonHeld() const { return pointer_.IsLeftPressed(); }
    bool IsRightButtonHeld() const { return pointer_.IsRightPressed(); }

private:
    class PointerTarget;

    // Another GUI entity that takes the pointer from this one: hit, not paused, shown, and
    // drawn above. Those below are told nothing.
    bool IsCovered(float x, float y) const;

    float left_ = 0.0f, top_ = 0.0f, right_ = 0.0f, bottom_ = 0.0f;
    PointerTracker pointer_{PointerTracker::kGUIEntityRules};
};

} // namespace PelorinEngine
