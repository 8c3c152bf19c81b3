/*
 * Picks the object under the cursor, reports mouse changes to the level's script and keeps the
 * list of scene objects. Update first refreshes objectUnderMouse_, then calls the script, then
 * hands button changes to HandleMouseButton, which works on that same objectUnderMouse_, and runs
 * the timer last. Objects are held as handles in two containers, objects_ for order and
 * objectsByName_ for lookup, and dead handles are dropped when the containers are next read.
 * Script calls can delete the play field itself, so Update takes a life token before them and
 * tests it before going on.
 */
#include "game/PlayField.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/Audio/SoundEntity.h"
#include "EntityManager/Entity/Console/Console.h"
#include "EntityManager/Entity/GUI/GUIControl.h"
#include "EntityManager/Entity/Video/VideoEntity.h"
#include "EntityManager/EntityManager.h"
#include "foundation/LogWriter.h"
#include "game/FoundObjectFlight.h"
#include "game/GameObject.h"
#include "game/Hint.h"
#include "game/LevelScreen.h"
#include "game/ObjectPicking.h"
#include "game/ScriptedGameScreen.h"
#include "game/Task.h"
#include "platform/PGEHost.h"
#include "platform/pgeVector.h"
#include "profiles/PlayerProfilesManager.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <algorithm>
#include <cstdio>

namespace PelorinEngine {
namespace {

constexpr float kHintZ = 120.0f;

// Shared by all play fields and untouched by the destructor, so the setting carries over from one
// level to the next.
bool trackObjectUnderMouse = false;

// Single-precision pi, multiplied out in double precision and stored as float.
float DegreesToRadians(float degrees) {
    return static_cast<float>(static_cast<double>(degrees) * static_cast<double>(3.1415927f) / 180.0);
}

std::string ScreenZText(float z) {
    char text[32];
    // Nine significant digits tell any two floats apart, so nearly equal z values stay
    // distinguishable: 120.1f prints as 120.099998.
    std::snprintf(text, sizeof text, "%.*g", 9, static_cast<double>(z));
    return text;
}

// Without a console (no entity manager) the line goes to the log, as the console writes it.
void PrintConsoleLine(const std::string& line) {
    if (CConsole* console = GetConsole())
        console->Print(line);
    else
        CLogWriter::GetInstance().Info(line);
}

} // namespace

CPlayField::CPlayField(CLevelScreen* owner) : owner_(owner) {
    EntityManager& manager = EntityManager::Require();
    // The manager owns it from here; only this class's own hook runs during construction.
    manager.AddPending(std::unique_ptr<CEntity>(this));
    CPlayField::OnRegistered();
    SetScriptGlobal("play_field", luabind::object(GetScriptManager().GetState(), MakeEntityRef(this)));
    // The slots keep handles, so a sparkle that is deleted before the play field reads as null in
    // GetHint and GetAdditionalHint.
    for (EntityRef<Hint>* slot : {&hint_, &additionalHint_}) {
        Hint* hint = Hint::Create();
        hint->Hide();
        hint->AttachTo(this);
        hint->SetZ(kHintZ);
        *slot = EntityRef<Hint>(hint);
    }
}

CPlayField::~CPlayField() {
    GetPlayerProfilesManager().SavePlayers();
    lua_State* L = GetScriptManager().GetState();
    const luabind::object current = luabind::globals(L)["play_field"];
    if (luabind::type(current) == LUA_TUSERDATA) {
        CPlayField* named = nullptr;
        try {
            named = luabind::object_cast<CPlayField*>(current);
        } catch (const std::exception&) {
            // A handle of an entity that is already gone names no play field.
        }
        // A play field made before this one is destroyed has already put itself into the global.
        // Clearing without this comparison would take the newer one away from the scripts.
        if (named == this)
            SetScriptGlobal("play_field", luabind::object());
    }
}

void CPlayField::Render() {}
void CPlayField::OnGainFocus() {}
void CPlayField::OnLostFocus() {}

void CPlayField::Stop() {
    CEntity::Stop();
    PauseMedia(*this, true);
}

void CPlayField::Go() {
    CEntity::Go();
    PauseMedia(*this, false);
}

void CPlayField::PauseMedia(CEntity& entity, bool pause) {
    // The list is copied, so a child that changes its parent's child list in Stop or Go does not
    // invalidate the loop.
    const std::vector<CEntity*> children = entity.GetChildren();
    for (CEntity* child : children) {
        if (dynamic_cast<CVideoEntity*>(child) || dynamic_cast<CSoundEntity*>(child)) {
            if (pause)
                child->Stop();
            else
                child->Go();
        }
        // Children of any type are searched, so a sound below a plain entity is reached too.
        if (child->HasChilds())
            PauseMedia(*child, pause);
    }
}

CGameObject* CPlayField::Live(const EntityRef<CGameObject>& ref) { return ref.Expired() ? nullptr : ref.Get(); }

// Const because the read-only lookups call it first; that is why both containers are mutable.
// Afterwards every handle in them is live, and the callers use Get() without a further test.
void CPlayField::DropDeletedObjects() const {
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const ObjectEntry& entry) { return entry.object.Expired(); }),
                   objects_.end());
    for (auto it = objectsByName_.begin(); it != objectsByName_.end();)
        it = it->second.Expired() ? objectsByName_.erase(it) : std::next(it);
}

std::vector<CGameObject*> CPlayField::GetObjects() const {
    std::vector<CGameObject*> live;
    CollectObjects(live);
    return live;
}

// The pointers are plain and do not follow a deletion: use them before the next script call, or
// turn them into handles as ShowHintOnTaskObject does.
void CPlayField::CollectObjects(std::vector<CGameObject*>& live) const {
    DropDeletedObjects();
    live.clear();
    live.reserve(objects_.size());
    for (const ObjectEntry& entry : objects_)
        live.push_back(entry.object.Get());
}

CLevelScreen* CPlayField::GetLevelScreen() const { return owner_.Expired() ? nullptr : owner_.Get(); }
CGameObject* CPlayField::GetObjectUnderMouse() const { return Live(objectUnderMouse_); }

luabind::object CPlayField::LevelScript() const {
    if (CLevelScreen* level = GetLevelScreen())
        return level->GetScriptObject();
    return luabind::object();
}

// False without a level as well; CallLevel then passes an empty object on to the script manager.
bool CPlayField::LevelScriptMissing() const {
    const CLevelScreen* level = GetLevelScreen();
    return level && !level->GetScriptObjectMissing().empty();
}

CGameObject* CPlayField::CreateObject(const std::string& name, std::shared_ptr<CAnimation> animation, float x,
                                      float y, float z, float angleDegrees, float scaleX, float scaleY) {
    // Dropping dead handles first frees the names of deleted objects, so such a name can be used
    // again without the warning.
    DropDeletedObjects();
    if (const auto at = objectsByName_.find(name); at != objectsByName_.end()) {
        CLogWriter::GetInstance().Warning("Trying to create object with existing name: " + name);
        return at->second.Get();
    }
    CGameObject* object = nullptr;
    if (CLevelScreen* level = GetLevelScreen()) {
        object = level->CreateObject(name, std::move(animation), x, y, z, angleDegrees, scaleX, scaleY);
    } else {
        // The level's CreateObject takes the angle in degrees, but this constructor gets radians:
        // 90 becomes about 1.5708.
        object = new CGameObject(name, std::move(animation), x, y, z, DegreesToRadians(angleDegrees), scaleX,
                                 scaleY);
    }
    object->AttachTo(this);
    objects_.push_back({name, EntityRef<CGameObject>(object)});
    objectsByName_[name] = EntityRef<CGameObject>(object);
    return object;
}

bool CPlayField::HasObject(const std::string& name) const {
    DropDeletedObjects();
    return objectsByName_.count(name) != 0;
}

CGameObject* CPlayField::GetObject(const std::string& name) const {
    DropDeletedObjects();
    const auto at = objectsByName_.find(name);
    if (at == objectsByName_.end()) {
        CLogWriter::GetInstance().Info("Try to get non-exist object with name: " + name);
        return nullptr;
    }
    return at->second.Get();
}

// Takes the object out of the mouse state, the level, the scene and both containers before
// Destroy. HasObject is therefore false for the name as soon as this returns, whenever the entity
// itself is freed.
void CPlayField::DeleteObject(const std::string& name) {
    CGameObject* object = GetObject(name);
    if (!object)
        return;
    const std::weak_ptr<void> life = object->GetLifeToken();
    if (object == GetObjectUnderMouse()) {
        // Cleared before the script call, so a script that asks for the object under the mouse
        // gets null, and the next update does not send a second leave for this object.
        objectUnderMouse_ = EntityRef<CGameObject>();
        CallLevel(LevelScript(), "OnObjectMouseLeave", object);
        // The script may have deleted it itself.
        if (life.expired())
            return;
    }
    if (CLevelScreen* level = GetLevelScreen())
        level->UnregisterGameObject(object);
    object->Detach();
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [object](const ObjectEntry& entry) {
                                      // The expiry test has to come first, since dead handles may
                                      // still be in the list after the script call above.
                                      return !entry.object.Expired() && entry.object.Get() == object;
                                  }),
                   objects_.end());
    objectsByName_.erase(name);
    object->Destroy();
}

// Uses the same picking and ignored names as the frame update, but does not look at the panel, the
// cutscene or the inventory.
CGameObject* CPlayField::FindObjectByPos(const pgeVector& point) const {
    return FindObjectUnderCursor(GetObjects(), ignoredNames_, point.x, point.y);
}

float CPlayField::GetMaxObjectZ() const {
    const std::vector<CGameObject*> objects = GetObjects();
    if (objects.empty())
        return -1.0f;
    // Starting from a real object keeps the result right when all z values lie below -1: for -5
    // and -3 it is -3.
    float best = objects.front()->GetScrZ();
    for (const CGameObject* object : objects)
        best = std::max(best, object->GetScrZ());
    return best;
}

// The names form a set, not a count: however often a name was ignored, one call of
// DoNotIgnoreOnTestPoint makes it pickable again. The name need not belong to an existing object.
void CPlayField::IgnoreOnTestPoint(const std::string& name) { ignoredNames_.insert(name); }
void CPlayField::DoNotIgnoreOnTestPoint(const std::string& name) { ignoredNames_.erase(name); }
bool CPlayField::IsIgnoredOnTestPoint(const std::string& name) const { return ignoredNames_.count(name) != 0; }

void CPlayField::IgnoreTaskObjectsOnTestPoint(const CTask& task) {
    for (const std::string& name : task.GetObjectsToFind())
        ignoredNames_.insert(name);
}

void CPlayField::DoNotIgnoreTaskObjectsOnTestPoint(const CTask& task) {
    for (const std::string& name : task.GetObjectsToFind())
        ignoredNames_.erase(name);
}

void CPlayField::ShowWrongObjectEffect() {}

void CPlayField::OnObjectFound(CGameObject* object) {
    if (!object)
        throw std::runtime_error("OnObjectFound: no object given (nil)");
    // Either script call below may delete the object, so its token is tested after both. The level
    // is looked up only after them, because they may close it as well.
    const std::weak_ptr<void> life = object->GetLifeToken();
    const luabind::object level = LevelScript();
    CallLevel(level, "OnObjectMouseLeave", object);
    if (life.expired())
        return;
    CallLevel(level, "OnObjectFound", object);
    CLevelScreen* owner = GetLevelScreen();
    if (life.expired() || !owner)
        return;
    StartFoundObjectFlight(*owner, *object);
}

bool CPlayField::IsBusy(CScriptedGameScreen* screen) {
    return screen && screen->IsActive() && screen->GetObjectUnderMouse() != nullptr;
}

void CPlayField::UpdateObjectUnderMouse() {
    const std::weak_ptr<void> life = GetLifeToken();
    const pgeVector cursor = GetGUIPointer();
    // The script gets the previous position and the new one. The previous one is stored at the end
    // of this method, so the first call reports a move from (0, 0).
    CallLevel(LevelScript(), "OnMouseMove", pgeVector(lastMouseX_, lastMouseY_), cursor);
    if (life.expired())
        return;

    // Read after OnMouseMove, because that script may have deleted the object; old is then null
    // and no leave is sent.
    CGameObject* old = GetObjectUnderMouse();
    CGameObject* now = nullptr;
    CLevelScreen* level = GetLevelScreen();
    CScriptedGameScreen* inventory = level ? level->GetInventory() : nullptr;
    bool blocked = false;
    // A busy panel or cutscene always hides the scene from the mouse. A busy inventory does so
    // when no tool is selected or when the cursor is on the selected tool's own object: with tool
    // "key", an inventory object "key" blocks picking, while "lamp" lets it through to the scene.
    if (level && (IsBusy(level->GetPanel()) || IsBusy(level->GetCutscene())))
        blocked = true;
    else if (IsBusy(inventory))
        blocked = tool_.empty() || inventory->GetObjectUnderMouse()->GetName() == tool_;
    if (!blocked) {
        CollectObjects(pickList_);
        now = FindObjectUnderCursor(pickList_, ignoredNames_, cursor.x, cursor.y);
    }
    // Stored before the scripts run, so a leave or enter handler that asks for the object under
    // the mouse gets the new one. When picking is blocked this is null, and the old object gets
    // its leave.
    objectUnderMouse_ = EntityRef<CGameObject>(now);

    if (old != now) {
        const luabind::object script = LevelScript();
        if (old) {
            // The line is made first: the script may delete the object.
            const std::string line = "OnObjectMouseLeave: " + old->GetName() + " z = " + ScreenZText(old->GetScrZ());
            CallLevel(script, "OnObjectMouseLeave", old);
            if (trackObjectUnderMouse)
                PrintConsoleLine(line);
        }
        if (life.expired())
            return;
        // The leave handler may have deleted the new object or cleared it through DeleteObject;
        // the enter call is then dropped.
        if (now && Live(objectUnderMouse_) == now) {
            CallLevel(script, "OnObjectMouseEnter", now);
            if (trackObjectUnderMouse)
                PrintConsoleLine("Obj under mouse: " + now->GetName() + " z = " + ScreenZText(now->GetScrZ()));
        }
        if (life.expired())
            return;
    }
    lastMouseX_ = cursor.x;
    lastMouseY_ = cursor.y;
}

// A release goes to OnObjectMouseUp, even with a null object. A press on nothing calls OnToolApply
// without arguments. A press on an object calls OnObjectMouseDown when no tool is selected, or
// OnToolApply with the tool and the object otherwise. The pause test applies to OnObjectMouseDown
// alone.
void CPlayField::HandleMouseButton(int button, bool down) {
    const luabind::object script = LevelScript();
    CGameObject* object = GetObjectUnderMouse();
    if (!down) {
        CallLevel(script, "OnObjectMouseUp", object, button);
        return;
    }
    if (!object) {
        CallLevel(script, "OnToolApply");
        return;
    }
    // The object is not null here, so a missing hint target cannot match by accident.
    if (object == GetHintTarget())
        if (Hint* hint = GetHint())
            hint->FadeOut();
    if (tool_.empty()) {
        if (!IsPaused())
            CallLevel(script, "OnObjectMouseDown", object, button);
    } else {
        CallLevel(script, "OnToolApply", tool_, object);
    }
}

void CPlayField::Update(float dt) {
    const std::weak_ptr<void> life = GetLifeToken();
    UpdateObjectUnderMouse();
    if (life.expired())
        return;
    CallLevel(LevelScript(), "OnUpdateCursorOverObject", GetObjectUnderMouse());
    if (life.expired())
        return;
    CallLevel(LevelScript(), "OnUpdate", dt);
    PGE* pge = pgeInstance();
    for (const int button : {1, 2}) {
        // Press comes before release, so when both are reported in one frame the script hears them
        // in that order.
        for (const bool down : {true, false}) {
            // Tested on each pass, since the handler of the previous event may have deleted the
            // play field.
            if (life.expired() || !pge)
                return;
            if (down ? pge->Input_KeyDown(button) : pge->Input_KeyUp(button))
                HandleMouseButton(button, down);
        }
    }
    if (!life.expired())
        timer_.Update(dt);
}

void CPlayField::SetTrackObjectUnderMouse(bool on) { trackObjectUnderMouse = on; }
bool CPlayField::GetTrackObjectUnderMouse() { return trackObjectUnderMouse; }

} // namespace PelorinEngine
