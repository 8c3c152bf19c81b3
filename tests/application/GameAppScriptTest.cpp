// What the application tells the game's scripts, and what the scripts ask of it through
// "APP" / "GetGameApp".

#include "RunningGame.h"

#include "EntityManager/Entity.h"
#include "EntityManager/EntityManager.h"
#include "foundation/StringTable.h"
#include "script/ScriptArchive.h"

#include "platform/PGEHost.h"
#include "platform/ResourceFiles.h"
#include "profiles/PlayerProfilesManager.h"
#include "application/WebAddressFile.h"
#include "support/Files.h"
#include "support/Pixels.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace apptest;

namespace {

std::string Text(const char* key) { return PelorinEngine::CStringTable::GetInstance().GetString(key); }

// ---------------------------------------------------------------- focus

using FocusTest = RunningGame;

// The loop keeps running after a focus loss until the game timer's next tick.
TEST_F(FocusTest, FocusLossTellsScriptsAndKeepsTheLoopOneTick) {
    Pge()->System_SetStateBool(PGE_DONTSUSPEND, false);

    EXPECT_FALSE(CallPlatform(*app, PGE_FOCUSLOSTFUNC));
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: AppFocusLost"), 1u) << Log();
    EXPECT_TRUE(Pge()->System_GetStateBool(PGE_DONTSUSPEND));

    // The platform's frame: the game timer's tick lets the loop suspend again.
    RunFrame(*app);
    EXPECT_FALSE(Pge()->System_GetStateBool(PGE_DONTSUSPEND));
    Tick(*app);
    Tick(*app);
    EXPECT_FALSE(Pge()->System_GetStateBool(PGE_DONTSUSPEND));
    EXPECT_EQ(PelorinEngine::GetGameManager().GetTimer().GetActionCount(), 0u);

    EXPECT_FALSE(CallPlatform(*app, PGE_FOCUSGAINFUNC));
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: AppFocusGain"), 1u) << Log();
    EXPECT_EQ(FirstOutOfOrder(Log(), {"Info: Lua: AppFocusLost", "Info: Lua: AppFocusGain"}), "") << Log();
}

// While the game timer is paused nothing lets the loop suspend again after a focus loss.
TEST_F(FocusTest, APausedGameTimerKeepsTheLoopRunningAfterAFocusLoss) {
    Pge()->System_SetStateBool(PGE_DONTSUSPEND, false);
    RunLua("GTimerPause()");
    CallPlatform(*app, PGE_FOCUSLOSTFUNC);
    RunFrame(*app);
    Tick(*app);
    EXPECT_TRUE(Pge()->System_GetStateBool(PGE_DONTSUSPEND));
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
}

// The frame's time, scaled by the engine's time scale, is what the entities get.
TEST_F(FocusTest, EntitiesGetTheFrameTimeTimesTheTimeScale) {
    struct Probe : PelorinEngine::CEntity {
        std::vector<float> seen;
        void Update(float dt) override { seen.push_back(dt); }
    };
    auto* probe = app->GetEntityManager()->Create<Probe>();
    RunLoopFrame(*Pge());  // adopted at the end of this frame
    for (const float scale : {0.5f, 0.0f, 2.0f}) {
        app->SetTimeScale(scale);
        probe->seen.clear();
        RunLoopFrame(*Pge());
        ASSERT_EQ(probe->seen.size(), 1u);
        EXPECT_GT(Pge()->Timer_GetDelta(), 0.0f);
        EXPECT_EQ(probe->seen[0], Pge()->Timer_GetDelta() * scale) << "scale " << scale;
    }
}

// Before the scripts are ready only the engine's own part runs.
TEST(FocusBeforeInitTest, FocusChangesBeforeStartLeaveScriptsAndSuspensionAlone) {
    AppSandbox sandbox;
    sandbox.display.SetModes({{1024, 768}});
    sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=1\n");
    auto app = std::make_unique<GameApplication>();
    ResetGameScripts();
    PGE* pge = app->GetPge();
    pge->System_SetStateBool(PGE_DONTSUSPEND, false);

    EXPECT_FALSE(app->OnFocusLost());
    EXPECT_FALSE(pge->System_GetStateBool(PGE_DONTSUSPEND));
    EXPECT_EQ(PelorinEngine::GetGameManager().GetTimer().GetActionCount(), 0u);
    EXPECT_FALSE(app->OnFocusGain());

    ASSERT_TRUE(app->Init());
    const std::string log = sandbox.Log();
    EXPECT_EQ(Count(log, "Lua: AppFocus"), 0u) << log;
    app.reset();
}

// ---------------------------------------------------------------- window-mode notifications

using ModeChangeTest = RunningGame;

TEST_F(ModeChangeTest, AfterToggleTellsFullScreenThenWideScreen) {
    app->OnFullScreenChanged();
    EXPECT_EQ(FirstOutOfOrder(Log(), {"Info: Lua: FullScreenChange", "Info: Lua: WideScreenChange"}), "") << Log();
    EXPECT_EQ(Count(Log(), "Lua: FullScreenChange"), 1u) << Log();
    EXPECT_EQ(Count(Log(), "Lua: WideScreenChange"), 1u) << Log();
    // Nothing else changes: the notification only reports.
    EXPECT_TRUE(Pge()->System_GetStateBool(PGE_WINDOWED));
}

// Alt+Enter from the keyboard, through the frame loop: to full screen and back, and the game
// goes on drawing frames in both modes.
TEST_F(ModeChangeTest, AltEnterSwitchesToFullScreenAndBackWhileTheGameRuns) {
    // SDL keeps the held keys in its own table; pushed events do not reach it.
    Uint8* held = const_cast<Uint8*>(SDL_GetKeyboardState(nullptr));
    const auto altEnter = [&] {
        held[SDL_SCANCODE_LALT] = 1;
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = pgeHost()->GetWindow().Id();
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        e.key.keysym.sym = SDLK_RETURN;
        e.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&e);
        RunLoopFrame(*Pge());
        held[SDL_SCANCODE_LALT] = 0;
    };
    for (const bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "back to the window" : "to full screen");
        altEnter();
        EXPECT_EQ(Pge()->System_GetStateBool(PGE_WINDOWED), windowed);
        app->SetMousePosition(100, 100);
        RunLoopFrame(*Pge());
        EXPECT_FALSE(app->IsQuitting());
        testsupport::Image frame;
        ASSERT_TRUE(pgeHost()->ReadBackBuffer(frame.width, frame.height, frame.bgra));
        EXPECT_EQ(frame.width, 1024);
    }
    EXPECT_EQ(Count(Log(), "Lua: FullScreenChange"), 2u) << Log();
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
}

// Alt+Enter's toggle: the platform switches and the scripts hear of it.
TEST_F(ModeChangeTest, PlatformToggleSwitchesAndNotifies) {
    ASSERT_TRUE(Pge()->System_GetStateBool(PGE_WINDOWED));
    EXPECT_TRUE(Pge()->System_ToggleWindowed());
    EXPECT_FALSE(Pge()->System_GetStateBool(PGE_WINDOWED));
    EXPECT_EQ(FirstOutOfOrder(Log(), {"Info: Lua: FullScreenChange", "Info: Lua: WideScreenChange"}), "") << Log();

    RunLua("FULL = APP:IsFullScreen()");
    EXPECT_EQ(GlobalAs<bool>("FULL"), std::optional<bool>(true));
    // The player's option follows the switch the player made.
    const auto player = PelorinEngine::GetPlayerProfilesManager().GetCurrPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->FullScreenMode);
    EXPECT_TRUE(Pge()->System_ToggleWindowed());
    EXPECT_FALSE(player->FullScreenMode);
    // The wide-screen notification copies the alternative size into the player's option.
    Pge()->System_SetStateBool(PGE_ALTERNATIVESIZE, true);
    app->OnWideScreenChanged();
    EXPECT_TRUE(player->WideScreenMode);
    Pge()->System_SetStateBool(PGE_ALTERNATIVESIZE, false);
    app->OnWideScreenChanged();
    EXPECT_FALSE(player->WideScreenMode);
}

class ForcedFullScreenTest : public RunningGame {
protected:
    void Prepare() override {
        sandbox.display.workArea = {1024, 740};
        sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=0\n");
    }
};

// The before-toggle check refuses the window: the scripts show why, and nothing changed.
TEST_F(ForcedFullScreenTest, PlatformToggleToWindowIsRefusedByTheScriptsMessage) {
    ASSERT_TRUE(app->IsForcedFullScreen());
    EXPECT_FALSE(Pge()->System_ToggleWindowed());
    EXPECT_FALSE(Pge()->System_GetStateBool(PGE_WINDOWED));
    const std::string log = Log();
    EXPECT_EQ(CountEntries(log, "Info: Lua: DisplayMessage " + Text("WARNING") + "|" + Text("CANNOT_SWITCH_WINDOWED")),
              1u)
        << log;
    EXPECT_EQ(Count(log, "Lua: FullScreenChange"), 0u) << log;
    EXPECT_EQ(Count(log, "Lua: WideScreenChange"), 0u) << log;
}

// ---------------------------------------------------------------- messages

TEST(DisplayMessageTest, NativeBoxUntilScriptsAreReadyThenTheScripts) {
    AppSandbox sandbox;
    sandbox.display.SetModes({{1024, 768}});
    sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=1\n");
    auto app = std::make_unique<GameApplication>();
    ResetGameScripts();

    app->DisplayMessage("Early title", "early text");
    ASSERT_TRUE(app->Init());
    app->DisplayMessage("Late title", "late text");

    const std::string log = sandbox.Log();
    EXPECT_EQ(FirstOutOfOrder(log, {"Info: Message box \"Early title\": early text",
                                    "Info: Lua: DisplayMessage Late title|late text"}),
              "")
        << log;
    EXPECT_EQ(Count(log, "early text"), 1u) << log;
    EXPECT_EQ(Count(log, "late text"), 1u) << log;
    app.reset();
}

// ---------------------------------------------------------------- start-up and exit scripts

TEST(ScriptStartupTest, FailingInitResourcesStillStartsTheGame) {
    AppSandbox sandbox;
    sandbox.display.SetModes({{1024, 768}});
    sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=1\n");
    auto app = std::make_unique<GameApplication>();
    ResetGameScripts();
    RunLua("function InitResources() error('resources broke') end");

    EXPECT_TRUE(app->Init());
    const std::string log = sandbox.Log();
    EXPECT_EQ(FirstOutOfOrder(log, {"Error: Lua error: ", "Info: Lua: StartApplication"}), "") << log;
    EXPECT_NE(log.find("resources broke"), std::string::npos) << log;
    EXPECT_TRUE(app->GetPge()->System_GetStateBool(PGE_DONTSUSPEND));
    app.reset();
}

// Without its first script the game has nothing to show: the start ends with a message box
// (in the log here) that says which it is, missing, damaged or not deciphered with the
// settings, never showing a secret. The first script runs once per process, with the first
// game manager.
struct FirstScriptCase {
    const char* name;
    // Damages the sandbox's game; the application folder is the working directory.
    std::function<void(const AppSandbox&)> damage;
    std::string says;   // after "Script archive " + the archive's path
    const char* logged; // the log line's start: the loader's own, or the script error it raised
};

void PrintTo(const FirstScriptCase& c, std::ostream* os) { *os << c.name; }

// The sandbox's settings with one value changed.
void ChangeSetting(const AppSandbox& sandbox, const std::string& key, const std::string& value) {
    const std::filesystem::path cfg = sandbox.WorkDir() / "archives.cfg";
    std::string text = ReadFile(cfg);
    const std::size_t at = text.find(key + "=");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at) - at, key + "=" + value);
    WriteFile(cfg, text);
}

const FirstScriptCase kFirstScriptCases[] = {
    {"Missing", [](const AppSandbox& s) { std::filesystem::remove(s.WorkDir() / "Scripts.pak"); }, " is missing",
     "Error: "},
    {"Truncated",
     [](const AppSandbox& s) {
         const std::filesystem::path pak = s.WorkDir() / "Scripts.pak";
         std::filesystem::resize_file(pak, std::filesystem::file_size(pak) - 40);
     },
     " can't be opened: it is truncated or not a zip file (no end of central directory)", "Error: "},
    {"WrongPackPassword", [](const AppSandbox& s) { ChangeSetting(s, "ScriptPackPassword", "another-Pass-77"); },
     ": entry Data/Scripts/InitGame.asc ", "Error: "},
    {"WrongPassPhrase", [](const AppSandbox& s) { ChangeSetting(s, "ScriptPassPhrase", "another phrase 77"); },
     ": entry Data/Scripts/InitGame.asc is not deciphered with the ScriptPassPhrase, ScriptSalt, ScriptIV and "
     "ScriptIterations of ", "Error: Lua error: std::runtime_error: '"},
};

class FirstScriptTest : public ::testing::TestWithParam<FirstScriptCase> {};

TEST_P(FirstScriptTest, AFirstScriptThatCannotBeLoadedEndsTheStartWithAMessageBox) {
    const FirstScriptCase& c = GetParam();
    AppSandbox sandbox;
    if (!IsNilGlobal("GM"))
        GTEST_SKIP() << "the game's first script already ran in this process";
    sandbox.display.SetModes({{1024, 768}});
    sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=1\n");
    ResourceFiles::SetAppFolderForTests(sandbox.WorkDir().string());
    const std::string secrets = ReadFile(sandbox.WorkDir() / "archives.cfg");
    c.damage(sandbox);

    auto app = std::make_unique<GameApplication>();
    EXPECT_FALSE(app->Init());
    app.reset();
    ResourceFiles::SetAppFolderForTests("");
    const std::string log = sandbox.Log();
    const std::string archive = (std::filesystem::current_path() / "Scripts.pak").string();
    const std::string failure = "Script archive " + archive + c.says;
    // Said where it happened, then to the player.
    EXPECT_EQ(FirstOutOfOrder(log, {c.logged + failure, "Error: The game's first script can't be loaded; the game ends.",
                                    "Info: Message box \"Error\": The game's scripts can't be loaded.\n" + failure}),
              "")
        << log;
    EXPECT_NE(log.find("\nThe game will be shut down."), std::string::npos) << log;
    // Nothing of the game ran.
    EXPECT_EQ(log.find("Lua: StartApplication"), std::string::npos) << log;
    for (const char* key : {"ScriptPackPassword", "ScriptPassPhrase", "ScriptSalt", "ScriptIV"}) {
        const std::size_t at = secrets.find(std::string(key) + "=");
        ASSERT_NE(at, std::string::npos);
        const std::size_t from = at + std::strlen(key) + 1;
        const std::string value = secrets.substr(from, secrets.find('\n', from) - from);
        EXPECT_EQ(log.find(value), std::string::npos) << key << " is in the log";
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, FirstScriptTest, ::testing::ValuesIn(kFirstScriptCases),
                         [](const ::testing::TestParamInfo<FirstScriptCase>& info) { return info.param.name; });

// The first script runs while the first application is built, once per process; the game's
// constants are read again by every application.
TEST(ScriptStartupTest, FirstScriptRunsOnceDuringConstruction) {
    std::unique_ptr<AppSandbox> sandbox = std::make_unique<AppSandbox>();
    if (!IsNilGlobal("GM"))
        GTEST_SKIP() << "the game's first script already ran in this process";
    std::vector<testsupport::ScriptEntry> scripts = RecordingScripts("CONST_RUNS = (CONST_RUNS or 0) + 1\n");
    scripts[0].text += "INIT_RUNS = (INIT_RUNS or 0) + 1\n"
                       "FIRST_SCR_W, FIRST_SCR_H = SCR_W, SCR_H\n"
                       "FIRST_HAS_GM = GM ~= nil\n"
                       "FIRST_HAS_APP = APP ~= nil\n";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            sandbox.reset();
            // The first application pointed the archive settings into its sandbox.
            PelorinEngine::SetScriptArchiveSettings("");
            sandbox = std::make_unique<AppSandbox>();
        }
        sandbox->display.SetModes({{1024, 768}});
        sandbox->WriteScripts(scripts);
        auto app = std::make_unique<GameApplication>();
        EXPECT_EQ(GlobalAs<int>("INIT_RUNS"), std::optional<int>(1));
        EXPECT_EQ(GlobalAs<int>("CONST_RUNS"), std::optional<int>(round + 1));
        app.reset();
    }
    EXPECT_EQ(GlobalAs<float>("FIRST_SCR_W"), std::optional<float>(1024.0f));
    EXPECT_EQ(GlobalAs<float>("FIRST_SCR_H"), std::optional<float>(768.0f));
    EXPECT_EQ(GlobalAs<bool>("FIRST_HAS_GM"), std::optional<bool>(true));
    // The application is given to scripts only when it starts them.
    EXPECT_EQ(GlobalAs<bool>("FIRST_HAS_APP"), std::optional<bool>(false));
}

// The first script may already use the manager that is running it: the getter answers that
// manager instead of building another, which would run the first script again.
TEST(ScriptStartupTest, FirstScriptReachesTheManagerRunningIt) {
    AppSandbox sandbox;
    if (!IsNilGlobal("GM"))
        GTEST_SKIP() << "the game's first script already ran in this process";
    sandbox.display.SetModes({{1024, 768}});
    std::vector<testsupport::ScriptEntry> scripts = RecordingScripts();
    scripts[0].text += "INIT_RUNS = (INIT_RUNS or 0) + 1\n"
                       "GetGameManager():GetWideScreen()\n"
                       "GTimerPause()\n"
                       "GTimerContinue()\n"
                       "GTimerDoString('TIMED = true', 0)\n";
    sandbox.WriteScripts(scripts);

    auto app = std::make_unique<GameApplication>();
    EXPECT_EQ(GlobalAs<int>("INIT_RUNS"), std::optional<int>(1));
    EXPECT_EQ(PelorinEngine::GetGameManager().GetTimer().GetActionCount(), 1u);
    ASSERT_TRUE(app->Init());
    Tick(*app);
    EXPECT_EQ(GlobalAs<bool>("TIMED"), std::optional<bool>(true));
    EXPECT_EQ(Count(sandbox.Log(), "\tError: "), 0u) << sandbox.Log();
    app.reset();
}

struct ExitCase {
    const char* name;
    const char* performExit;  // the scripts' PerformExit body after its log line
    const char* trigger;      // how the exit starts
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitScriptTest : public RunningGame, public ::testing::WithParamInterface<ExitCase> {};

// However the exit starts and whatever PerformExit asks for, it runs once and the loop ends.
TEST_P(ExitScriptTest, PerformExitRunsOnceAndEndsTheLoop) {
    const ExitCase& c = GetParam();
    RunLua(std::string("function PerformExit() Log('PerformExit') ") + c.performExit + " end");
    const std::string trigger = c.trigger;
    if (trigger == "close")
        EXPECT_FALSE(CallPlatform(*app, PGE_EXITFUNC));
    else
        RunLua(trigger);

    EXPECT_TRUE(app->IsQuitting());
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: PerformExit"), 1u) << Log();
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
    EXPECT_EQ(UserIni("Windowed"), std::optional<std::string>("1"));
    EXPECT_TRUE(RunFrame(*app));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExitScriptTest,
    ::testing::Values(ExitCase{"CloseButton", "", "close"},
                      ExitCase{"ScriptExit", "", "APP:Exit()"},
                      ExitCase{"ScriptPerformExit", "", "GetGameApp():PerformExit()"},
                      ExitCase{"PerformExitCallsExit", "APP:Exit()", "close"},
                      ExitCase{"PerformExitCallsPerformExit", "APP:PerformExit()", "APP:Exit()"},
                      ExitCase{"PerformExitCallsBoth", "APP:PerformExit() GetGameApp():Exit()", "APP:PerformExit()"}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the "GameApp" class

using GameAppClassTest = RunningGame;

TEST_F(GameAppClassTest, ModeQueriesFollowThePlatformStates) {
    for (const bool windowed : {true, false}) {
        for (const bool wide : {false, true}) {
            SCOPED_TRACE(std::string(windowed ? "windowed" : "full") + (wide ? " wide" : ""));
            Pge()->System_SetStateBool(PGE_WINDOWED, windowed);
            Pge()->System_SetStateBool(PGE_ALTERNATIVESIZE, wide);
            RunLua("FULL, WIDE = APP:IsFullScreen(), GetGameApp():IsWideScreen()");
            EXPECT_EQ(GlobalAs<bool>("FULL"), std::optional<bool>(!windowed));
            EXPECT_EQ(GlobalAs<bool>("WIDE"), std::optional<bool>(wide));
            EXPECT_EQ(app->IsFullScreen(), !windowed);
            EXPECT_EQ(app->IsWideScreen(), wide);
        }
    }
}

TEST_F(GameAppClassTest, CurrentTimeIsThePlatformClock) {
    RunLua("NOW = APP:GetCurrentTime()");
    const std::optional<float> now = GlobalAs<float>("NOW");
    ASSERT_TRUE(now) << Log();
    EXPECT_EQ(*now, Pge()->Timer_GetTime());
}

TEST_F(GameAppClassTest, CursorModeFromScripts) {
    const struct {
        int mode;
        bool hideMouse;
    } cases[] = {{3, false}, {0, true}, {2, false}, {1, true}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        RunLua("APP:SetCursorMode(" + std::to_string(c.mode) + ")\nMODE = APP:GetCursorMode()");
        EXPECT_EQ(GlobalAs<int>("MODE"), std::optional<int>(c.mode));
        EXPECT_EQ(static_cast<int>(app->GetCursorMode()), c.mode);
        EXPECT_EQ(Pge()->System_GetStateBool(PGE_HIDEMOUSE), c.hideMouse);
    }
    // A mode the engine does not know is kept but changes nothing on screen.
    RunLua("APP:SetCursorMode(7)\nMODE = APP:GetCursorMode()");
    EXPECT_EQ(GlobalAs<int>("MODE"), std::optional<int>(7));
    EXPECT_FALSE(Pge()->System_GetStateBool(PGE_HIDEMOUSE));
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
}

// A file that does not hold one plain web address is refused and nothing is started.
TEST_F(GameAppClassTest, OpenUrlFromFileRefusesWhatIsNoWebAddress) {
    const struct {
        const char* file;
        const char* text;
    } refused[] = {
        {"local.txt", "file:///etc/passwd\n"},
        {"command.txt", "xdg-open http://example.com\n"},
        {"blank.txt", "https://example.com/a b\r\n"},
        {"option.txt", "--help\n"},
        {"empty.txt", ""},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.file);
        WriteFile(sandbox.WorkDir() / r.file, r.text);
        RunLua(std::string("APP:OpenUrlFromFile('") + r.file + "')");
        EXPECT_EQ(CountEntries(Log(), std::string("Warning: OpenUrlFromFile: ") + r.file + " does not hold a web address"),
                  1u)
            << Log();
    }
    const std::size_t warnings = Count(Log(), "Warning: OpenUrlFromFile");
    RunLua("APP:OpenUrlFromFile('no-such-file.txt')");
    EXPECT_EQ(Count(Log(), "Warning: OpenUrlFromFile"), warnings) << Log();
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
}

// The first line is read and no more: its ending dropped, and never beyond the longest address.
TEST(WebAddressFileTest, OnlyTheFirstLineIsReadAndNoLongerThanAnAddress) {
    using PelorinEngine::WebAddressRead;
    const std::string longest = "http://" + std::string(PelorinEngine::kMaxWebAddressLength - 7, 'a');
    const struct {
        const char* name;
        std::string text;
        WebAddressRead read;
        std::string address;
    } cases[] = {
        {"crlf", "https://example.com/a\r\nhttp://second.example\n", WebAddressRead::Address, "https://example.com/a"},
        {"no ending", "http://x", WebAddressRead::Address, "http://x"},
        {"longest", longest + "\r\n", WebAddressRead::Address, longest},
        {"one too long", longest + "b\n", WebAddressRead::NoAddress, ""},
        {"far too long", longest + std::string(1 << 20, 'b'), WebAddressRead::NoAddress, ""},
        {"second line", "\nhttp://example.com\n", WebAddressRead::NoAddress, ""},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "url.txt";
        testsupport::WriteFile(path, c.text);
        std::string address = "left over";
        EXPECT_EQ(PelorinEngine::ReadWebAddressFile(path, address), c.read);
        EXPECT_EQ(address, c.address);
    }
    std::string address;
    EXPECT_EQ(PelorinEngine::ReadWebAddressFile(dir / "missing.txt", address), WebAddressRead::Unopened);
}

TEST(IsWebAddressTest, OnlyOnePlainHttpAddress) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"http://example.com", true},
        {"https://example.com/path?q=1&r=2#top", true},
        {"http://x", true},
        {"http://", false},
        {"https://", false},
        {"", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {" http://example.com", false},
        {"http://example.com ", false},
        {"http://exa mple.com", false},
        {"http://example.com\tx", false},
        {"http://example.com\nhttp://other.example", false},
        {"http://example.com\x7f", false},
        {"http://ex\xc3\xa4mple.com", false},
        {"httpx://example.com", false},
        {"http:/example.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PelorinEngine::IsWebAddress(c.text), c.accepted) << '"' << c.text << '"';
    EXPECT_FALSE(PelorinEngine::IsWebAddress(std::string("http://a\0b", 10)));
}

} // namespace
