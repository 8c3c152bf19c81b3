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

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

std::function<pgeVector()>& PointerSource() {
    static std::function<pgeVector()> source;
    return source;
}

bool KeyWentDown(int key) {
    PGE* pge = pgeInstance();
    return pge && pge->Input_KeyDown(key);
}

bool KeyWentUp(int key) {
    PGE* pge = pgeInstance();
    return pge && pge->Input_KeyUp(key);
}

bool KeyHeld(int key) {
    PGE* pge = pgeInstance();
    return pge && pge->Input_GetKeyState(key);
}

} // namespace

void SetGUIPointerSource(std::function<pgeVector()> source) { PointerSource() = std::move(source); }

pgeVector GetGUIPointer() {
    if (PointerSource())
        return PointerSource()();
    pgeVector m;
    if (PGE* pge = pgeInstance())
        pge->Input_GetMousePos(&m.x, &m.y);
    return m;
}

CGUIControl::CGUIControl() { ControlList::GetInstance().Add(this, GetLifeToken()); }

CGUIControl::~CGUIControl() { ControlList::GetInstance().Remove(this); }

void CGUIControl::Update(float) {
    if (UpdateKeyEquivalent())
        UpdatePointerState();
}

void CGUIControl::OnPositionChanged() {
    CEntity::OnPositionChanged();
    rect_.x = GetScrX() - rect_.w * 0.5f;
    rect_.y = GetScrY() - rect_.h * 0.5f;
}

void CGUIControl::OnLeftButton(bool pressed) {
    if (!pressed && leftPressed_ && hovered_)
        PerformAction();
}

void CGUIControl::OnMouseOver(bool) {}
void CGUIControl::OnRightButton(bool) {}

bool CGUIControl::TestPoint(float x, float y) const {
    const float right = rect_.x + rect_.w;
    const float bottom = rect_.y + rect_.h;
    return rect_.x <= x && x <= right && rect_.y <= y && y <= bottom;
}

bool CGUIControl::HasHitArea() const { return rect_.w > 0.0f && rect_.h > 0.0f; }

void CGUIControl::PerformAction() {
    if (!enabled_)
        return;
    if (!actionSound_.empty())
        if (AudioManager* audio = GetAudioManager())
            audio->PlaySound(actionSound_, false);
    RunScriptHandler(action_, actionObject_);
}

bool CGUIControl::UpdateKeyEquivalent() {
    if (!HasKeyEquivalent() || !KeyWentDown(keyEquivalent_))
        return true;
    const std::weak_ptr<void> life = GetLifeToken();
    PerformAction();
    return !life.expired();
}

bool CGUIControl::IsCoveredBy(const CGUIControl& other) const {
    const float layer = GetLayer(), otherLayer = other.GetLayer();
    return layer < otherLayer || (layer == otherLayer && GetScrZ() < other.GetScrZ());
}

// After every handler the control checks that it still exists; the walk runs over a copy of
// the list and skips controls deleted meanwhile.
bool CGUIControl::UpdatePointerState() {
    const std::weak_ptr<void> life = GetLifeToken();
    const pgeVector m = GetGUIPointer();
    if (HasHitArea() && TestPoint(m.x, m.y)) {
        for (const ControlList::Entry& entry : ControlList::GetInstance().Snapshot()) {
            CGUIControl* other = entry.control;
            if (other == this || !entry.IsAlive())
                continue;
            if (!other->HasHitArea() || !other->TestPoint(m.x, m.y) || other->IsPaused() || !other->IsVisible())
                continue;
            if (IsCoveredBy(*other)) {
                if (hovered_) {
                    OnMouseOver(false);
                    if (life.expired())
                        return false;
                    hovered_ = false;
                }
                return true;
            }
            other->OnMouseOver(false);
            if (life.expired())
                return false;
            if (entry.IsAlive())
                other->hovered_ = false;
        }
        if (!hovered_) {
            OnMouseOver(true);
            if (life.expired())
                return false;
            hovered_ = true;
        }
        if (!leftPressed_ && KeyWentDown(kLeftButton)) {
            OnLeftButton(true);
            if (life.expired())
                return false;
            leftPressed_ = true;
        }
        if (!rightPressed_ && KeyWentDown(kRightButton)) {
            OnRightButton(true);
            if (life.expired())
                return false;
            rightPressed_ = true;
        }
    } else if (hovered_) {
        OnMouseOver(false);
        if (life.expired())
            return false;
        hovered_ = false;
    }
    if (leftPressed_ && (KeyWentUp(kLeftButton) || !KeyHeld(kLeftButton))) {
        OnLeftButton(false);
        if (life.expired())
            return false;
        leftPressed_ = false;
    }
    if (rightPressed_ && (KeyWentUp(kRightButton) || !KeyHeld(kRightButton))) {
        OnRightButton(false);
        if (life.expired())
            return false;
        rightPressed_ = false;
    }
    return true;
}

void CGUIControl::SetAction(const std::string& name, const luabind::object& object) {
    action_ = name;
    actionObject_ = object;
}

bool CGUIControl::HasActionObject() const { return IsHandlerObjectSet(actionObject_); }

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
