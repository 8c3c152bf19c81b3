// Closing the window while the game is busy: music fading in and an entity dragged on the
// mouse holder. The loop ends at the close, and everything shuts down in order.

#include "RunningGame.h"

#include "EntityManager/EntityManager.h"
#include "application/MouseHolder.h"
#include "audio/AudioManager.h"
#include "audio/MusicTrack.h"
#include "platform/PGEHost.h"
#include "support/SoundFiles.h"
#include "support/Text.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace apptest;
using testsupport::Count;

namespace {

using ClosingTest = RunningGame;

TEST_F(ClosingTest, ClosingDuringAFadeAndADragShutsDownInOrder) {
    RunLua("function PerformExit() Log('PerformExit') end");
    RunLoopFrame(*Pge());  // the mouse holder joins the entity manager's lists
    PelorinEngine::CMouseHolder* holder = PelorinEngine::CMouseHolder::GetInstance();
    ASSERT_NE(holder, nullptr);
    auto* dragged = app->GetEntityManager()->Create<PelorinEngine::CEntity>();
    dragged->AttachTo(holder);

    const std::string music = (sandbox.WorkDir() / "theme.wav").string();
    ASSERT_TRUE(testsound::WriteConstant(music, 0.25f, 44100 * 4));
    PelorinEngine::AudioManager* audio = app->GetAudioManager();
    ASSERT_TRUE(audio->LoadMusic(music, "theme", 1.0f));
    audio->PlayMusic("theme", true);
    RunLoopFrame(*Pge());
    ASSERT_NE(audio->GetCurrentMusic(), nullptr);
    EXPECT_TRUE(audio->GetCurrentMusic()->IsFadingIn());
    EXPECT_EQ(dragged->GetParent(), holder);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = pgeHost()->GetWindow().Id();
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    int framesAfter = 0;
    const pgeCallback frame = Pge()->System_GetStateFunc(PGE_FRAMEFUNC);
    static pgeCallback engineFrame;
    static int* counter;
    engineFrame = frame;
    counter = &framesAfter;
    // The engine's own frame function decides when the loop ends: the close must end it.
    Pge()->System_SetStateFunc(PGE_FRAMEFUNC, [] {
        ++*counter;
        return engineFrame() || *counter >= 50;
    });
    EXPECT_TRUE(Pge()->System_Start());
    Pge()->System_SetStateFunc(PGE_FRAMEFUNC, frame);
    EXPECT_EQ(framesAfter, 1) << "the frame of the close is the last";
    EXPECT_TRUE(app->IsQuitting());
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: PerformExit"), 1u) << Log();

    app.reset();
    const std::string log = Log();
    EXPECT_EQ(FirstOutOfOrder(log, {"Info: Lua: PerformExit", "Info: EntityManager is destroyed: ",
                                    "Info: AudioManager is destroyed: ", "Info: ResourceManager is destroyed.",
                                    "Info: Finishing complete.", "Info: Graphic engine is shutdown."}),
              "")
        << log;
    EXPECT_EQ(Count(log, "Error: "), 0u) << log;
    EXPECT_TRUE(std::filesystem::exists(sandbox.UserData() + "Saves/Players.xml"));
    EXPECT_EQ(UserIni("Windowed"), std::optional<std::string>("1"));
}

} // namespace
