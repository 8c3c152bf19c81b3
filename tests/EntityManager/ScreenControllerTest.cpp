/*
 * Exercises the screen controller with fake screens that are entities and screens at once.
 * Switching a screen goes through the controller, which links itself as the screen's delegate,
 * extends the history and moves the manager's focus; the fakes write what reaches them to a shared
 * journal that the tests compare in order. Deleting a screen takes a manager update, and its
 * destructor then reports to whichever delegate was set last. The later tests repeat switching
 * from Lua, where screens are passed as entity handles and bad arguments must end in a script
 * error.
 */
#include "EntityTestSupport.h"
#include "script/ScriptTestSupport.h"

#include "EntityManager/AutoRegisterEntity.h"
#include "EntityManager/EntityRef.h"
#include "EntityManager/IScreenEx.h"
#include "EntityManager/ScreenController.h"

#include <luabind/luabind.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace entitytest;
using PelorinEngine::CScreenController;
using PelorinEngine::CScreenExDelegate;
using PelorinEngine::IScreenEx;

namespace {

// A screen as the screen classes behave: it reports its destruction to its delegate.
class FakeScreen : public Probe, public IScreenEx {
public:
    FakeScreen(Journal& journal, std::string tag) : Probe(journal, tag) { SetName(tag); }
    // The report goes out while the FakeScreen part still exists, so a delegate can still call
    // GetScreenEntity() on it. The base destructors run afterwards, which is why "~C" closes the
    // expected journals. With no delegate set the screen dies silently.
    ~FakeScreen() override {
        if (delegate_)
            delegate_->OnScreenDestroyed(this);
    }

    CEntity& GetScreenEntity() override { return *this; }
    CScreenExDelegate* GetDelegate() const override { return delegate_; }
    void SetDelegate(CScreenExDelegate* delegate) override { delegate_ = delegate; }

private:
    // Not owned. It holds one link, so a second controller that takes the screen over replaces the
    // first, which then gets no report of the screen's death.
    CScreenExDelegate* delegate_ = nullptr;
};

class ScreenControllerTest : public ManagerTest {
protected:
    // The returned pointer belongs to the manager and dangles once the screen is killed.
    FakeScreen* Screen(const std::string& tag) {
        FakeScreen* s = manager->Create<FakeScreen>(journal, tag);
        manager->Update(0.0f);
        return s;
    }

    std::vector<std::string> History() const { return Names(controller->GetHistory()); }

    std::vector<std::string> Focus() const {
        std::vector<std::string> out;
        for (CEntity* e : manager->GetFocusStack())
            out.push_back(e->GetName());
        return out;
    }

    std::string Current() const {
        IScreenEx* s = controller->GetCurrentScreen();
        // "none" stands for a null current screen, so a test can compare one string in both cases.
        return s ? s->GetScreenEntity().GetName() : "none";
    }

    // Deletes the screen through the manager, the way every screen dies.
    void Kill(FakeScreen* screen) {
        // Destroy() is followed by an update because the deletion is complete only after both. The
        // caller's pointer must not be used afterwards.
        screen->Destroy();
        manager->Update(0.0f);
    }

    // Focus calls and deletions, without the update calls.
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (const std::string& e : journal)
            if (!e.empty() && (e[0] == 'G' || e[0] == 'L' || e[0] == '~'))
                out.push_back(e);
        return out;
    }

    static std::vector<std::string> Names(const std::vector<IScreenEx*>& screens) {
        std::vector<std::string> out;
        for (IScreenEx* s : screens)
            out.push_back(s->GetScreenEntity().GetName());
        return out;
    }

    // Declared after the manager: dies first, as the game manager's links are cut first.
    std::unique_ptr<CScreenController> controller = std::make_unique<CScreenController>();
};

using Strings = std::vector<std::string>;

TEST_F(ScreenControllerTest, SwitchingKeepsHistoryAndMovesFocus) {
    FakeScreen* a = Screen("A");
    FakeScreen* b = Screen("B");
    EXPECT_EQ(Current(), "none");

    controller->SetCurrentScreen(a);
    // Setting the screen that is already current must change nothing: one G:A, no L:A, and no
    // second history entry.
    controller->SetCurrentScreen(a);
    EXPECT_EQ(Only('G'), Strings{"G:A"});
    EXPECT_TRUE(Only('L').empty());
    EXPECT_EQ(a->GetDelegate(), controller.get());

    journal.clear();
    controller->SetCurrentScreen(b);
    // The old screen loses focus before the new one gains it; comparing the whole journal pins
    // that order.
    EXPECT_EQ(journal, (Strings{"L:A", "G:B"}));
    journal.clear();
    controller->SetCurrentScreen(a);
    EXPECT_EQ(journal, (Strings{"L:B", "G:A"}));

    // A returns as a new entry because B lies between. Just a repeat of the last entry is dropped,
    // so the history may hold a screen more than once.
    EXPECT_EQ(History(), (Strings{"A", "B", "A"}));
    EXPECT_EQ(Focus(), Strings{"A"});
    EXPECT_EQ(Current(), "A");
    // B is no longer current but stays linked, since the controller must still hear of the death
    // of a screen in its history.
    EXPECT_EQ(b->GetDelegate(), controller.get());

    // A finished screen stays where it is.
    controller->OnScreenFinished(a);
    controller->OnScreenNotify(a);
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(History(), (Strings{"A", "B", "A"}));
}

TEST_F(ScreenControllerTest, NoneClearsCurrentButKeepsHistory) {
    FakeScreen* a = Screen("A");
    controller->SetCurrentScreen(a);
    journal.clear();

    controller->SetCurrentScreen(nullptr);
    // Clearing takes focus away from A and gives it to nobody, while the history is left alone.
    EXPECT_EQ(journal, Strings{"L:A"});
    EXPECT_TRUE(Focus().empty());
    EXPECT_EQ(Current(), "none");
    EXPECT_EQ(History(), Strings{"A"});

    // Back to the same screen: it is the last entry, so it is not appended again.
    controller->SetCurrentScreen(a);
    EXPECT_EQ(History(), Strings{"A"});
    EXPECT_EQ(Focus(), Strings{"A"});
}

TEST_F(ScreenControllerTest, DestroyingCurrentScreenFallsBackToLastInHistory) {
    CEntity* base = Make("base");
    base->SetName("base");
    manager->Update(0.0f);
    // An entity beneath the screens shows that the controller removes its own screen from the
    // focus stack and leaves the rest in place.
    manager->PushFocus(base);
    FakeScreen* a = Screen("A");
    FakeScreen* c = Screen("C");
    controller->SetCurrentScreen(a);
    controller->SetCurrentScreen(c);
    journal.clear();

    Kill(c);
    // The manager drops C (the entity below gains focus), C reports from its destructor,
    // the controller pops C (not on the stack any more) and pushes A.
    EXPECT_EQ(Calls(), (Strings{"G:base", "L:C", "L:base", "G:A", "~C"}));
    // The history was A, C. Removing C leaves A as the last entry, and that entry becomes current
    // again.
    EXPECT_EQ(History(), Strings{"A"});
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(Focus(), (Strings{"base", "A"}));
}

TEST_F(ScreenControllerTest, DestroyingScreensLeavesNoEntryBehind) {
    // Each row gives the switches to make, the screen to kill and the state expected afterwards.
    struct Case {
        const char* name;
        std::vector<std::string> shown;  // made current in this order
        std::string killed;
        Strings history;
        std::string current;
        Strings focusCalls;  // from the kill on
    };
    // In the second row the history B, A, B, C loses both B entries and C stays current, so no
    // focus call is made. In the third, A, B, A shrinks to B, which gains focus. No L call is
    // expected for a killed screen here, unlike above, where base lies beneath it.
    const std::vector<Case> cases = {
        {"only screen", {"A"}, "A", {}, "none", {"~A"}},
        {"not current, several entries", {"B", "A", "B", "C"}, "B", {"A", "C"}, "C", {"~B"}},
        {"current, repeated below", {"A", "B", "A"}, "A", {"B"}, "B", {"G:B", "~A"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Each row starts with a new manager and controller, so no focus or history carries over
        // from the row before.
        manager = std::make_unique<EntityManager>();
        controller = std::make_unique<CScreenController>();
        std::map<std::string, FakeScreen*> screens;
        // A tag that occurs twice in a row must map to one screen; B, A, B, C creates three
        // screens and makes four switches.
        for (const std::string& tag : tc.shown)
            if (!screens.count(tag))
                screens[tag] = Screen(tag);
        for (const std::string& tag : tc.shown)
            controller->SetCurrentScreen(screens[tag]);
        journal.clear();

        Kill(screens[tc.killed]);
        EXPECT_EQ(History(), tc.history);
        EXPECT_EQ(Current(), tc.current);
        EXPECT_EQ(Calls(), tc.focusCalls);
    }
}

TEST_F(ScreenControllerTest, ScreenThatDiesWithoutReportingLeavesNoPointer) {
    FakeScreen* a = Screen("A");
    FakeScreen* b = Screen("B");
    controller->SetCurrentScreen(a);
    controller->SetCurrentScreen(b);

    // Another controller takes B over; B reports its death there, not here.
    CScreenController other;
    other.SetCurrentScreen(b);
    ASSERT_EQ(b->GetDelegate(), &other);
    Kill(b);
    // No report reached this controller, so it does not fall back to A as it does when its own
    // screen dies. It still has to notice that B is gone and drop it from the history.
    EXPECT_EQ(Current(), "none");
    EXPECT_EQ(History(), Strings{"A"});

    // Switching must not touch the deleted screen (the sanitizer would catch it).
    journal.clear();
    controller->SetCurrentScreen(a);
    // G:A alone: no L:B may be sent, because B no longer exists.
    EXPECT_EQ(Calls(), Strings{"G:A"});
    EXPECT_EQ(History(), Strings{"A"});
}

TEST_F(ScreenControllerTest, DetachScreensCutsOnlyOwnLinks) {
    FakeScreen* a = Screen("A");
    FakeScreen* b = Screen("B");
    controller->SetCurrentScreen(a);
    controller->SetCurrentScreen(b);
    CScreenController other;
    // A is now linked to the other controller while still standing in this one's history.
    other.SetCurrentScreen(a);

    // Detaching must compare each screen's delegate with itself first. Clearing A's link blindly
    // would cut it off from the other controller.
    controller->DetachScreens();
    EXPECT_EQ(a->GetDelegate(), &other);
    EXPECT_EQ(b->GetDelegate(), nullptr);

    // The history stays; a screen deleted now reports to nobody, yet is gone from it.
    EXPECT_EQ(History(), (Strings{"A", "B"}));
    Kill(b);
    EXPECT_EQ(History(), Strings{"A"});
    // Without a report there is no fallback, so A remains in the history but is not made current.
    EXPECT_EQ(Current(), "none");
}

TEST_F(ScreenControllerTest, ControllerDyingFirstLeavesScreensUnlinked) {
    FakeScreen* a = Screen("A");
    controller->SetCurrentScreen(a);
    // The controller's destructor has to clear the links itself, since the screen lives on in the
    // manager.
    controller.reset();
    EXPECT_EQ(a->GetDelegate(), nullptr);
    Kill(a);  // would call into the dead controller otherwise
    // The fixture's helpers dereference controller without a null check, so a live one is put
    // back.
    controller = std::make_unique<CScreenController>();
}

class ScreenControllerScriptTest : public scripttest::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        a = manager->Create<FakeScreen>(journal, "A");
        b = manager->Create<FakeScreen>(journal, "B");
        // An entity that is not an IScreenEx, used to provoke the "not a screen" error.
        plain = manager->Create<PelorinEngine::CAutoRegisterEntity>();
        manager->Update(0.0f);
        luabind::globals(L)["ctl"] = luabind::object(L, &controller);
        // Scripts get entity handles instead of raw pointers, so using one after the entity's
        // deletion gives an error or nil rather than a dangling access.
        luabind::globals(L)["screenA"] = PelorinEngine::MakeEntityRef<CEntity>(a);
        luabind::globals(L)["screenB"] = PelorinEngine::MakeEntityRef<CEntity>(b);
        luabind::globals(L)["plain"] = PelorinEngine::MakeEntityRef<CEntity>(plain);
    }

    void TearDown() override {
        // Lua holds a bare pointer to the controller member, so the globals are emptied before the
        // fixture's members are destroyed. "name" and "none" are set by the test scripts
        // themselves.
        for (const char* name : {"ctl", "screenA", "screenB", "plain", "name", "none"})
            luabind::globals(L)[name] = luabind::object();
        ScriptTest::TearDown();
    }

    std::string Text(const char* name) const { return luabind::object_cast<std::string>(Global(name)); }

    // Members are destroyed in reverse order: the controller first, then the manager, and last the
    // journal that the screens write to.
    Journal journal;
    std::unique_ptr<EntityManager> manager = std::make_unique<EntityManager>();
    CScreenController controller;
    FakeScreen* a = nullptr;
    FakeScreen* b = nullptr;
    CEntity* plain = nullptr;
};

TEST_F(ScreenControllerScriptTest, ScriptSwitchesScreensByName) {
    Scripts().DoString(R"(
        none = ctl:GetCurrentScreen() == nil
        ctl:SetCurrentScreen(screenA)
        ctl:SetCurrentScreen(screenB)
        name = ctl:GetCurrentScreen():GetName()
    )");
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_TRUE(luabind::object_cast<bool>(Global("none")));
    EXPECT_EQ(Text("name"), "B");
    EXPECT_EQ(controller.GetCurrentScreen(), b);
    // The history holds the very same screen pointers, so the handles resolved to the original
    // objects.
    EXPECT_EQ(controller.GetHistory(), (std::vector<IScreenEx*>{a, b}));

    Scripts().DoString("ctl:SetCurrentScreen(nil) none = ctl:GetCurrentScreen() == nil");
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_TRUE(luabind::object_cast<bool>(Global("none")));
    EXPECT_TRUE(manager->GetFocusStack().empty());
}

TEST_F(ScreenControllerScriptTest, ScriptErrorsLeaveCurrentScreen) {
    controller.SetCurrentScreen(a);
    // B dies before it was ever shown, which leaves screenB as a dead handle while A stays
    // current.
    b->Destroy();
    manager->Update(0.0f);

    const std::vector<std::pair<const char*, const char*>> cases = {
        {"ctl:SetCurrentScreen(plain)", "not a screen"},
        {"ctl:SetCurrentScreen(screenB)", "entity no longer exists"},
    };
    for (const auto& [code, message] : cases) {
        SCOPED_TRACE(code);
        const std::size_t before = Errors().size();
        Scripts().DoString(code);
        const std::vector<std::string> errors = Errors();
        // Errors accumulate across the loop, so each script must add exactly one.
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_TRUE(scripttest::Contains(errors.back(), message)) << errors.back();
        EXPECT_EQ(controller.GetCurrentScreen(), a);
    }

    // The current screen's handle goes dead with it: the script then reads nil.
    a->Destroy();
    manager->Update(0.0f);
    // A was the sole history entry, so there is no screen to fall back to.
    Scripts().DoString("none = ctl:GetCurrentScreen() == nil");
    EXPECT_TRUE(luabind::object_cast<bool>(Global("none")));
}

} // namespace
