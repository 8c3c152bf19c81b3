#pragma once
// A game screen driven by a script object: the constructor runs a script file and asks the
// global function named after the screen's class for the object; from then on every frame,
// the mouse, the object under it, focus changes and button and list-box events go to that
// object's methods. A missing or failing method is reported and the frame goes on.

#include "EntityManager/EntityRef.h"
#include "game/GameScreen.h"
#include "platform/pgeVector.h"

#include <luabind/object.hpp>

#include <set>
#include <string>

namespace PelorinEngine {

class CScriptedGameScreen : public CGameScreen {
public:
    // Queues itself with the current entity manager, runs the script file and calls
    // screenClassName(screenClassName, screen) for the script object. When that call fails
    // the object stays nil: every later method call is then a reported error, and the screen
    // still fades and picks.
    CScriptedGameScreen(const std::string& scriptFileName, const std::string& screenClassName);
    // The script object's OnBeforeDestroy, then the object is let go and collected.
    ~CScriptedGameScreen() override;

    // The fade and the timer, then OnUpdate, OnMouseMove, the enter and leave of objects under
    // the cursor and the left button's down and up on the object under it.
    void Update(float dt) override;
    // The screen itself draws nothing.
    void Render() override;
    void OnGainFocus() override;
    void OnLostFocus() override;
    void ButtonPress(const std::string& buttonName) override;

    void OnButtonPress(const std::string& name) override;
    void OnButtonDepress(const std::string& name) override;
    void OnButtonMouseEnter(const std::string& name) override;
    void OnButtonMouseLeave(const std::string& name) override;
    void OnListboxClicked(const std::string& listboxName, const std::string& value) override;

    // The object the last update picked; null when none or when it was deleted since.
    CGameObject* GetObjectUnderMouse() const;
    // Objects of an ignored name are never picked on this screen.
    void IgnoreOnTestPoint(const std::string& name);
    void DoNotIgnoreOnTestPoint(const std::string& name);

    const std::string& GetScriptFileName() const { return scriptFileName_; }
    const std::string& GetScreenClassName() const { return screenClassName_; }
    const luabind::object& GetAssociatedLuaObject() const { return scriptObject_; }

private:
    // object:method(args...) on the script object, reported and ignored on error.
    template <typename... Args>
    void CallScript(const std::string& method, const Args&... args);

    std::string scriptFileName_;
    std::string screenClassName_;
    // Always a valid reference: nil when the script gave no object.
    luabind::object scriptObject_;
    EntityRef<CGameObject> objectUnderMouse_;
    pgeVector lastMouse_{0.0f, 0.0f};
    std::set<std::string> ignoredNames_;
};

// What a class function returned, when it is a script object (a table or a bound object);
// otherwise nil, and anything but nil is reported as a script error naming the function
// ("the level function Library", for instance).
luabind::object ScriptObjectOrNil(const luabind::object& result, const std::string& function);

} // namespace PelorinEngine
