// GUI controls in the running game, driven by mouse and key events pushed to the window the
// way the platform queues them (a move first, then the button), one pass of the real frame
// loop at a time.

#include "FrameScript.h"
#include "RunningGame.h"

#include "EntityManager/Entity/GUI/GUIControl.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace apptest;
using PelorinEngine::CEntity;
using PelorinEngine::CGUIControl;
using PelorinEngine::EntityRef;
using PelorinEngine::MakeEntityRef;

namespace {

// Runs a hook, then updates a control it does not own (one owned by a script, say) as
// long as that control exists.
class ControlDriver : public CEntity {
public:
    void Update(float dt) override {
        if (before)
            before();
        if (!target.Expired())
            target.Get()->Update(dt);
    }

    std::function<void()> before;
    EntityRef<CGUIControl> target;
};

// A control scripts construct and own: the collector deletes it.
class OwnedControl : public CGUIControl {};

void RegisterOwnedControl() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    luabind::module(LuaState())[
        luabind::class_<OwnedControl, luabind::bases<CGUIControl>>("OwnedControl").def(luabind::constructor<>())
    ];
}

constexpr int kOverX = 200, kOverY = 150;
constexpr int kOffX = 600, kOffY = 500;

class GUIControlInputTest : public RunningGame {
protected:
    void SetUp() override {
        RunningGame::SetUp();
        RunLua(R"(
            clicks = {}
            local function click(self) clicks[#clicks + 1] = self.name end
            A = {name = 'A', Click = click}
            B = {name = 'B', Click = click}
            function Clicked() clicks[#clicks + 1] = 'fn' end
        )");
        pointer_.Move(kOffX, kOffY);
        RunLoopFrame(*Pge());
    }

    // A control of 100 × 60 centred on (x, y) whose action appends `who` to the click list.
    CGUIControl* MakeControl(float x, float y, const char* who) {
        CGUIControl* c = app->GetEntityManager()->Create<CGUIControl>();
        c->SetRect(0, 0, 100, 60);
        c->SetXY(x, y);
        c->SetAction("Click", Global(who));
        return c;
    }

    std::string Clicks() {
        RunLua("clicksText = table.concat(clicks, ' ') clicks = {}");
        return GlobalAs<std::string>("clicksText").value_or("?");
    }

    void Key(SDL_Scancode code, bool down) { testsupport::PushKey(WindowPointer::Window(), code, down); }

    // Words: "over" (move to (200, 150), where the controls lie), "off" (move away),
    // "down"/"up" (left button), "rdown"/"rup" (right button), "stop"/"go" (pause or resume
    // the control).
    bool Word(const std::string& w, CGUIControl* control) {
        if (w == "over")
            pointer_.Move(kOverX, kOverY);
        else if (w == "off")
            pointer_.Move(kOffX, kOffY);
        else if (w == "down" || w == "up")
            pointer_.Button(SDL_BUTTON_LEFT, w == "down");
        else if (w == "rdown" || w == "rup")
            pointer_.Button(SDL_BUTTON_RIGHT, w == "rdown");
        else if (w == "stop")
            control->Stop();
        else if (w == "go")
            control->Go();
        else
            return false;
        return true;
    }
    void Play(const std::string& frames, CGUIControl* control = nullptr) {
        PlayFrames(*Pge(), frames, [this, control](const std::string& w) { return Word(w, control); });
    }
    void Settle() { SettleFrames(*Pge()); }

    WindowPointer pointer_;
};

TEST_F(GUIControlInputTest, ClickTable) {
    const struct {
        const char* frames;
        const char* clicks;
        bool hovered, leftPressed, rightPressed;
    } cases[] = {
        {"over down | up", "A", true, false, false},
        {"over | down | up", "A", true, false, false},
        {"over down up", "A", true, false, false},
        {"over down | off | up", "", false, false, false},
        {"over down | off up", "", false, false, false},
        {"over down | off | over | up", "A", true, false, false},
        {"off down | over | up", "", true, false, false},
        {"over down | off", "", false, true, false},
        // The release frame passes the control by; it sees only that the button is not held.
        {"over down | stop up | go", "A", true, false, false},
        {"over rdown", "", true, false, true},
        {"over rdown | rup", "", true, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.frames);
        CGUIControl* c = MakeControl(200, 150, "A");
        Settle();
        Play(k.frames, c);
        EXPECT_EQ(Clicks(), k.clicks);
        EXPECT_EQ(c->IsHovered(), k.hovered);
        EXPECT_EQ(c->IsLeftPressed(), k.leftPressed);
        EXPECT_EQ(c->IsRightPressed(), k.rightPressed);
        c->Destroy();
        Play("off up rup");
        Settle();
        EXPECT_EQ(Clicks(), "");
    }
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
}

TEST_F(GUIControlInputTest, ADisabledControlTracksHoverAndPressButRunsNothing) {
    CGUIControl* c = MakeControl(200, 150, "A");
    c->SetEnabled(false);
    Settle();
    Play("over down", c);
    EXPECT_TRUE(c->IsHovered());
    EXPECT_TRUE(c->IsLeftPressed());
    Play("up", c);
    EXPECT_FALSE(c->IsLeftPressed());
    EXPECT_EQ(Clicks(), "");
    Play("off");
    EXPECT_FALSE(c->IsHovered());
}

TEST_F(GUIControlInputTest, OnlyTheControlDrawnLaterIsHoveredAndClicked) {
    const struct {
        const char* name;
        float layerA, zA, layerB, zB;
    } cases[] = {
        {"layers", 2, 5, 3, 0},
        {"screen z within a layer", 1, 1, 1, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // B updates first: A's own update has to find that it is covered.
        CGUIControl* b = MakeControl(200, 150, "B");
        CGUIControl* a = MakeControl(220, 160, "A");
        a->SetLayer(k.layerA);
        a->SetZ(k.zA);
        b->SetLayer(k.layerB);
        b->SetZ(k.zB);
        Settle();
        Play("over down | up");
        EXPECT_EQ(Clicks(), "B");
        EXPECT_TRUE(b->IsHovered());
        EXPECT_FALSE(a->IsHovered());
        a->Destroy();
        b->Destroy();
        Play("off");
        Settle();
    }
}

TEST_F(GUIControlInputTest, KeyEquivalentRunsTheActionOnTheFrameTheKeyGoesDown) {
    CGUIControl* enter = MakeControl(200, 150, "A");
    enter->SetKeyEquivalent(13);
    // Enter's code plus 256 is no key at all.
    CGUIControl* wrapped = MakeControl(400, 150, "B");
    wrapped->SetKeyEquivalent(13 + 256);
    Settle();
    Key(SDL_SCANCODE_RETURN, true);
    RunLoopFrame(*Pge());
    EXPECT_EQ(Clicks(), "A");
    RunLoopFrame(*Pge());
    Key(SDL_SCANCODE_RETURN, false);
    RunLoopFrame(*Pge());
    EXPECT_EQ(Clicks(), "");
    Key(SDL_SCANCODE_RETURN, true);
    RunLoopFrame(*Pge());
    EXPECT_EQ(Clicks(), "A");
    EXPECT_FALSE(enter->IsHovered());
    Key(SDL_SCANCODE_RETURN, false);
    RunLoopFrame(*Pge());
}

TEST_F(GUIControlInputTest, ControlsHitTestTheEnginesMouseCopy) {
    // Updated before the control: moves the engine's copy over it while the platform's
    // pointer stays away.
    ControlDriver* driver = app->GetEntityManager()->Create<ControlDriver>();
    CGUIControl* c = MakeControl(200, 150, "A");
    driver->before = [this] { app->SetMousePosition(200, 150); };
    Settle();
    EXPECT_TRUE(c->IsHovered());
    driver->before = nullptr;
    Play("off");
    EXPECT_FALSE(c->IsHovered());
}

TEST_F(GUIControlInputTest, AnActionThatDestroysItsControl) {
    CGUIControl* c = MakeControl(200, 150, "A");
    PelorinEngine::SetScriptGlobal("ctrl", luabind::object(LuaState(), MakeEntityRef(c)));
    RunLua("function DestroySelf() Clicked() ctrl:Destroy() end ctrl:SetAction('DestroySelf', nil)");
    Settle();
    Play("over down | up");
    EXPECT_EQ(Clicks(), "fn");
    Settle();
    RunLua("ok = pcall(function() ctrl:GetTag() end)");
    EXPECT_EQ(GlobalAs<bool>("ok"), false);
}

TEST_F(GUIControlInputTest, AnActionThatLetsTheCollectorDeleteItsScriptOwnedControl) {
    RegisterOwnedControl();
    RunLua(R"(
        owned = OwnedControl()
        owned:SetRect(0, 0, 100, 60)
        owned:SetXY(200, 150)
        function DropOwned() Clicked() owned = nil collectgarbage() collectgarbage() end
        owned:SetAction('DropOwned')
    )");
    CGUIControl* c = luabind::object_cast<CGUIControl*>(Global("owned"));
    ASSERT_NE(c, nullptr);
    ControlDriver* driver = app->GetEntityManager()->Create<ControlDriver>();
    driver->target = MakeEntityRef(c);
    Settle();
    Play("over down | up");
    EXPECT_EQ(Clicks(), "fn");
    EXPECT_TRUE(driver->target.Expired());
    Play("off | over down | up");
    EXPECT_EQ(Clicks(), "");
}

} // namespace
