// Scripted screens on an entity manager driven with steps exact in binary: what the delegate
// hears and when, the screen's timer, the scripts' handles, the button reports, and screens
// that go away inside their own callbacks.
#include "EntityManager/EntityTestSupport.h"
#include "script/ScriptTestSupport.h"

#include "EntityManager/Entity/GUI/GUIControl.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/ScreenController.h"
#include "EntityManager/ScreenExDelegate.h"
#include "game/ScreenEx.h"
#include "script/ScriptErrorRepeats.h"

#include <luabind/luabind.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using PelorinEngine::CEntity;
using PelorinEngine::CScreenController;
using PelorinEngine::CScreenEx;
using PelorinEngine::EntityManager;
using PelorinEngine::IScreenEx;
using Strings = std::vector<std::string>;

namespace {

// Writes down what it hears; a hook may act on it before it returns.
class RecordingDelegate : public PelorinEngine::CScreenExDelegate {
public:
    void OnScreenFinished(IScreenEx* screen) override {
        calls.push_back("finished " + screen->GetScreenEntity().GetName());
        if (onFinished)
            onFinished();
    }
    void OnScreenDestroyed(IScreenEx* screen) override {
        calls.push_back("destroyed " + screen->GetScreenEntity().GetName());
    }

    Strings calls;
    std::function<void()> onFinished;
};

// Records its hooks, so the test sees which of them a path runs.
class HookedScreen : public CScreenEx {
public:
    HookedScreen(const std::string& name, Strings& calls) : CScreenEx(name), calls_(calls) {}
    void OnFinish() override { calls_.push_back("hook OnFinish"); }
    void OnShow() override {
        calls_.push_back("hook OnShow");
        if (onShow)
            onShow();
    }

    std::function<void()> onShow;

private:
    Strings& calls_;
};

class ScreenExTest : public scripttest::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The first reported error makes the console, which calls this.
        Scripts().DoString("function RegisterConsoleCommands() end");
        PelorinEngine::SetScriptGlobal("SC", static_cast<CScreenController*>(controller.get()));
        PelorinEngine::SetGUIPointerSource([this] { return pointer; });
    }
    void TearDown() override {
        Scripts().DoString("SC = nil scr = nil other = nil b = nil t = nil collectgarbage()");
        PelorinEngine::SetGUIPointerSource(nullptr);
        // As the application does: the links are cut before the entities go.
        controller->DetachScreens();
        manager.reset();
        ScriptTest::TearDown();
    }

    // A screen the manager has adopted, so that it updates from the next frame on.
    CScreenEx* Adopted(CScreenEx* screen) {
        manager->Update(0.0f);
        return screen;
    }

    void Run(int frames, float dt = 0.125f) {
        for (int i = 0; i < frames; ++i)
            manager->Update(dt);
    }

    // Runs code that must not fail.
    void Lua(const std::string& code) {
        const std::size_t before = Errors().size();
        Scripts().DoString(code);
        ASSERT_EQ(Errors().size(), before) << Errors().back();
    }

    // The global, or -1 when it is no number.
    int Number(const char* name) const {
        const luabind::object value = Global(name);
        return luabind::type(value) == LUA_TNUMBER ? luabind::object_cast<int>(value) : -1;
    }

    std::string Text(const char* name) const {
        const luabind::object value = Global(name);
        return luabind::type(value) == LUA_TSTRING ? luabind::object_cast<std::string>(value) : "(none)";
    }

    CScreenEx* ScreenGlobal(const char* name) const { return luabind::object_cast<CScreenEx*>(Global(name)); }

    std::vector<std::string> LuaErrors() const {
        std::vector<std::string> out;
        for (const std::string& e : Errors())
            if (scripttest::StartsWith(e, "Error: Lua error: "))
                out.push_back(e);
        return out;
    }

    pgeVector pointer{500.0f, 500.0f};
    std::unique_ptr<EntityManager> manager = std::make_unique<EntityManager>();
    std::unique_ptr<CScreenController> controller = std::make_unique<CScreenController>();
};

// ---------------------------------------------------------------- the delegate

TEST_F(ScreenExTest, TheDelegateHearsTheFinishOnceAndTheDestructionLast) {
    Strings calls;
    RecordingDelegate delegate;
    const struct Case {
        const char* name;
        std::function<void(CScreenEx&)> act;
        Strings beforeDeletion;
        Strings all;
    } cases[] = {
        {"finished twice", [](CScreenEx& s) { s.Finish(); s.Finish(); },
         {"hook OnFinish", "finished A"}, {"hook OnFinish", "finished A", "destroyed A"}},
        // The destructor finishes with the screen's own hook: a derived one no longer applies.
        {"never finished", [](CScreenEx&) {}, {}, {"finished A", "destroyed A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        delegate.calls.clear();
        CScreenEx* screen = Adopted(new HookedScreen("A", calls));
        screen->SetDelegate(&delegate);
        c.act(*screen);
        Strings heard = calls;
        heard.insert(heard.end(), delegate.calls.begin(), delegate.calls.end());
        EXPECT_EQ(heard, c.beforeDeletion);
        screen->Destroy();
        manager->Update(0.0f);
        heard = calls;
        heard.insert(heard.end(), delegate.calls.begin(), delegate.calls.end());
        EXPECT_EQ(heard, c.all);
    }

    // Without a delegate the screen finishes and goes quietly.
    calls.clear();
    CScreenEx* alone = Adopted(new HookedScreen("B", calls));
    alone->Finish();
    alone->Destroy();
    manager->Update(0.0f);
    EXPECT_EQ(calls, Strings{"hook OnFinish"});
}

// The finish is reported when the fade-out starts; the deletion when the fade has ended.
TEST_F(ScreenExTest, ScreenDestroyReportsTheFinishAtOnceAndTheDeletionAfterTheFade) {
    RecordingDelegate delegate;
    CScreenEx* screen = Adopted(new CScreenEx("A"));
    const std::weak_ptr<void> life = screen->GetLifeToken();
    screen->SetDelegate(&delegate);
    screen->SetFadeSpeedMultiplier(2.0f);
    screen->ScreenDestroy();
    EXPECT_EQ(delegate.calls, Strings{"finished A"});
    EXPECT_TRUE(screen->IsFinished());
    Run(3);
    EXPECT_EQ(screen->GetOpacity(), 0.25f);
    Run(1);
    EXPECT_TRUE(screen->IsDestroyed());
    EXPECT_EQ(delegate.calls, Strings{"finished A"});
    Run(1);
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(delegate.calls, (Strings{"finished A", "destroyed A"}));
}

// Made current from a script: the controller is the delegate, the screen holds the focus, and
// a destroyed current screen hands both back to the one before.
TEST_F(ScreenExTest, AScriptScreenMadeCurrentTakesTheFocusAndGivesItBack) {
    Lua(R"(
        scr = CreateScreen()
        other = CreateScreen()
        SC:SetCurrentScreen(scr)
        SC:SetCurrentScreen(other)
    )");
    CScreenEx* first = ScreenGlobal("scr");
    CScreenEx* second = ScreenGlobal("other");
    manager->Update(0.0f);
    EXPECT_EQ(first->GetDelegate(), controller.get());
    EXPECT_EQ(second->GetDelegate(), controller.get());
    EXPECT_FALSE(first->IsFocused());
    EXPECT_TRUE(second->IsFocused());
    EXPECT_EQ(manager->GetFocusStack(), std::vector<CEntity*>{second});

    Lua("other:ScreenDestroy() still = SC:GetCurrentScreen():IsDestroy()");
    EXPECT_TRUE(luabind::object_cast<bool>(Global("still"))) << "current until it is deleted";
    Run(9);
    EXPECT_EQ(controller->GetCurrentScreen(), first);
    EXPECT_TRUE(first->IsFocused());
    EXPECT_EQ(manager->GetFocusStack(), std::vector<CEntity*>{first});
    EXPECT_EQ(controller->GetHistory(), std::vector<IScreenEx*>{first});
}

// ---------------------------------------------------------------- the timer

// Half a second ahead on the screen's timer: a function (1 to runs) and code (10 to runs).
constexpr const char* kTimedScreen = R"(
    runs = 0
    function F() runs = runs + 1 end
    scr = CreateScreen()
    Timer('F', 0.5, scr:GetTimer())
    TimerDoString('runs = runs + 10', 0.5, scr:GetTimer())
)";

TEST_F(ScreenExTest, ActionsPendingWhenTheScreenIsDeletedNeverRun) {
    Lua(kTimedScreen);
    manager->Update(0.0f);
    Run(2);
    Lua("scr:Destroy()");
    Run(16);
    EXPECT_EQ(Number("runs"), 0);
    EXPECT_TRUE(Errors().empty());
}

// Both forms run once, on the first tick after the delay: the fifth tick of 0.125 for 0.5.
TEST_F(ScreenExTest, StoppedTimerWaitsWhileTheScreenStillFades) {
    Lua(kTimedScreen);
    Lua(R"(
        scr:SetOpacity(0)
        scr:SetFadeSpeedMultiplier(0.125)
        scr:ScreenShow()
    )");
    CScreenEx* screen = ScreenGlobal("scr");
    manager->Update(0.0f);
    Run(2);
    screen->SetTimerStopped(true);
    Run(80);
    EXPECT_EQ(Number("runs"), 0);
    EXPECT_EQ(screen->GetOpacity(), 1.0f) << "the fade went on";
    screen->SetTimerStopped(false);
    Run(2);
    EXPECT_EQ(Number("runs"), 0);
    Run(1);
    EXPECT_EQ(Number("runs"), 11);
    Run(8);
    EXPECT_EQ(Number("runs"), 11);
    EXPECT_TRUE(Errors().empty());
}

// ---------------------------------------------------------------- script handles

TEST_F(ScreenExTest, CreateScreenGivesAManagedScreenThatOutlivesTheScriptsHandle) {
    const std::size_t before = manager->GetPendingCount();
    Lua(R"(
        scr = CreateScreen()
        name = scr:GetName()
        kept = scr
        t = scr:GetTimer()
        scr = nil
        collectgarbage()
        collectgarbage()
    )");
    EXPECT_EQ(manager->GetPendingCount(), before + 1);
    EXPECT_EQ(Text("name"), "");
    manager->Update(0.0f);
    CScreenEx* screen = ScreenGlobal("kept");
    EXPECT_TRUE(screen->IsManagerOwned());
    Lua("kept:ScreenHide() fading = kept:IsDestroy() kept:SetFadeSpeedMultiplier(4)");
    EXPECT_TRUE(screen->IsHiding());
    EXPECT_EQ(screen->GetFadeSpeedMultiplier(), 4.0f);

    // Gone: the screen's handle and its timer's handle both answer with a script error.
    Lua("kept:Destroy()");
    manager->Update(0.0f);
    for (const char* call : {"kept:ScreenShow()", "TimerDoString('x = 1', 0, t)", "t:Clear()"}) {
        SCOPED_TRACE(call);
        // Each call's error whole, although they fail alike.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        const std::size_t errors = LuaErrors().size();
        Scripts().DoString(call);
        ASSERT_EQ(LuaErrors().size(), errors + 1) << testing::PrintToString(LuaErrors());
        EXPECT_TRUE(scripttest::Contains(LuaErrors().back(), "no longer exists")) << LuaErrors().back();
    }
    Scripts().DoString("kept = nil");
}

TEST_F(ScreenExTest, AttachElementTakesTheManagersEntitiesAndRefusesOthers) {
    Lua(R"(
        scr = CreateScreen()
        e = CreateAutoRegisterEntity()
        scr:AttachElement(e)
    )");
    EXPECT_EQ(luabind::object_cast<CEntity*>(Global("e"))->GetParent(), ScreenGlobal("scr"));

    // An entity some other owner holds stays with it; nil is no entity at all.
    CEntity foreign;
    PelorinEngine::SetScriptGlobal("foreign", &foreign);
    for (const char* call : {"scr:AttachElement(foreign)", "scr:AttachElement(nil)"}) {
        SCOPED_TRACE(call);
        const std::size_t errors = LuaErrors().size();
        Scripts().DoString(call);
        EXPECT_EQ(LuaErrors().size(), errors + 1);
    }
    EXPECT_EQ(foreign.GetParent(), nullptr);
    EXPECT_FALSE(foreign.IsManagerOwned());
    Scripts().DoString("foreign = nil e = nil");

    // From the engine side the screen takes a new element over.
    CScreenEx* screen = ScreenGlobal("scr");
    CEntity* element = screen->AttachElement(std::make_unique<CEntity>());
    EXPECT_TRUE(element->IsManagerOwned());
    EXPECT_EQ(element->GetParent(), screen);
}

// ---------------------------------------------------------------- button reports

constexpr const char* kButtonScreen = R"(
    trace = {}
    scr = CreateScreen()
    b = CreateButton('', '', '', 'bOk', scr)
    b:AttachTo(scr)
    b:SetRect(40, 40, 20, 20)
)";

TEST_F(ScreenExTest, ThePointerOnAButtonReachesTheScreensScriptFunctions) {
    Lua(R"(
        function ScreenButtonMouseEnter(name) table.insert(trace, 'enter ' .. name) end
        function ScreenButtonMouseLeave(name) table.insert(trace, 'leave ' .. name) end
    )");
    Lua(kButtonScreen);
    manager->Update(0.0f);
    pointer = {50.0f, 50.0f};
    Run(2);
    pointer = {200.0f, 50.0f};
    Run(1);
    // Presses and list-box clicks are ignored by a plain screen.
    CScreenEx* screen = ScreenGlobal("scr");
    screen->OnButtonPress("bOk");
    screen->OnButtonDepress("bOk");
    screen->OnListboxClicked("list", "11111");
    Lua("text = table.concat(trace, ', ')");
    EXPECT_EQ(Text("text"), "enter bOk, leave bOk");
}

// A missing or failing callback costs one report and nothing else: the frame goes on.
TEST_F(ScreenExTest, AMissingOrFailingCallbackCostsOneReport) {
    const struct Case {
        const char* name;
        const char* setup;
        bool hoverThenLeave;
    } cases[] = {
        {"enter missing", "ScreenButtonMouseEnter = nil", true},
        {"enter fails", "function ScreenButtonMouseEnter() error('enter broke') end", true},
        {"leave missing", "ScreenButtonMouseLeave = nil", true},
        {"leave fails", "function ScreenButtonMouseLeave() error('leave broke') end", true},
        {"timed function missing", "Timer('NoSuchFunction', 0, scr:GetTimer())", false},
        {"timed function fails", "function Broken() error('timed broke') end Timer('Broken', 0, scr:GetTimer())",
         false},
        {"timed code fails", "TimerDoString(\"error('code broke')\", 0, scr:GetTimer())", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's error whole, although some fail alike.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        Lua(kButtonScreen);
        Lua("function ScreenButtonMouseEnter() end function ScreenButtonMouseLeave() end");
        Lua(c.setup);
        // Whatever the screen's timer does, an action after the failing one still runs.
        Lua("after = false TimerDoString('after = true', 0, scr:GetTimer())");
        entitytest::Journal journal;
        auto* later = manager->Create<entitytest::Probe>(journal, "later");
        const std::size_t errors = LuaErrors().size();
        manager->Update(0.0f);
        pointer = {50.0f, 50.0f};
        manager->Update(0.125f);
        if (c.hoverThenLeave) {
            pointer = {200.0f, 50.0f};
            manager->Update(0.125f);
        }
        EXPECT_EQ(LuaErrors().size(), errors + 1);
        EXPECT_EQ(Errors().size(), LuaErrors().size());
        EXPECT_TRUE(luabind::object_cast<bool>(Global("after")));
        EXPECT_EQ(journal.size(), c.hoverThenLeave ? 2u : 1u) << "the entities after the screen updated";
        Lua("scr:Destroy() ScreenButtonMouseEnter = nil ScreenButtonMouseLeave = nil");
        later->Destroy();
        pointer = {500.0f, 500.0f};
        manager->Update(0.0f);
    }
}

// ---------------------------------------------------------------- going away in a callback

// A script ends the screen while its button reports: the button is stopped inside its own
// report (and reports the pointer leaving), the fade runs, and the manager deletes both.
TEST_F(ScreenExTest, AScriptEndsTheScreenFromItsOwnCallback) {
    Lua(kButtonScreen);
    Lua(R"(
        SC:SetCurrentScreen(scr)
        function ScreenButtonMouseEnter(name) table.insert(trace, 'enter ' .. name) scr:ScreenDestroy() end
        function ScreenButtonMouseLeave(name) table.insert(trace, 'leave ' .. name) end
    )");
    CScreenEx* screen = ScreenGlobal("scr");
    const std::weak_ptr<void> life = screen->GetLifeToken();
    manager->Update(0.0f);
    pointer = {50.0f, 50.0f};
    Run(1);
    EXPECT_TRUE(screen->IsFinished());
    EXPECT_TRUE(screen->IsFocused());
    Run(8);
    EXPECT_TRUE(screen->IsDestroyed());
    Run(1);
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(controller->GetCurrentScreen(), nullptr);
    EXPECT_TRUE(manager->GetFocusStack().empty());
    Lua("text = table.concat(trace, ', ')");
    EXPECT_EQ(Text("text"), "enter bOk, leave bOk");
    EXPECT_TRUE(Errors().empty());
}

// However the deletion comes about (here the manager runs again from inside the callback),
// the screen touches nothing of itself once its callback returns.
TEST_F(ScreenExTest, AScreenDeletedInsideItsOwnCallbackIsLeftAlone) {
    const struct Case {
        const char* name;
        std::function<void(HookedScreen&, RecordingDelegate&, const std::function<void()>&)> arrange;
        std::function<void(HookedScreen&)> trigger;
    } cases[] = {
        {"a timed action", [](HookedScreen& s, RecordingDelegate&, const std::function<void()>& kill) {
             s.GetTimer().AddAction(0.0f, false, 0.0f, -1.0f, kill);
         },
         [](HookedScreen&) {}},
        {"the delegate hearing the finish", [](HookedScreen&, RecordingDelegate& d,
                                               const std::function<void()>& kill) { d.onFinished = kill; },
         [](HookedScreen& s) { s.ScreenDestroy(); }},
        {"the show hook", [](HookedScreen& s, RecordingDelegate&, const std::function<void()>& kill) { s.onShow = kill; },
         [](HookedScreen& s) { s.Show(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Strings calls;
        RecordingDelegate delegate;
        auto* screen = static_cast<HookedScreen*>(Adopted(new HookedScreen("A", calls)));
        screen->SetDelegate(&delegate);
        CEntity* child = manager->Create<CEntity>();
        child->AttachTo(screen);
        const std::weak_ptr<void> life = screen->GetLifeToken();
        c.arrange(*screen, delegate, [this, screen] {
            screen->Destroy();
            manager->Update(0.0f);
        });
        c.trigger(*screen);
        manager->Update(0.125f);
        EXPECT_TRUE(life.expired());
        EXPECT_EQ(delegate.calls.back(), "destroyed A");
    }
}

} // namespace
