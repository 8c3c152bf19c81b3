/*
 * Turns mouse state and key presses into notifications and script actions for a control. Update
 * handles the key equivalent first, then hands a short-lived PointerTarget to the pointer tracker,
 * which reaches the hit test, the cover test and the On handlers through it. IsCovered settles
 * overlaps over the shared ControlList, so updating one control can also clear the hover of
 * another. Since a handler may delete the control, a life token is checked before members are
 * touched again.
 */
#include "EntityManager/Entity/GUI/GUIControl.h"

#include "EntityManager/Entity/GUI/ControlList.h"
#include "audio/AudioManager.h"
#include "platform/PGEHost.h"
#include "script/ScriptManager.h"

#include <utility>

extern "C" {
#include <lua.h>
}

namespace PelorinEngine {
namespace {

bool KeyWentDown(int key) {
    PGE* pge = pgeInstance();
    return pge && pge->Input_KeyDown(key);
}

} // namespace

// The control as the pointer tracker sees it.
class CGUIControl::PointerTarget final : public PointerTracker::Target {
public:
    explicit PointerTarget(CGUIControl& control) : control_(control) {}

    bool Hits(const pgeVector& p) override { return control_.HasHitArea() && control_.TestPoint(p.x, p.y); }
    bool IsCovered(const pgeVector& p) override { return control_.IsCovered(p); }
    void MouseOver(bool entered) override { control_.OnMouseOver(entered); }
    void LeftButton(bool pressed) override { control_.OnLeftButton(pressed); }
    void RightButton(bool pressed) override { control_.OnRightButton(pressed); }

private:
    CGUIControl& control_;
};

CGUIControl::CGUIControl() { ControlList::GetInstance().Add(this, GetLifeToken()); }

CGUIControl::~CGUIControl() { ControlList::GetInstance().Remove(this); }

void CGUIControl::Update(float) {
    // False means the key's action deleted this control, so the pointer step must not run on it.
    if (UpdateKeyEquivalent())
        UpdatePointerState();
}

void CGUIControl::OnPositionChanged() {
    CEntity::OnPositionChanged();
    // The rectangle stores its top-left corner: screen x 100 with width 40 gives x 80.
    rect_.x = GetScrX() - rect_.w * 0.5f;
    rect_.y = GetScrY() - rect_.h * 0.5f;
}

void CGUIControl::OnLeftButton(bool pressed) {
    // Needing both flags lets the user cancel a click by moving off the control before releasing.
    if (!pressed && IsLeftPressed() && IsHovered())
        PerformAction();
}

void CGUIControl::OnMouseOver(bool) {}
void CGUIControl::OnRightButton(bool) {}

bool CGUIControl::TestPoint(float x, float y) const { return HitsClosedRect(x, y, rect_.x, rect_.y, rect_.w, rect_.h); }

bool CGUIControl::HasHitArea() const { return rect_.w > 0.0f && rect_.h > 0.0f; }

void CGUIControl::PerformAction() {
    if (!enabled_)
        return;
    if (!actionSound_.empty())
        if (AudioManager* audio = GetAudioManager())
            audio->PlaySound(actionSound_, false);
    // Must stay the last step: the handler may delete this control, so no member may be read after
    // it.
    RunScriptHandler(action_, actionObject_);
}

bool CGUIControl::UpdateKeyEquivalent() {
    if (!HasKeyEquivalent() || !KeyWentDown(keyEquivalent_))
        return true;
    // Taken before the action, because afterwards the control may be gone and only this local copy
    // can tell.
    const std::weak_ptr<void> life = GetLifeToken();
    PerformAction();
    return !life.expired();
}

// The walk runs over a copy of the list and skips controls deleted meanwhile; it ends as soon
// as a handler deletes this control.
bool CGUIControl::IsCovered(const pgeVector& m) {
    const std::weak_ptr<void> life = GetLifeToken();
    for (const ControlList::Entry& entry : ControlList::GetInstance().Snapshot()) {
        CGUIControl* other = entry.control;
        if (other == this || !entry.IsAlive())
            continue;
        // Paused or hidden controls neither cover this one nor get told that the pointer left.
        if (!other->HasHitArea() || !other->TestPoint(m.x, m.y) || other->IsPaused() || !other->IsVisible())
            continue;
        if (IsDrawnAbove(*other, *this))
            return true;
        // The other control lies below and is hit, so it loses the pointer now, whether or not it
        // was hovered. This call may delete either control, hence the two separate life checks
        // that follow.
        other->OnMouseOver(false);
        if (life.expired())
            return false;
        if (entry.IsAlive())
            other->pointer_.SetHovered(false);
    }
    return false;
}

bool CGUIControl::UpdatePointerState() {
    PointerTarget target(*this);
    return pointer_.Update(target, PointerFrame::Read(), GetLifeToken());
}

void CGUIControl::SetAction(const std::string& name, const luabind::object& object) {
    action_ = name;
    actionObject_ = object;
}

bool CGUIControl::HasActionObject() const { return IsHandlerObjectSet(actionObject_); }

// A default-constructed object belongs to no Lua state, so validity is tested before its type. As
// in Lua's own truth rule, 0 and an empty string count as set.
bool IsHandlerObjectSet(const luabind::object& object) {
    if (!object.is_valid())
        return false;
    const int type = luabind::type(object);
    return type != LUA_TNIL && !(type == LUA_TBOOLEAN && !luabind::object_cast<bool>(object));
}

void RunScriptHandler(const std::string& name, const luabind::object& object) {
    if (name.empty())
        return;
    // Copies: the handler may delete the control, and with it the strings and objects it holds.
    const std::string nameCopy = name;
    if (IsHandlerObjectSet(object)) {
        const luabind::object objectCopy = object;
        GetScriptManager().CallMethod(objectCopy, nameCopy);
    } else {
        GetScriptManager().CallFunction(nameCopy);
    }
}

} // namespace PelorinEngine
