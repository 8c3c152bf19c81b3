// A scripted screen in the running game, on frames of 0.125 seconds: the script makes it
// current, fades it in, schedules its end on the screen's own timer, and the frames read
// back show the fades.
#include "application/RunningGame.h"
#include "support/Pixels.h"

#include "EntityManager/EntityManager.h"
#include "game/ScreenEx.h"
#include "platform/PGEHost.h"

#include <gtest/gtest.h>

#include <string>

using namespace apptest;

namespace {

constexpr float kStep = 0.125f;

class ScreenGameTest : public RunningGame {
protected:
    // One frame of game time, then the picture it leaves.
    testsupport::Image Frame() {
        app->GetEntityManager()->Update(kStep);
        Tick(*app, kStep);
        CallPlatform(*app, PGE_RENDERFUNC);
        testsupport::Image image;
        EXPECT_TRUE(pgeHost()->ReadBackBuffer(image.width, image.height, image.bgra));
        return image;
    }
};

// A 100×100 red square at (200, 200) on a screen that fades in over a second, stays, and
// fades out to its deletion once the screen's timer calls "FadeOut".
constexpr const char* kScene = R"(
    trace = {}
    function FadeOut()
        table.insert(trace, 'fade out')
        scr:ScreenDestroy()
    end
    scr = CreateScreen()
    GM:SetCurrentScreen(scr)
    local sequence = CreateCompositionSequence()
    local square = CreateCompositionElement('NoPicture.png')
    square:GetTexture():SetTextureRect(0, 0, 100, 100)
    square:GetTexture():SetColor('0xFFFF0000')
    square:SetXY(200, 200)
    sequence:AddElement(square)
    sequence:AttachTo(scr)
    sequence:Play()
    scr:SetOpacity(0)
    scr:Show()
    Timer('FadeOut', 1.5)
)";

TEST_F(ScreenGameTest, AScriptedScreenFadesInAndOutToItsDeletion) {
    RunLua(kScene);
    auto* screen = luabind::object_cast<PelorinEngine::CScreenEx*>(Global("scr"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(PelorinEngine::GetGameManager().GetCurrentScreen(), screen);
    EXPECT_TRUE(screen->IsFocused());
    const std::weak_ptr<void> life = screen->GetLifeToken();

    // Frame by frame: the red the square shows at its middle, and the black beside it.
    const struct {
        int frame;
        int red;
    } expected[] = {
        {1, 0},     // adopted: the fade starts with the next frame
        {5, 127},   // half way in
        {9, 255},   // in
        {14, 255},  // the timer's 1.5 seconds end in this frame; the fade-out starts after
        {18, 127},  // half way out
        {22, 0},    // out: hidden, destroyed
    };
    int frame = 0;
    for (const auto& e : expected) {
        testsupport::Image image;
        while (frame < e.frame) {
            image = Frame();
            ++frame;
        }
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(image.At(250, 250), (testsupport::Rgb{e.red, 0, 0}));
        EXPECT_EQ(image.At(320, 250), testsupport::kBlack);
    }
    EXPECT_TRUE(screen->IsDestroyed());
    Frame();
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(PelorinEngine::GetGameManager().GetCurrentScreen(), nullptr);
    RunLua("text = table.concat(trace, ', ')");
    EXPECT_EQ(GlobalAs<std::string>("text"), "fade out");
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
}

// "Timer" and "TimerDoString" without a timer need a current screen; without one the script
// hears why and nothing is scheduled.
TEST_F(ScreenGameTest, TimedWorkWithoutATimerNeedsACurrentScreen) {
    ASSERT_EQ(PelorinEngine::GetGameManager().GetCurrentScreen(), nullptr);
    RunLua("Timer('Anything', 0)");
    RunLua("TimerDoString('x = 1', 0, nil)");
    EXPECT_EQ(Count(Log(), "Error: Lua error: "), 2u) << Log();
    EXPECT_NE(Log().find("TimerDoString: no timer given and no current screen"), std::string::npos) << Log();
}

} // namespace
