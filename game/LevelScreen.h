#pragma once
// The hidden-object level: a game screen with three scripted sub-screens (inventory, task
// panel, cut-scene layer) and the play field as children, the level's tasks, the objects
// flying to the panel and the level's script object, whose methods the play field and the
// flight call. Scripts start one with "load_level".

#include "EntityManager/EntityRef.h"
#include "game/GameScreen.h"
#include "game/Task.h"

#include <luabind/object.hpp>

#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace PelorinEngine {

class CGameObject;
class CPlayField;
class CScriptedGameScreen;

class CLevelScreen : public CGameScreen {
public:
    // Builds the sub-screens and the play field, runs the level's script file, asks the global
    // function named levelName for the level's script object, lets the panel fill its task
    // list and saves the players. Queued with the entity manager, which owns it.
    CLevelScreen(const std::string& levelName, const std::string& levelScriptFile);
    // "OnDestroy" on the level's script object.
    ~CLevelScreen() override;

    void Update(float dt) override;
    void Render() override;
    // The play field, the sub-screens and the flying objects stop and go with the level's
    // focus, and the level's timer with them.
    void OnGainFocus() override;
    void OnLostFocus() override;
    void ButtonPress(const std::string& name) override;
    void OnButtonPress(const std::string& name) override;
    void OnButtonDepress(const std::string& name) override;
    void OnButtonMouseEnter(const std::string& name) override;
    void OnButtonMouseLeave(const std::string& name) override;
    void OnListboxClicked(const std::string& listboxName, const std::string& value) override;
    // Destroys the level with everything below it and the objects in flight, which are not.
    virtual void DestroySelf();

    // A copy of the task joins the list; its object names now map to it, replacing the
    // mapping of an earlier task that named them.
    void AddTask(const CTask& task);
    bool IsTaskObject(const std::string& name) const;
    // The task the object name belongs to, or null.
    CTask* GetTask(const std::string& name);
    bool HasTask(const std::string& singularKey) const;
    // Whether some task still has an object to find.
    bool HasTaskObjects() const;
    int GetNTasks() const { return static_cast<int>(tasks_.size()); }
    // Entries never move: the name map points into the list.
    std::list<CTask>& GetTasks() { return tasks_; }

    // Null once the sub-screen or play field is gone.
    CScriptedGameScreen* GetPanel() const;
    CScriptedGameScreen* GetInventory() const;
    CScriptedGameScreen* GetCutscene() const;
    CPlayField* GetPlayField() const;
    // Nil until the constructor has built it, or when building it failed.
    const luabind::object& GetScriptObject() const { return scriptObject_; }
    // Why the built level has no script object (its script did not define the level function,
    // or the function gave none); empty
    // while it has one or is still being built. Its guarded calls are then skipped: the
    // failure was reported where it happened, and "OnLoaded" fails naming the level.
    const std::string& GetScriptObjectMissing() const { return scriptObjectMissing_; }

    // The objects between the start of their flight and their arrival, still alive.
    std::vector<CGameObject*> GetFlyingObjects() const;
    bool IsFlying(const CGameObject* object) const;
    void AddFlyingObject(CGameObject* object);
    void RemoveFlyingObject(const CGameObject* object);

private:
    static CScriptedGameScreen* Live(const EntityRef<CScriptedGameScreen>& ref);
    void DropDeletedFlyingObjects() const;

    EntityRef<CPlayField> playField_;
    EntityRef<CScriptedGameScreen> panel_;
    EntityRef<CScriptedGameScreen> inventory_;
    EntityRef<CScriptedGameScreen> cutscene_;
    std::list<CTask> tasks_;
    std::map<std::string, CTask*> taskObjects_;
    mutable std::vector<EntityRef<CGameObject>> flyingObjects_;
    luabind::object scriptObject_;
    std::string scriptObjectMissing_;
};

// Calls object:name(args...) and returns its first result; a script error is thrown as
// ScriptError carrying the script's error value, unreported, so that a bound function hands
// it on unchanged to the script that called it.
luabind::object CallMethodOrThrow(const luabind::object& object, const std::string& name,
                                  std::initializer_list<luabind::object> args);

// The global "load_level": a new level made the game's current screen, then its "OnLoaded".
// An error of "OnLoaded" is thrown as CallMethodOrThrow throws it; a level without a script
// object throws an error naming the level and why it has none.
CLevelScreen* LoadLevel(const std::string& levelName, const std::string& levelScriptFile);

} // namespace PelorinEngine
