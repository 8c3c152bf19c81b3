// Buttons in the running game, driven by mouse and key events pushed to the window as the
// platform queues them: what the listener hears and when the action and the enter handler
// run, the key equivalent of a hidden button, and actions and listeners that delete the
// button, its listener or its parent while the button is being updated.

#include "FrameScript.h"
#include "RunningGame.h"

#include "EntityManager/Entity/GUI/ButtonEntity.h"
#include "EntityManager/Entity/GUI/TextEntity.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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
        StartScriptLog();
        RunLua(R"(
            Target = {Act = function(self) Note('action') end}
            function Entered() Note('enter handler') end
        )");
        pointer_.Move(0, 0);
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
        made_ = b;
        return b;
    }

    // Words: "in" and "out" move the pointer onto and off the button, "centre" onto its very
    // middle, "press" and "release" work the left button; "stop", "go", "hide" and "disable"
    // act on the button made last.
    bool Word(const std::string& w) {
        if (w == "stop")
            made_->Stop();
        else if (w == "go")
            made_->Go();
        else if (w == "hide")
            made_->Hide();
        else if (w == "disable")
            made_->SetEnabled(false);
        else if (w == "in" || w == "out")
            w == "in" ? pointer_.Move(kButtonX + 50, kButtonY - 15) : pointer_.Move(10, 10);
        else if (w == "centre")
            pointer_.Move(kButtonX, kButtonY);
        else if (w == "press" || w == "release")
            pointer_.Button(SDL_BUTTON_LEFT, w == "press");
        else
            return false;
        return true;
    }
    void Frames(const std::string& script) {
        PlayFrames(*Pge(), script, [this](const std::string& w) { return Word(w); });
    }
    void Settle() { SettleFrames(*Pge()); }

    WindowPointer pointer_;
    CButtonEntity* made_ = nullptr;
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
        // A quick click: the press and its release reach the game in one frame.
        {"in | press release", true, "enter b, press b, depress b", "enter handler, action"},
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
        EXPECT_EQ(TakeScriptLog(), k.script);
        EXPECT_FALSE(b->IsPressed());
        b->Destroy();
        Frames("out release");
        Settle();
    }
    EXPECT_EQ(CountEntries(Log(), "Error: "), 0u) << Log();
}

// Changes made to the button between the frames of a click, and a pause around the pointer's
// move: the hover the button shows and reports is the one it clicks with.
TEST_F(ButtonInputTest, AButtonChangedWhilePressedOrPaused) {
    const struct {
        const char* frames;
        const char* reports;
        const char* script;
        bool mouseOver;
    } cases[] = {
        {"in press | disable | release", "enter b, press b, depress b", "enter handler", true},
        {"in press | hide | release", "enter b, press b, leave b, depress b", "enter handler", false},
        // Still pressed through the pause: the release after it clicks.
        {"in press | stop | go | release", "enter b, press b, leave b, enter b, depress b",
         "enter handler, enter handler, action", true},
        // The pause's leave and the resume's enter are the only ones: the frames after them
        // find the hover already in step.
        {"in | stop | out | go | |", "enter b, leave b", "enter handler", false},
        {"out | stop | in | go | |", "leave b, enter b", "enter handler", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.frames);
        ScreenStandIn screen;
        CButtonEntity* b = MakeButton(&screen);
        Settle();
        Frames(k.frames);
        EXPECT_EQ(screen.Take(), k.reports);
        EXPECT_EQ(TakeScriptLog(), k.script);
        EXPECT_EQ(b->IsMouseOver(), k.mouseOver);
        EXPECT_EQ(b->IsHovered(), k.mouseOver);
        b->Destroy();
        Frames("out release");
        Settle();
    }
    EXPECT_EQ(CountEntries(Log(), "Error: "), 0u) << Log();
}

// The title is a text without a rectangle of its own, centred on the button one z step above
// it: it takes neither the button's middle nor its clicks.
TEST_F(ButtonInputTest, ATitledButtonIsClickedOnItsVeryMiddle) {
    ScreenStandIn screen;
    CButtonEntity* b = MakeButton(&screen);
    b->SetTitle("Play");
    Settle();
    Frames("centre | | | press | release | | press release");
    EXPECT_EQ(screen.Take(), "enter b, press b, depress b, press b, depress b");
    EXPECT_EQ(TakeScriptLog(), "enter handler, action, action");
    EXPECT_TRUE(b->IsMouseOver());
    EXPECT_FALSE(b->GetTitleEntity()->IsHovered());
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
        testsupport::PushKey(WindowPointer::Window(), SDL_SCANCODE_RETURN, true);
        RunLoopFrame(*Pge());
        testsupport::PushKey(WindowPointer::Window(), SDL_SCANCODE_RETURN, false);
        RunLoopFrame(*Pge());
        EXPECT_EQ(TakeScriptLog(), k.script);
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
    EXPECT_EQ(TakeScriptLog(), "enter handler, action");
    RunLua("ok = pcall(function() button:GetTitle() end)");
    EXPECT_EQ(GlobalAs<bool>("ok"), false);
    Frames("out | in press | release");
    EXPECT_EQ(screen.Take(), "enter b, press b, depress b");
    EXPECT_EQ(TakeScriptLog(), "");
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
    EXPECT_EQ(TakeScriptLog(), "enter handler, action, enter handler");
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
    EXPECT_EQ(TakeScriptLog(), "enter handler, action");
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
    EXPECT_EQ(TakeScriptLog(), "enter handler, action");
    EXPECT_EQ(listener.Take(), "enter b, press b, depress b");
}

} // namespace
