// The console in the running game: created and hidden during start-up, set running by the
// console key without ever becoming visible.

#include "RunningGame.h"

#include "EntityManager/Entity/Console/Console.h"
#include "EntityManager/EntityManager.h"
#include "platform/PGEHost.h"

#include <SDL.h>

#include <gtest/gtest.h>

using namespace apptest;
using PelorinEngine::CConsole;
using PelorinEngine::GetConsole;

namespace {

using ConsoleStartupTest = RunningGame;

// One pass of the real frame loop, which first takes a key press from the window.
void PressKeyForOneFrame(PGE& pge, SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = pgeHost()->GetWindow().Id();
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = code;
    // The key code is derived from the scancode through SDL's current layout, so callers name only
    // the physical key.
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    // SDL copies the event into its queue, so the local may go out of scope; the push must come
    // before the frame that is to read it.
    SDL_PushEvent(&e);
    RunLoopFrame(pge);
}

TEST_F(ConsoleStartupTest, StartUpCreatesItHiddenBeforeTheGameResourcesAndTheManagerOwnsIt) {
    CConsole* console = GetConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->IsHidden());
    EXPECT_TRUE(console->IsPaused());
    EXPECT_EQ(luabind::object_cast<CConsole*>(Global("Console")), console);
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: RegisterConsoleCommands"), 1u) << Log();
    EXPECT_EQ(FirstOutOfOrder(Log(), {"Info: Lua: RegisterConsoleCommands", "Info: Lua: InitResources",
                                      "Info: Lua: StartApplication"}),
              "")
        << Log();

    // The lookup by name waits until a frame has run, since entities join the manager's lists
    // during one.
    RunFrame(*app);
    PelorinEngine::EntityManager* manager = app->GetEntityManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->FindByName("app_console"), console);

    // From here on `console` and `manager` must not be dereferenced; only the global accessor and
    // the log are consulted.
    app.reset();
    EXPECT_EQ(GetConsole(), nullptr);
    // The newline closes the match, so the logged number must be exactly 0.
    EXPECT_EQ(FirstOutOfOrder(Log(), {"Info: EntityManager is destroyed: 0\n"}), "") << Log();
}

TEST_F(ConsoleStartupTest, OnlyTheConsoleKeySetsItRunningAndItStaysInvisible) {
    // The rows share one console and nothing pauses it again between them, so the order matters:
    // with "grave" first, the "A" row would find it already running.
    const struct {
        const char* key;
        SDL_Scancode code;
        bool paused;
    } cases[] = {
        {"A", SDL_SCANCODE_A, true},
        {"grave", SDL_SCANCODE_GRAVE, false},
    };
    CConsole* console = GetConsole();
    ASSERT_NE(console, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        PressKeyForOneFrame(*Pge(), c.code);
        EXPECT_EQ(console->IsPaused(), c.paused);
        EXPECT_TRUE(console->IsHidden());
        EXPECT_FALSE(console->IsInRenderList());
        // The script's answer comes back through a global, which checks visibility as Lua sees it
        // too.
        RunLua("consoleVisible = Console:IsVisible()");
        EXPECT_EQ(GlobalAs<bool>("consoleVisible"), false);
    }
    EXPECT_EQ(GetConsole(), console);
}

} // namespace
