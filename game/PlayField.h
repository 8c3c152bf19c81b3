#pragma once
// The scene of a hidden-object level: it holds the level's game objects by name, finds the
// object under the cursor every frame and turns the mouse into calls of the level's script
// object. It also selects tools, starts the flight of found objects and runs the level's two
// hint sparkles. Scripts reach it through the global "play_field".
//
// The play field sits at (0, 0) with scale 1 under its level: the flight takes an object's
// screen position as its local one when it detaches it, and back again when it arrives.
//
// The tools are in PlayFieldTools.cpp, the hints in PlayFieldHints.cpp.

#include "EntityManager/Entity.h"
#include "EntityManager/EntityRef.h"
#include "EntityManager/Timer.h"
#include "script/ScriptManager.h"

#include <luabind/object.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct pgeVector;

namespace PelorinEngine {

class CAnimation;
class CGameObject;
class CLevelScreen;
class CScriptedGameScreen;
class CTask;
class Hint;

class CPlayField : public CEntity {
public:
    // Queues itself with the current entity manager (which owns it from here: make it with new
    // and keep a plain pointer or a handle), sets the script global "play_field" and makes the
    // two hint sparkles. A null owner is allowed: then nobody hears of the mouse.
    explicit CPlayField(CLevelScreen* owner);
    // Saves the players; clears "play_field" when it still names this play field.
    ~CPlayField() override;

    void Update(float dt) override;
    void Render() override;
    // Pause and resume the play field and every video and sound entity below it, at any depth.
    void Stop() override;
    void Go() override;
    void OnGainFocus() override;
    void OnLostFocus() override;
    virtual void HandleMouseButton(int button, bool down);

    // An existing name gives a Warning and the existing object; the animation is then unused.
    // The angle is given in degrees.
    CGameObject* CreateObject(const std::string& name, std::shared_ptr<CAnimation> animation, float x, float y,
                              float z, float angleDegrees, float scaleX, float scaleY);
    bool HasObject(const std::string& name) const;
    // Null, after an Info entry, for a name that no object of the play field bears.
    CGameObject* GetObject(const std::string& name) const;
    // An unknown name does nothing. The object under the mouse hears "OnObjectMouseLeave" first.
    void DeleteObject(const std::string& name);
    // The live objects, in order of creation.
    std::vector<CGameObject*> GetObjects() const;
    // The same into a list the caller keeps, so that picking every frame allocates nothing.
    void CollectObjects(std::vector<CGameObject*>& live) const;

    CGameObject* FindObjectByPos(const pgeVector& point) const;
    // The greatest screen z among the objects; -1 without objects.
    float GetMaxObjectZ() const;

    // Null once the level is gone.
    CLevelScreen* GetLevelScreen() const;
    const std::string& GetTool() const { return tool_; }
    Timer& GetTimer() { return timer_; }
    CGameObject* GetObjectUnderMouse() const;
    CGameObject* GetHintTarget() const;
    Hint* GetHint() const;
    Hint* GetAdditionalHint() const;

    void IgnoreOnTestPoint(const std::string& name);
    void DoNotIgnoreOnTestPoint(const std::string& name);
    bool IsIgnoredOnTestPoint(const std::string& name) const;
    // Every name the task still has to find.
    void IgnoreTaskObjectsOnTestPoint(const CTask& task);
    void DoNotIgnoreTaskObjectsOnTestPoint(const CTask& task);
    void ShowWrongObjectEffect();

    // Selects the tool (empty: none). The inventory script names the tool's object; when it
    // names none, the name is stored and "OnSetTool" raised all the same, with a Warning.
    void SetTool(const std::string& name);
    // Hands the tool to the inventory and tells the level; before the level's script object
    // exists, the level hears of it at the play field's next update.
    void OnToolFound(const std::string& name, const luabind::object& object, const luabind::object& secondObject);
    // Tells the level script and starts the object's flight to the panel. Errors of the
    // level script during the flight's start are thrown (see StartFoundObjectFlight).
    void OnObjectFound(CGameObject* object);

    void PlayHint(CGameObject* object);
    void PlayHint(float x, float y, float z, float layer);
    void PlayAdditionalHint(CGameObject* object);
    void PlayAdditionalHint(float x, float y, float z, float layer);
    // Chooses a task object to show and starts the main hint on it; false when there is none.
    bool ShowHintOnTaskObject();

    void UpdateObjectUnderMouse();

    // Console lines for every change of the object under the mouse, for all play fields.
    static void SetTrackObjectUnderMouse(bool on);
    static bool GetTrackObjectUnderMouse();

private:
    struct ObjectEntry {
        std::string name;
        EntityRef<CGameObject> object;
    };

    // The level's script object, or nil.
    luabind::object LevelScript() const;
    // script:method(args...) on the level's object, unless the level was built without one.
    template <typename... Args>
    void CallLevel(const luabind::object& script, const std::string& method, const Args&... args) const;
    // Whether the level was built without its script object: said once when the level was
    // built and when it was loaded, not again on every call.
    bool LevelScriptMissing() const;
    luabind::object InventoryScript() const;
    // The inventory's "GetToolObject" answer as a game object, or null.
    CGameObject* GetToolObject(const std::string& name) const;
    // Whether the sub-screen is running and shows something under the cursor.
    static bool IsBusy(CScriptedGameScreen* screen);
    // Forgets objects that were deleted elsewhere (a script's Destroy, the flight's end).
    void DropDeletedObjects() const;
    static CGameObject* Live(const EntityRef<CGameObject>& ref);
    void PauseMedia(CEntity& entity, bool pause);
    void StartHint(Hint* hint, CGameObject* object);
    void StartHint(Hint* hint, float x, float y, float z, float layer);

    mutable std::vector<ObjectEntry> objects_;
    // The objects picking looks at this frame; kept for its capacity.
    std::vector<CGameObject*> pickList_;
    mutable std::map<std::string, EntityRef<CGameObject>> objectsByName_;
    EntityRef<CLevelScreen> owner_;
    EntityRef<CGameObject> objectUnderMouse_;
    float lastMouseX_ = 0.0f, lastMouseY_ = 0.0f;
    std::string tool_;
    EntityRef<Hint> hint_;
    EntityRef<Hint> additionalHint_;
    EntityRef<CGameObject> hintTarget_;
    std::set<std::string> ignoredNames_;
    Timer timer_;
};

template <typename... Args>
void CPlayField::CallLevel(const luabind::object& script, const std::string& method, const Args&... args) const {
    if (LevelScriptMissing())
        return;
    GetScriptManager().CallMethod(script, method, args...);
}

} // namespace PelorinEngine
