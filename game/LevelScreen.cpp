/*
 * Builds and runs one level. The constructor creates the sub-screens and the play field, then runs
 * the level script, whose level function supplies the script object that later calls go to.
 * LoadLevel creates the level, makes it the controller's current screen and only then calls
 * OnLoaded. Child screens and flying objects are held as EntityRef handles and checked for expiry,
 * because a script call can end them or the level itself. Tasks are stored in a list, and a map
 * from object names points into it.
 */
#include "game/LevelScreen.h"

#include "EntityManager/ScreenController.h"
#include "game/GameObject.h"
#include "game/PlayField.h"
#include "game/ScriptedGameScreen.h"
#include "profiles/PlayerProfilesManager.h"
#include "script/ScriptClock.h"
#include "script/ScriptError.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <algorithm>
#include <stdexcept>

namespace PelorinEngine {
namespace {

const char kInventoryScript[] = "Data/Scripts/Screens/InventoryScr.lua";
const char kPanelScript[] = "Data/Scripts/Screens/PanelScr.lua";
const char kCutsceneScript[] = "Data/Scripts/Screens/CutsceneScr.lua";

// Arguments: the object, the method name, the method's arguments. Plain Lua API only: an
// error raised here unwinds no C++ frame.
int CallMethodBody(lua_State* L) {
    // The stack holds the object at 1, the name at 2 and the arguments from 3 on; top is kept
    // because the pushes below move the real top.
    const int top = lua_gettop(L);
    if (lua_isnil(L, 1))
        return luaL_error(L, "no script object to call %s on", lua_tostring(L, 2));
    lua_pushvalue(L, 2);
    // Not a raw read: methods that the object gets through a metatable must be found too. Such a
    // lookup can itself raise an error, which is one more reason to run it under lua_pcall.
    lua_gettable(L, 1);
    if (!lua_isfunction(L, -1))
        return luaL_error(L, "the script object has no method %s", lua_tostring(L, 2));
    lua_pushvalue(L, 1);
    for (int i = 3; i <= top; ++i)
        lua_pushvalue(L, i);
    // The name is not passed on but the object is, as self: with two arguments top is 4 and three
    // values go into the call.
    lua_call(L, top - 1, 1);
    return 1;
}

// Nothing here deletes the screen. It becomes a child of the level, and the constructor keeps only
// an EntityRef to it.
CScriptedGameScreen* MakeSubScreen(CLevelScreen& level, const char* script, const char* className) {
    auto* screen = new CScriptedGameScreen(script, className);
    screen->AttachTo(&level);
    return screen;
}

} // namespace

luabind::object CallMethodOrThrow(const luabind::object& object, const std::string& name,
                                  std::initializer_list<luabind::object> args) {
    lua_State* L = GetScriptManager().GetState();
    // The stack is set back to this height on success and on failure alike, so callers find it as
    // they left it.
    const int top = lua_gettop(L);
    // An invalid object or argument is pushed as nil below to keep the positions CallMethodBody
    // counts on; for the object itself, the body then raises a readable error.
    lua_pushcfunction(L, &CallMethodBody);
    if (object.is_valid())
        object.push(L);
    else
        lua_pushnil(L);
    lua_pushlstring(L, name.data(), name.size());
    for (const luabind::object& arg : args) {
        if (arg.is_valid())
            arg.push(L);
        else
            lua_pushnil(L);
    }
    const ScriptClock::Scope timed;
    // The 2 stands for the object and the name; the function itself is not counted. A call without
    // arguments passes 2.
    if (lua_pcall(L, static_cast<int>(args.size()) + 2, 1, 0) != 0) {
        // Built while the error value is still on the stack; lua_settop would drop it.
        ScriptError error(L);
        lua_settop(L, top);
        throw error;
    }
    // The luabind object takes its own reference to the value, so the stack can be cleared
    // afterwards.
    luabind::object result(luabind::from_stack(L, -1));
    lua_settop(L, top);
    return result;
}

CLevelScreen::CLevelScreen(const std::string& levelName, const std::string& levelScriptFile)
    : CGameScreen(levelName) {
    // The children are made before the level script runs, so they exist by the time its code
    // executes.
    inventory_ = EntityRef<CScriptedGameScreen>(MakeSubScreen(*this, kInventoryScript, "CInventory"));
    panel_ = EntityRef<CScriptedGameScreen>(MakeSubScreen(*this, kPanelScript, "CPanel"));
    cutscene_ = EntityRef<CScriptedGameScreen>(MakeSubScreen(*this, kCutsceneScript, "CCutscene"));
    auto* field = new CPlayField(this);
    field->SetName(levelScriptFile);
    field->AttachTo(this);
    playField_ = EntityRef<CPlayField>(field);

    CScriptManager& scripts = GetScriptManager();
    scripts.DoFile(levelScriptFile);
    // A script that failed before defining the level function has said so, naming its file;
    // calling the missing function would only add an error about a nil value.
    lua_State* L = scripts.GetState();
    // Raw access, so that asking for an undefined name cannot set off a metamethod on the globals
    // table.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(L, levelName.data(), levelName.size());
    lua_rawget(L, -2);
    const bool defined = !lua_isnil(L, -1);
    lua_pop(L, 2);
    if (defined) {
        const luabind::object built = ScriptObjectOrNil(scripts.CallFunctionForResult(levelName, levelName),
                                                        "the level function " + levelName);
        if (luabind::type(built) != LUA_TNIL)
            scriptObject_ = built;
    }
    // This text also serves as a flag: the destructor, ButtonPress and LoadLevel take an empty
    // string to mean that there is a script object to call.
    if (!scriptObject_.is_valid() || luabind::type(scriptObject_) == LUA_TNIL)
        scriptObjectMissing_ = defined ? "the level function " + levelName + " gave none"
                                       : "its script " + levelScriptFile + " did not define the level function " +
                                             levelName;
    // Asked after the level function, which may have added tasks by now. The panel is looked up
    // afresh because a script may have ended it.
    if (CScriptedGameScreen* panel = GetPanel())
        scripts.CallMethod(panel->GetAssociatedLuaObject(), "FillTaskList");
    GetPlayerProfilesManager().SavePlayers();
}

CLevelScreen::~CLevelScreen() {
    if (scriptObjectMissing_.empty())
        GetScriptManager().CallMethod(scriptObject_, "OnDestroy");
    scriptObject_ = luabind::object();
}

void CLevelScreen::Update(float dt) { CScreenEx::Update(dt); }
void CLevelScreen::Render() {}

// The pointer is good only until the next call that can run a script; look it up again after one.
CScriptedGameScreen* CLevelScreen::Live(const EntityRef<CScriptedGameScreen>& ref) {
    return ref.Expired() ? nullptr : ref.Get();
}

CScriptedGameScreen* CLevelScreen::GetPanel() const { return Live(panel_); }
CScriptedGameScreen* CLevelScreen::GetInventory() const { return Live(inventory_); }
CScriptedGameScreen* CLevelScreen::GetCutscene() const { return Live(cutscene_); }
CPlayField* CLevelScreen::GetPlayField() const { return playField_.Expired() ? nullptr : playField_.Get(); }

// Mirrors OnLostFocus: here the base class and the timer come first and the children after, there
// the children stop first and the base class comes last.
void CLevelScreen::OnGainFocus() {
    CScreenEntity::OnGainFocus();
    SetTimerStopped(false);
    if (CPlayField* field = GetPlayField())
        field->Go();
    for (CScriptedGameScreen* screen : {GetPanel(), GetInventory(), GetCutscene()})
        if (screen)
            screen->Go();
    for (CGameObject* object : GetFlyingObjects())
        object->Go();
}

void CLevelScreen::OnLostFocus() {
    // Taken before any script can run. The weak pointer does not keep the level alive, and once it
    // has expired no member may be touched, not even the handles the loop points to.
    const std::weak_ptr<void> life = GetLifeToken();
    if (CPlayField* field = GetPlayField())
        field->Stop();
    for (const EntityRef<CScriptedGameScreen>* ref : {&panel_, &inventory_, &cutscene_}) {
        // Each screen's script may end the level or another sub-screen.
        if (life.expired())
            return;
        if (CScriptedGameScreen* screen = Live(*ref)) {
            screen->OnLostFocus();
            // Looked up again, since OnLostFocus may have ended this very screen.
            if (CScriptedGameScreen* still = Live(*ref))
                still->Stop();
        }
    }
    // The check in the loop runs before each screen, so the last screen's script needs this one.
    if (life.expired())
        return;
    for (CGameObject* object : GetFlyingObjects())
        object->Stop();
    SetTimerStopped(true);
    CScreenEntity::OnLostFocus();
}

void CLevelScreen::ButtonPress(const std::string& name) {
    if (scriptObjectMissing_.empty())
        GetScriptManager().CallMethod(scriptObject_, "OnButtonPress", name);
}

void CLevelScreen::OnButtonPress(const std::string& name) { ButtonPress(name); }
void CLevelScreen::OnButtonDepress(const std::string&) {}
void CLevelScreen::OnButtonMouseEnter(const std::string&) {}
void CLevelScreen::OnButtonMouseLeave(const std::string&) {}
void CLevelScreen::OnListboxClicked(const std::string&, const std::string&) {}

// Members are still read after Destroy, so this relies on Destroy not freeing the level on the
// spot.
void CLevelScreen::DestroySelf() {
    Destroy();
    if (CPlayField* field = GetPlayField())
        for (CGameObject* object : field->GetObjects())
            object->ResetParticleSystem();
    // Detached for their flight, the flying objects are not below the level.
    for (CGameObject* object : GetFlyingObjects()) {
        object->ResetParticleSystem();
        object->Destroy();
    }
}

void CLevelScreen::AddTask(const CTask& task) {
    tasks_.push_back(task);
    // The address of the stored copy, not of the parameter, which may be gone after the call. A
    // task that names "cup" and "mug" gets two map entries for this one address.
    CTask* added = &tasks_.back();
    for (const std::string& name : added->GetObjectsToFind())
        taskObjects_[name] = added;
}

// Names are never erased from the map, so one still counts after its object has been found.
bool CLevelScreen::IsTaskObject(const std::string& name) const { return taskObjects_.count(name) != 0; }

CTask* CLevelScreen::GetTask(const std::string& name) {
    const auto at = taskObjects_.find(name);
    return at == taskObjects_.end() ? nullptr : at->second;
}

// Compares the task's singular text, while GetTask goes by object name; the two keys are not
// interchangeable.
bool CLevelScreen::HasTask(const std::string& singularKey) const {
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [&singularKey](const CTask& task) { return task.GetTextSingular() == singularKey; });
}

bool CLevelScreen::HasTaskObjects() const {
    return std::any_of(tasks_.begin(), tasks_.end(), [](const CTask& task) { return task.GetNumberOfObjects() > 0; });
}

void CLevelScreen::DropDeletedFlyingObjects() const {
    flyingObjects_.erase(std::remove_if(flyingObjects_.begin(), flyingObjects_.end(),
                                        [](const EntityRef<CGameObject>& ref) { return ref.Expired(); }),
                         flyingObjects_.end());
}

// Returns a separate vector, so callers can loop over it while flights are added or removed.
// Purging first means Get is asked only of live handles.
std::vector<CGameObject*> CLevelScreen::GetFlyingObjects() const {
    DropDeletedFlyingObjects();
    std::vector<CGameObject*> live;
    for (const EntityRef<CGameObject>& ref : flyingObjects_)
        live.push_back(ref.Get());
    return live;
}

bool CLevelScreen::IsFlying(const CGameObject* object) const {
    const std::vector<CGameObject*> live = GetFlyingObjects();
    return object && std::find(live.begin(), live.end(), object) != live.end();
}

// Null and objects already in flight are ignored, so the list holds no duplicates. IsFlying purges
// dead entries first, so a new object at a reused address is not taken for an old one.
void CLevelScreen::AddFlyingObject(CGameObject* object) {
    if (object && !IsFlying(object))
        flyingObjects_.emplace_back(object);
}

void CLevelScreen::RemoveFlyingObject(const CGameObject* object) {
    DropDeletedFlyingObjects();
    flyingObjects_.erase(std::remove_if(flyingObjects_.begin(), flyingObjects_.end(),
                                        [object](const EntityRef<CGameObject>& ref) { return ref.Get() == object; }),
                         flyingObjects_.end());
}

CLevelScreen* LoadLevel(const std::string& levelName, const std::string& levelScriptFile) {
    auto* level = new CLevelScreen(levelName, levelScriptFile);
    // Taken before any further script runs, so that it can tell whether the level outlived the
    // calls below.
    const EntityRef<CLevelScreen> ref(level);
    // The game manager publishes itself to the scripts; it lives above this library.
    lua_State* L = GetScriptManager().GetState();
    CScreenController* controller = nullptr;
    const luabind::object gm = luabind::globals(L)["GM"];
    if (luabind::type(gm) == LUA_TUSERDATA) {
        try {
            controller = luabind::object_cast<CScreenController*>(gm);
        } catch (const std::exception&) {
            // Not the game manager: no controller.
        }
    }
    if (!controller)
        throw std::runtime_error("load_level: there is no game manager (GM) to make the level current");
    controller->SetCurrentScreen(level);
    // Making the level current can run scripts that end it, so the raw pointer is not used before
    // this check.
    if (ref.Expired())
        return nullptr;
    if (!level->GetScriptObjectMissing().empty())
        throw std::runtime_error("level " + levelName + " has no script object to call OnLoaded on: " +
                                 level->GetScriptObjectMissing());
    CallMethodOrThrow(level->GetScriptObject(), "OnLoaded", {});
    // OnLoaded can end the level as well.
    return ref.Expired() ? nullptr : level;
}

} // namespace PelorinEngine
