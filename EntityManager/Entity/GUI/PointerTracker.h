#pragma once
// The one pointer state machine of the GUI: hover, press and release of the two mouse buttons,
// as the GUI controls and the GUI entities (list boxes) both follow it. The pointer the GUI
// reads, the hit rules of the two families and the drawing order that decides between
// overlapping objects live here too, side by side.

#include "platform/pgeVector.h"

#include <functional>
#include <memory>

namespace PelorinEngine {

class CEntity;

// The engine's copy of the mouse position in design coordinates, refreshed at the start of
// every frame; the application installs it (the engine object is out of this library's
// reach). Without one, the GUI reads the platform's pointer. An empty function removes it.
void SetGUIPointerSource(std::function<pgeVector()> source);
pgeVector GetGUIPointer();
// The platform's stored mouse position, for the readers that ask the platform itself: a
// button coming out of a pause, and the scripted screens' picking.
pgeVector GetPlatformPointer();

// The GUI controls' rule (texts, buttons, check boxes, sliders, text fields, screens): the
// closed rectangle, borders inside, the right and bottom edges summed in single precision.
bool HitsClosedRect(float x, float y, float left, float top, float width, float height);
// The GUI entities' rule (list boxes): half-open, the left and top borders inside, the right
// and bottom ones outside.
bool HitsHalfOpenRect(float x, float y, float left, float top, float right, float bottom);
// Whether `upper` is drawn over `lower`: a higher effective layer, or the same layer and a
// higher screen z. Of two with equal layer and screen z, neither is above.
bool IsDrawnAbove(const CEntity& upper, const CEntity& lower);

// One mouse button during one frame.
struct PointerButton {
    bool wentDown = false;
    bool wentUp = false;
    bool held = false;

    // The platform's state of that button (PGE_INPUT_LBUTTON, ...) in this frame.
    static PointerButton Read(int key);
};

// What the pointer did in one frame.
struct PointerFrame {
    pgeVector position;
    PointerButton left, right;

    // The GUI pointer with the platform's left and right buttons.
    static PointerFrame Read();
};

class PointerTracker {
public:
    // The object tracked. Every call may delete the object that owns the tracker.
    class Target {
    public:
        virtual bool Hits(const pgeVector& p) = 0;
        // Whether another object drawn above takes the pointer; may tell the ones below.
        virtual bool IsCovered(const pgeVector& p) = 0;
        virtual void MouseOver(bool entered) = 0;
        virtual void LeftButton(bool pressed) = 0;
        virtual void RightButton(bool pressed) = 0;

    protected:
        ~Target() = default;
    };

    struct Rules {
        // A press is told only while the button's last press has been released.
        bool pressOnlyWhenReleased;
        // A button no longer held ends its press too, so a release missed while the object was
        // covered or paused is made up.
        bool releaseWhenNotHeld;
    };
    // The GUI controls: a press ends at its release, or as soon as the button is seen up.
    static constexpr Rules kControlRules{true, true};
    // The GUI entities (list boxes): only a release seen by the entity ends a press, and every
    // press over it is told.
    static constexpr Rules kGUIEntityRules{false, false};

    explicit PointerTracker(const Rules& rules) : rules_(rules) {}

    // One frame. Over the target and uncovered: hover, then presses; covered: only a hover is
    // taken back and presses and releases wait; off it: the hover ends. Then releases. A press
    // and its release in one frame are both told, in that order. Each flag changes after its
    // call, so a release still sees the press. False when a call deleted the owner (`life`
    // tells); nothing of the tracker is touched after that.
    bool Update(Target& target, const PointerFrame& frame, const std::weak_ptr<void>& life);

    bool IsHovered() const { return hovered_; }
    // For a hover taken back from outside (a control drawn above) or one an owner keeps itself.
    void SetHovered(bool hovered) { hovered_ = hovered; }
    bool IsLeftPressed() const { return leftPressed_; }
    bool IsRightPressed() const { return rightPressed_; }

private:
    Rules rules_;
    bool hovered_ = false;
    bool leftPressed_ = false;
    bool rightPressed_ = false;
};

} // namespace PelorinEngine
