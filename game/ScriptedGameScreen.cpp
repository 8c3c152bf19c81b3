#include "game/ScriptedGameScreen.h"

#include "EntityManager/Entity/GUI/PointerTracker.h"
#include "game/GameObject.h"
#include "game/ObjectPicking.h"
#include "platform/PGE.h"
#include "script/ScriptManager.h"

namespace PelorinEngine {

namespace {

CGameObject* Live(const EntityRef<CGameObject>& ref) { return ref.Expired() ? nullptr : ref.Get(); }

} // namespace

template <typename... Args>
void CScriptedGameScreen::CallScript(const std::string& method, const Args&... args) {
    // A copy: the method may replace or drop the screen's own reference.
    const luabind::object object = scriptObject_;
    GetScriptManager().CallMethod(object, method, args...);
}

CScriptedGameScreen::CScriptedGameScreen(const std::string& scriptFileName, const std::string& screenClassName)
    : CGameScreen(screenClassName),
      scriptFileName_(scriptFileName),
      screenClassName_(screenClassName),
      scriptObject_(GetScriptManager().Nil()) {
    CScriptManager& scripts = GetScriptManager();
    scripts.DoFile(scriptFileName_);
    scriptObject_ = ScriptObjectOrNil(scripts.CallFunctionForResult(screenClassName_, screenClassName_, this),
                                      "the screen class function " + screenClassName_);
}

CScriptedGameScreen::~CScriptedGameScreen() {
    CScriptManager& scripts = GetScriptManager();
    CallScript("OnBeforeDestroy");
    scriptObject_ = scripts.Nil();
    scripts.CallFunction("collectgarbage", "collect");
    scripts.CallFunction("collectgarbage", "collect");
}

void CScriptedGameScreen::Update(float dt) {
    // Any script call below may delete this screen; nothing of it is touched after that.
    const std::weak_ptr<void> life = GetLifeToken();
    CGameScreen::Update(dt);
    if (life.expired())
        return;
    CallScript("OnUpdate", dt);
    if (life.expired())
        return;

    // Picking asks the platform for the pointer, not the engine's copy the controls use.
    const pgeVector cursor = GetPlatformPointer();
    CallScript("OnMouseMove", lastMouse_, cursor);
    if (life.expired())
        return;

    CGameObject* const found = FindObjectUnderCursor(GetObjects(), ignoredNames_, cursor.x, cursor.y);
    CGameObject* const old = Live(objectUnderMouse_);
    objectUnderMouse_ = MakeEntityRef(found);
    if (found != old) {
        if (old) {
            CallScript("OnObjectMouseLeave", old);
            if (life.expired())
                return;
        }
        // The leave handler may have deleted the new object.
        if (CGameObject* entered = Live(objectUnderMouse_)) {
            CallScript("OnObjectMouseEnter", entered);
            if (life.expired())
                return;
        }
    }
    lastMouse_ = cursor;

    // A quick click brings its press and its release in one frame: both are told, in the order
    // they came. Still held at the end of the frame, the release was the earlier click's.
    const PointerButton left = PointerButton::Read(PGE_INPUT_LBUTTON);
    const bool wentDown = left.wentDown, wentUp = left.wentUp;
    const bool releaseFirst = wentDown && wentUp && left.held;
    const char* calls[2] = {};
    int count = 0;
    if (wentUp && releaseFirst)
        calls[count++] = "OnObjectMouseUp";
    if (wentDown)
        calls[count++] = "OnObjectMouseDown";
    if (wentUp && !releaseFirst)
        calls[count++] = "OnObjectMouseUp";
    const bool wasActive = IsActive();
    for (int i = 0; i < count; ++i) {
        // The first handler may have deleted or destroyed the object or the screen, or paused
        // the screen: a later frame would neither have picked nor updated them.
        if (i > 0 && (life.expired() || (wasActive && !IsActive())))
            return;
        CGameObject* under = Live(objectUnderMouse_);
        if (!under || under->IsDestroyed())
            return;
        CallScript(calls[i], under);
    }
}

void CScriptedGameScreen::Render() {}

void CScriptedGameScreen::OnGainFocus() {
    CGameScreen::OnGainFocus();
    CallScript("OnGainFocus");
}

void CScriptedGameScreen::OnLostFocus() {
    CGameScreen::OnLostFocus();
    CallScript("OnLostFocus");
}

void CScriptedGameScreen::ButtonPress(const std::string& buttonName) { CallScript("OnButtonPress", buttonName); }

void CScriptedGameScreen::OnButtonPress(const std::string& name) { ButtonPress(name); }

void CScriptedGameScreen::OnButtonDepress(const std::string& name) { CallScript("OnButtonDepress", name); }

void CScriptedGameScreen::OnButtonMouseEnter(const std::string& name) { CallScript("OnButtonMouseEnter", name); }

void CScriptedGameScreen::OnButtonMouseLeave(const std::string& name) { CallScript("OnButtonMouseLeave", name); }

void CScriptedGameScreen::OnListboxClicked(const std::string& listboxName, const std::string& value) {
    CallScript("OnListboxClicked", listboxName, value);
}

CGameObject* CScriptedGameScreen::GetObjectUnderMouse() const { return Live(objectUnderMouse_); }

void CScriptedGameScreen::IgnoreOnTestPoint(const std::string& name) { ignoredNames_.insert(name); }

void CScriptedGameScreen::DoNotIgnoreOnTestPoint(const std::string& name) { ignoredNames_.erase(name); }

luabind::object ScriptObjectOrNil(const luabind::object& result, const std::string& function) {
    CScriptManager& scripts = GetScriptManager();
    const int type = result.is_valid() ? luabind::type(result) : LUA_TNIL;
    if (type == LUA_TTABLE || type == LUA_TUSERDATA)
        return result;
    if (type != LUA_TNIL) {
        // Reported as a script error would be, so it reads like one in the log.
        lua_State* L = scripts.GetState();
        const std::string message =
            function + " returned a " + lua_typename(L, type) + " value, not a script object";
        lua_pushlstring(L, message.data(), message.size());
        scripts.ReportLuaError();
        lua_pop(L, 1);
    }
    return scripts.Nil();
}

} // namespace PelorinEngine
