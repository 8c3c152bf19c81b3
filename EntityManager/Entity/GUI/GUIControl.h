#pragma once
// The base of every clickable or text-bearing control: a hit rectangle in screen
// coordinates, an action (a script function, or a method of a script object) with an
// optional sound, and the pointer logic that turns the mouse into hover, press and release
// notifications, deciding between overlapping controls by drawing order.

#include "EntityManager/Entity.h"
#include "EntityManager/Entity/GUI/PointerTracker.h"
#include "resources/RefCounter.h"

#include <luabind/object.hpp>

#include <cstdint>
#include <string>

namespace PelorinEngine {

class CGUIControl : public CEntity, public CRefCounter {
public:
    // Top-left corner and size, in screen coordinates.
    struct Rect {
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    };

    // Joins the end of the ControlList.
    CGUIControl();
    // Leaves the ControlList.
    ~CGUIControl() override;

    // Key equivalent, then pointer state.
    void Update(float dt) override;
    // The children first, then the rectangle is centred on the new screen position.
    void OnPositionChanged() override;

    // A release (false) while pressed and hovered runs the action. Called while the press
    // flag is still set, so the release can see the press.
    virtual void OnLeftButton(bool pressed);
    virtual void OnMouseOver(bool entered);
    virtual void OnRightButton(bool pressed);
    // The closed rectangle of the controls' hit rule: borders count as inside.
    virtual bool TestPoint(float x, float y) const;
    // Whether the pointer can rest on the control at all. A control hit-tested by an empty
    // rectangle (a button's title, a screen) would own a single point: it is never hovered
    // and covers nothing.
    virtual bool HasHitArea() const;

    // Nothing while disabled; otherwise the sound, then the script method or function.
    // Script errors are logged and the frame goes on. The action may delete this control.
    void PerformAction();

    // Step 1 of every kind's Update: the action when the key equivalent went down in this
    // frame. False when the control no longer exists afterwards: touch nothing of it then.
    bool UpdateKeyEquivalent();
    // Step 2: hover, press and release from the engine's mouse copy and the mouse buttons.
    // False when a handler deleted the control.
    bool UpdatePointerState();

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsHovered() const { return pointer_.IsHovered(); }
    bool IsLeftPressed() const { return pointer_.IsLeftPressed(); }
    bool IsRightPressed() const { return pointer_.IsRightPressed(); }
    std::int32_t GetTag() const { return tag_; }
    void SetTag(std::int32_t tag) { tag_ = tag; }
    // A key code 1..255; anything else means none.
    std::int32_t GetKeyEquivalent() const { return keyEquivalent_; }
    void SetKeyEquivalent(std::int32_t key) { keyEquivalent_ = key; }
    bool HasKeyEquivalent() const { return keyEquivalent_ >= 1 && keyEquivalent_ <= 255; }
    const Rect& GetRect() const { return rect_; }
    // Stored as given; the next position change centres it again.
    void SetRect(float x, float y, float w, float h) { rect_ = {x, y, w, h}; }
    const std::string& GetAction() const { return action_; }
    // Keeps the action object, if any.
    void SetAction(const std::string& name) { action_ = name; }
    void SetAction(const std::string& name, const luabind::object& object);
    const luabind::object& GetActionObject() const { return actionObject_; }
    // Set to something other than nil or false: the action is a method of it.
    bool HasActionObject() const;
    const std::string& GetActionSound() const { return actionSound_; }
    void SetActionSound(const std::string& name) { actionSound_ = name; }

protected:
    // For a kind that keeps its hover in step itself, through a pause say.
    void SetHovered(bool hovered) { pointer_.SetHovered(hovered); }

private:
    class PointerTarget;

    // Walks the ControlList for a control drawn above that is hit; those below are told that
    // the pointer left them.
    bool IsCovered(const pgeVector& m);

    bool enabled_ = true;
    PointerTracker pointer_{PointerTracker::kControlRules};
    std::string action_;
    luabind::object actionObject_;
    std::string actionSound_;
    std::int32_t tag_ = -1;
    std::int32_t keyEquivalent_ = -1;
    Rect rect_;
};

// Runs a script handler: nothing when `name` is empty; a method of `object` when that is set
// to something other than nil or false; otherwise the script function. Works on copies, so
// the handler may delete whatever held the name and object.
void RunScriptHandler(const std::string& name, const luabind::object& object);
// Whether a handler object is set to something other than nil or false.
bool IsHandlerObjectSet(const luabind::object& object);

} // namespace PelorinEngine
