// Buttons in the running game, driven by mouse and key events pushed to the window as the
// platform queues them: what the listener hears and when the action and the enter handler
// run, the key equivalent of a hidden button, and actions and listeners that delete the
// button, its listener or its parent while the button is being updated.

#include "RunningGame.h"
#include "support/SdlEvents.h"

#include "EntityManager/Entity/GUI/ButtonEntity.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"
#include "platform/PGEHost.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace apptest;
using PelorinEngine::CButtonEntity;
using PelorinEngine::CButtonListener;
using PelorinEngine::CEntity;
using PelorinEngine::MakeEntityRef;

namespace {

// Stands in for a screen: logs every report, and may run a hook after one.
class ScreenStandIn final : public CButtonListener {
public:
    void OnButtonPress(const std::string& name) override { Report("press " + name); }
    void OnButtonDepress(const std::string& name) override { Report("depress " + name); }
    void OnButtonMouseEnter(const std::string& name) override { Report("enter " + name); }
    void OnButtonMouseLeave(const std::string& name) override { Report("leave " + name); }

    std::string Take() {
        std::string all;
        for (const std::string& r : reports)
            all += (all.empty() ? "" : ", ") + r;
        reports.clear();
        return all;
    }

    std::vector<std::string> reports;
    std::function<void(const std::string&)> after;

private:
    void Report(const std::string& what) {
        reports.push_back(what);
        if (after)
            after(what);
    }
};

// A parent entity that scripts construct and own: the collector deletes it.
class OwnedParent : public CEntity {};

void RegisterOwnedParent() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    luabind::module(LuaState())[
        luabind::class_<OwnedParent, CEntity>("OwnedParent").def(luabind::constructor<>())
    ];
}

constexpr int kButtonX = 300, kButtonY = 200;

class ButtonInputTest : public RunningGame {
protected:
    void SetUp() override {
        RunningGame::SetUp();
        RunLua(R"(
            log = {}
            function Note(what) log[#log + 1] = what end
            Target = {Act = function(self) Note('action') end}
            function Entered() Note('enter handler') end
        )");
        Pointer(0, 0);
        RunLoopFrame(*Pge());
    }

    // 120 × 40 around (300, 200), hit by its rectangle (it has no sprites); the action and
    // the enter handler write to the script log.
    CButtonEntity* MakeButton(CButtonListener* listener) {
        auto* b = new CButtonEntity(std::string(), std::string(), std::string(), "b", listener);
        b->SetRect(0, 0, 120, 40);
        b->SetXY(kButtonX, kButtonY);
        b->SetAction("Act", Global("Target"));
        b->SetEventHandlerOnEnter("Entered");
        return b;
    }

    std::string ScriptLog() {
        RunLua("logText = table.concat(log, ', ') log = {}");
        return GlobalAs<std::string>("logText").value_or("?");
    }

    static std::uint32_t Window() { return pgeHost()->GetWindow().Id(); }
    void Pointer(int x, int y) {
        px_ = x;
        py_ = y;
        testsupport::PushMotion(Window(), x, y);
    }

    // One loop pass per frame; frames are separated by '|'. In a frame, "in" and "out" move
    // the pointer onto and off the button, "press" and "release" work the left button.
    void Frames(const std::string& script) {
        std::istringstream frames(script);
        std::string frame;
        while (std::getline(frames, frame, '|')) {
            std::istringstream steps(frame);
            std::string step;
            while (steps >> step) {
                if (step == "in" || step == "out")
                    step == "in" ? Pointer(kButtonX + 50, kButtonY - 15) : Pointer(10, 10);
                else if (step == "press" || step == "release")
                    testsupport::PushButton(Window(), SDL_BUTTON_LEFT, step == "press", px_, py_);
                else
                    ADD_FAILURE() << "unknown step " << step;
            }
            RunLoopFrame(*Pge());
        }
    }

    // Adoption of new entities, deletion of destroyed ones.
    void Settle() {
        RunLoopFrame(*Pge());
        RunLoopFrame(*Pge());
    }

    int px_ = 0, py_ = 0;
};

TEST_F(ButtonInputTest, WhatTheListenerHearsAndWhenTheActionRuns) {
    const struct {
        const char* frames;
        bool enabled;
        const char* reports;
        const char* script;
    } cases[] = {
        {"in | press | release", true, "enter b, press b, depress b", "enter handler, action"},
        {"in press | release", true, "enter b, press b, depress b", "enter handler, action"},
        {"in press | out | release", true, "enter b, press b, leave b, depress b", "enter handler"},
        {"in press | out | in | release", true, "enter b, press b, leave b, enter b, depress b",
         "enter handler, enter handler, action"},
        {"in | | out | in | out", true, "enter b, leave b, enter b, leave b", "enter handler, enter handler"},
        {"out press | in | release", true, "enter b", "enter handler"},
        {"in | press | release", false, "enter b, press b, depress b", "enter handler"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.frames << (k.enabled ? "" : " (disabled)"));
        ScreenStandIn screen;
        CButtonEntity* b = MakeButton(&screen);
        b->SetEnabled(k.enabled);
        Settle();
        Frames(k.frames);
        EXPECT_EQ(screen.Take(), k.reports);
        EXPECT_EQ(ScriptLog(), k.script);
        EXPECT_FALSE(b->IsPressed());
        b->Destroy();
        Frames("out release");
        Settle();
    }
    EXPECT_EQ(CountEntries(Log(), "Error: "), 0u) << Log();
}

TEST_F(ButtonInputTest, PressedShowsUntilTheRelease) {
    CButtonEntity* b = MakeButton(nullptr);
    Settle();
    Frames("in press");
    EXPECT_TRUE(b->IsPressed());
    EXPECT_TRUE(b->IsMouseOver());
    Frames("out");
    EXPECT_TRUE(b->IsPressed());
    EXPECT_FALSE(b->IsMouseOver());
    Frames("release");
    EXPECT_FALSE(b->IsPressed());
}

TEST_F(ButtonInputTest, KeyEquivalentOfAHiddenButton) {
    const struct {
        bool disableIfHidden, hidden;
        const char* script;
    } cases[] = {
        {false, false, "action"},
        {false, true, "action"},
        {true, false, "action"},
        {true, true, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "disable if hidden " << k.disableIfHidden << ", hidden " << k.hidden);
        CButtonEntity* b = MakeButton(nullptr);
        b->SetKeyEquivalent(13);
        b->DisableIfHidden(k.disableIfHidden);
        if (k.hidden)
            b->Hide();
        Settle();
        testsupport::PushKey(Window(), SDL_SCANCODE_RETURN, true);
        RunLoopFrame(*Pge());
        testsupport::PushKey(Window(), SDL_SCANCODE_RETURN, false);
        RunLoopFrame(*Pge());
        EXPECT_EQ(ScriptLog(), k.script);
        b->Destroy();
        Settle();
    }
}

TEST_F(ButtonInputTest, AnActionThatDestroysItsButton) {
    ScreenStandIn screen;
    CButtonEntity* b = MakeButton(&screen);
    PelorinEngine::SetScriptGlobal("button", luabind::object(LuaState(), MakeEntityRef(b)));
    RunLua("function Gone() Note('action') button:Destroy() end button:SetAction('Gone', nil)");
    Settle();
    Frames("in press | release");
    Settle();
    EXPECT_EQ(ScriptLog(), "enter handler, action");
    RunLua("ok = pcall(function() button:GetTitle() end)");
    EXPECT_EQ(GlobalAs<bool>("ok"), false);
    Frames("out | in press | release");
    EXPECT_EQ(screen.Take(), "enter b, press b, depress b");
    EXPECT_EQ(ScriptLog(), "");
}

TEST_F(ButtonInputTest, AListenerDeletedWhileItsButtonLivesOn) {
    auto screen = std::make_unique<ScreenStandIn>();
    std::vector<std::string> heard;
    // The screen goes in the middle of a click: after the press report, before the release.
    screen->after = [&](const std::string& what) {
        heard.push_back(what);
        if (what == "press b")
            screen.reset();
    };
    CButtonEntity* b = MakeButton(screen.get());
    Settle();
    Frames("in | press | release | out | in");
    EXPECT_EQ(heard, (std::vector<std::string>{"enter b", "press b"}));
    EXPECT_EQ(ScriptLog(), "enter handler, action, enter handler");
    EXPECT_TRUE(b->IsMouseOver());
}

TEST_F(ButtonInputTest, AnActionThatDeletesTheButtonsParent) {
    RegisterOwnedParent();
    RunLua(R"(
        screen = OwnedParent()
        function CloseScreen() Note('action') screen = nil collectgarbage() collectgarbage() end
    )");
    auto* parent = luabind::object_cast<OwnedParent*>(Global("screen"));
    ASSERT_NE(parent, nullptr);
    ScreenStandIn listener;
    CButtonEntity* b = MakeButton(&listener);
    b->AttachTo(parent);
    b->SetAction("CloseScreen", luabind::object());
    const std::weak_ptr<void> parentLife = parent->GetLifeToken();
    Settle();
    Frames("in | press | release");
    EXPECT_TRUE(parentLife.expired());
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(ScriptLog(), "enter handler, action");
    Frames("out");
    EXPECT_EQ(listener.Take(), "enter b, press b, depress b, leave b");
}

TEST_F(ButtonInputTest, AnActionThatDestroysTheButtonsManagedParent) {
    ScreenStandIn listener;
    CEntity* parent = app->GetEntityManager()->Create<CEntity>();
    CButtonEntity* b = MakeButton(&listener);
    b->AttachTo(parent);
    const std::weak_ptr<void> life = b->GetLifeToken();
    PelorinEngine::SetScriptGlobal("screen", luabind::object(LuaState(), MakeEntityRef(parent)));
    RunLua("function CloseScreen() Note('action') screen:Destroy() end");
    b->SetAction("CloseScreen", luabind::object());
    Settle();
    Frames("in | press | release");
    Settle();
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(ScriptLog(), "enter handler, action");
    EXPECT_EQ(listener.Take(), "enter b, press b, depress b");
}

} // namespace
