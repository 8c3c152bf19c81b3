// The game manager as the scripts use it: options-screen settings and the game timer.

#include "RunningGame.h"

#include "foundation/StringTable.h"

#include "audio/AudioManager.h"
#include "profiles/PlayerProfilesManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace apptest;

namespace {

// Drives a running sandboxed game through short Lua scripts and checks that the script interface,
// the engine and the stored settings agree. Each test sends calls to the game manager or the timer
// globals, then reads the outcome back from Lua globals, the platform's state, the player's
// settings, the audio manager or the log. Fixtures that need a special start state put it into the
// sandbox in Prepare, so the test body finds it already in force. The log and the Lua globals last
// through a test, so later steps reset a global or take a count beforehand. Timer tests advance
// time by explicit ticks and frames.
std::string Text(const char* key) { return PelorinEngine::CStringTable::GetInstance().GetString(key); }

// ---------------------------------------------------------------- full screen and window

struct FullScreenCase {
    // Becomes the last part of the test's name, so googletest needs it to be unique in the table
    // and made of letters and digits.
    const char* name;
    Size workArea;
    // An empty list means that the display offers no full-screen mode, which is the case where
    // going full screen is refused.
    std::vector<Size> modes;
    // Also decides the flag given to WritePlayer, so the configuration file and the player start
    // out agreeing: 0 means full screen in both.
    int windowedSetting;    // "Windowed" in the shipped settings
    bool request;           // GM:SetFullScreen(request)
    // Follows the request alone: true gives "0" and false gives "1". It can therefore disagree
    // with windowedAfter, as it does in both refused rows.
    const char* written;    // "Windowed" in the player's settings afterwards
    bool windowedAfter;
    const char* refusal;    // string-table key of the warning the scripts show, or null
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// FullScreenCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FullScreenCase& c, std::ostream* os) { *os << c.name; }

// Two rows switch and two are refused, one of each per direction. In the last row the game starts
// full screen on a 740-high work area and a window is asked for: "1" is written, the engine stays
// full screen, and one warning is shown.
const FullScreenCase kFullScreenCases[] = {
    // The choice is written even when the display refuses it, so it holds at the next start.
    {"NoFullScreenModeRefuses", {1024, 768}, {}, 1, true, "0", true, "FULLSCREEN_NOT_SUPPORTED"},
    {"FullScreenModeSwitches", {1024, 768}, {{1024, 768}}, 1, true, "0", false, nullptr},
    {"WindowSwitches", {1024, 768}, {{1024, 768}}, 0, false, "1", true, nullptr},
    {"ForcedFullScreenRefusesWindow", {1024, 740}, {{1024, 768}}, 0, false, "1", false, "CANNOT_SWITCH_WINDOWED"},
};

class SetFullScreenTest : public RunningGame, public ::testing::WithParamInterface<FullScreenCase> {
protected:
    void Prepare() override {
        const FullScreenCase& c = GetParam();
        sandbox.display.workArea = {c.workArea.width, c.workArea.height};
        sandbox.display.SetModes(c.modes);
        sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=" + std::to_string(c.windowedSetting) + "\n");
        sandbox.WritePlayer(c.windowedSetting == 0);
    }
};

TEST_P(SetFullScreenTest, WritesTheChoiceThenSwitchesOrWarns) {
    const FullScreenCase& c = GetParam();
    // Checks the starting mode first. If the settings from Prepare had not taken effect, the rows
    // that switch could pass without any switch having happened.
    ASSERT_EQ(Pge()->System_GetStateBool(PGE_WINDOWED), c.windowedSetting != 0);

    RunLua(std::string("GM:SetFullScreen(") + (c.request ? "true" : "false") + ")\n"
           "FULL_AFTER = GM:GetFullScreen()");

    // Comparing optionals makes a missing entry fail as well, since an empty optional equals no
    // string.
    EXPECT_EQ(UserIni("Windowed"), std::optional<std::string>(c.written));
    EXPECT_EQ(Pge()->System_GetStateBool(PGE_WINDOWED), c.windowedAfter);
    // The getter answers what the player asked for, also when the display refused it.
    EXPECT_EQ(GlobalAs<bool>("FULL_AFTER"), std::optional<bool>(c.request));

    const std::string log = Log();
    const std::string shown = "\tInfo: Lua: DisplayMessage ";
    if (c.refusal) {
        // The expected text is looked up by key, so rewording the string table does not break this
        // check. The count of all DisplayMessage entries that follows rules out a second,
        // different warning.
        EXPECT_EQ(CountEntries(log, "Info: Lua: DisplayMessage " + Text("WARNING") + "|" + Text(c.refusal)), 1u) << log;
        EXPECT_EQ(Count(log, shown), 1u) << log;
    } else {
        EXPECT_EQ(Count(log, shown), 0u) << log;
    }
    // The scripts asked for the switch themselves: no change notification comes back.
    EXPECT_EQ(Count(log, "Lua: FullScreenChange"), 0u) << log;
    EXPECT_EQ(Count(log, "Message box "), 0u) << log;
}

INSTANTIATE_TEST_SUITE_P(Displays, SetFullScreenTest, ::testing::ValuesIn(kFullScreenCases),
                         [](const ::testing::TestParamInfo<FullScreenCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- wide screen, cursor, volumes

using GameManagerSettingsTest = RunningGame;

TEST_F(GameManagerSettingsTest, SetWideScreenWritesSetsAndNotifies) {
    // Going true, false, true covers a change in both directions, whichever size the game started
    // in.
    for (const bool wide : {true, false, true}) {
        SCOPED_TRACE(wide);
        // The log keeps the entries of earlier passes, so the count is taken before the call and
        // must grow by exactly one.
        const std::size_t notified = CountEntries(Log(), "Info: Lua: WideScreenChange");
        RunLua(std::string("GetGameManager():SetWideScreen(") + (wide ? "true" : "false") + ")\n"
               "WIDE_GM = GM:GetWideScreen()\n"
               "WIDE_APP = APP:IsWideScreen()");
        EXPECT_EQ(UserIni("Widescreen"), std::optional<std::string>(wide ? "1" : "0"));
        EXPECT_EQ(Pge()->System_GetStateBool(PGE_ALTERNATIVESIZE), wide);
        EXPECT_EQ(GlobalAs<bool>("WIDE_GM"), std::optional<bool>(wide));
        EXPECT_EQ(GlobalAs<bool>("WIDE_APP"), std::optional<bool>(wide));
        EXPECT_EQ(CountEntries(Log(), "Info: Lua: WideScreenChange"), notified + 1) << Log();
    }
    // Setting the wide size says nothing about the window mode.
    EXPECT_TRUE(Pge()->System_GetStateBool(PGE_WINDOWED));
    EXPECT_EQ(UserIni("Windowed"), std::optional<std::string>("1"));
    EXPECT_EQ(Count(Log(), "Lua: FullScreenChange"), 0u) << Log();
}

TEST_F(GameManagerSettingsTest, ShowCustomCursorChoosesDrawnOrHardwareCursor) {
    // The test depends on starting with the drawn cursor; otherwise the first getter check would
    // say nothing about the default.
    ASSERT_EQ(app->GetCursorMode(), PelorinEngine::DrawnCursor);
    RunLua("SHOWN_AT_START = GM:GetShowCustomCursor()");
    EXPECT_EQ(GlobalAs<bool>("SHOWN_AT_START"), std::optional<bool>(true));

    RunLua("GM:SetShowCustomCursor(false)\nSHOWN = GM:GetShowCustomCursor()");
    EXPECT_EQ(app->GetCursorMode(), PelorinEngine::HardwareCursor);
    // The platform's mouse pointer is hidden exactly while the cursor is drawn: shown here for the
    // hardware cursor, hidden again below once the drawn one returns.
    EXPECT_FALSE(Pge()->System_GetStateBool(PGE_HIDEMOUSE));
    EXPECT_EQ(GlobalAs<bool>("SHOWN"), std::optional<bool>(false));

    RunLua("GM:SetShowCustomCursor(true)\nSHOWN = GM:GetShowCustomCursor()");
    EXPECT_EQ(app->GetCursorMode(), PelorinEngine::DrawnCursor);
    EXPECT_TRUE(Pge()->System_GetStateBool(PGE_HIDEMOUSE));
    EXPECT_EQ(GlobalAs<bool>("SHOWN"), std::optional<bool>(true));

    // The getter answers the player's choice, whatever mode the engine was put in since.
    app->SetCursorMode(PelorinEngine::SystemCursor);
    RunLua("SHOWN = GM:GetShowCustomCursor()");
    EXPECT_EQ(GlobalAs<bool>("SHOWN"), std::optional<bool>(true));
}

// The volume setters reach the audio manager's categories, kept within [0, 1]; the player
// keeps the values asked for, and the getters answer those.
TEST_F(GameManagerSettingsTest, VolumesReachTheAudioManagerClamped) {
    // One value lies inside the range, one above and one below: 0.5 stays, 1.5 becomes 1 and -0.25
    // becomes 0 in the audio manager. All three are exact in binary, so the text and float
    // comparisons need no tolerance.
    RunLua("GM:SetSoundVolume(0.5)\nGM:SetMusicVolume(1.5)\nGM:SetVoiceVolume(-0.25)\n"
           "VOLUMES = GM:GetSoundVolume() .. '|' .. GM:GetMusicVolume() .. '|' .. GM:GetVoiceVolume()");
    const std::optional<std::string> volumes = GlobalAs<std::string>("VOLUMES");
    ASSERT_TRUE(volumes) << Log();
    EXPECT_EQ(*volumes, "0.5|1.5|-0.25");
    const PelorinEngine::AudioManager* audio = app->GetAudioManager();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->GetSoundVolume(), 0.5f);
    EXPECT_EQ(audio->GetMusicVolume(), 1.0f);
    EXPECT_EQ(audio->GetVoiceVolume(), 0.0f);
    const auto player = PelorinEngine::GetPlayerProfilesManager().GetCurrPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->VolumeMusic, 1.5f);
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
}

// A volume that is no finite number would pass every clamp and be saved with the player:
// each setter refuses it with a warning, and the engine and the player keep what they had.
TEST_F(GameManagerSettingsTest, VolumesThatAreNoFiniteNumberAreRefused) {
    // Finite values go in first, so a refused call has something recognisable to leave in place.
    // In Lua 0/0 gives a NaN and 1/0 an infinity without raising an error.
    RunLua("GM:SetSoundVolume(0.5)\nGM:SetMusicVolume(0.25)\nGM:SetVoiceVolume(0.75)\n"
           "GM:SetSoundVolume(0/0)\nGM:SetMusicVolume(1/0)\nGM:SetVoiceVolume(0/0)\n"
           "VOLUMES = GM:GetSoundVolume() .. '|' .. GM:GetMusicVolume() .. '|' .. GM:GetVoiceVolume()\n"
           "SAVED = PlayerProfilesManager:SavePlayers()");
    EXPECT_EQ(GlobalAs<std::string>("VOLUMES"), std::optional<std::string>("0.5|0.25|0.75")) << Log();
    // The save must succeed before the profile is read below, or the file could still hold older
    // values.
    EXPECT_EQ(GlobalAs<bool>("SAVED"), std::optional<bool>(true));
    const PelorinEngine::AudioManager* audio = app->GetAudioManager();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->GetSoundVolume(), 0.5f);
    EXPECT_EQ(audio->GetMusicVolume(), 0.25f);
    EXPECT_EQ(audio->GetVoiceVolume(), 0.75f);
    const std::string log = Log();
    for (const char* warning : {"Warning: Sound volume nan is not a finite number; it stays 0.5",
                                "Warning: Music volume inf is not a finite number; it stays 0.25",
                                "Warning: Voice volume nan is not a finite number; it stays 0.75"})
        EXPECT_EQ(CountEntries(log, warning), 1u) << log;
    const auto player = PelorinEngine::GetPlayerProfilesManager().GetCurrPlayer();
    ASSERT_NE(player, nullptr);
    const std::string profile = testsupport::ReadFile(player->GetPath());
    EXPECT_NE(profile.find("<VolumeMusic>0.25</VolumeMusic>"), std::string::npos) << profile;
    // This searches the whole file and not only the volume tags, so nothing else in the test
    // player's profile may contain "nan" or "inf".
    EXPECT_EQ(profile.find("nan"), std::string::npos) << profile;
    EXPECT_EQ(profile.find("inf"), std::string::npos) << profile;
}

// Before any player is chosen the settings still work: the engine's own state answers.
class NoPlayerSettingsTest : public RunningGame {
protected:
    // Removing the saves before the test body runs leaves no current player, which the test
    // asserts first. A folder that does not exist is no error for remove_all.
    void Prepare() override { std::filesystem::remove_all(sandbox.UserData() + "Saves"); }
};

TEST_F(NoPlayerSettingsTest, TheEngineAnswersWithoutAPlayer) {
    ASSERT_EQ(PelorinEngine::GetPlayerProfilesManager().GetCurrPlayer(), nullptr);
    RunLua("GM:SetMusicVolume(1.5)\nGM:SetShowCustomCursor(false)\n"
           "ANSWERS = GM:GetMusicVolume() .. '|' .. tostring(GM:GetShowCustomCursor())");
    // With a player the getter would answer the 1.5 asked for; here it answers 1, the clamped
    // value the engine holds.
    EXPECT_EQ(GlobalAs<std::string>("ANSWERS"), std::optional<std::string>("1|false")) << Log();
    EXPECT_EQ(app->GetCursorMode(), PelorinEngine::HardwareCursor);
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();

    RunLua("GM:SetMusicVolume(0.25)\nGM:SetMusicVolume(0/0)\nMUSIC = GM:GetMusicVolume()");
    EXPECT_EQ(GlobalAs<double>("MUSIC"), std::optional<double>(0.25)) << Log();
    EXPECT_EQ(CountEntries(Log(), "Warning: Music volume nan is not a finite number; it stays 0.25"), 1u) << Log();
}

// The manager is also the screen controller the scripts switch screens with.
TEST_F(GameManagerSettingsTest, ManagerIsTheScreenController) {
    // Both names are queried in one expression. If either lacked the method, Lua would raise an
    // error and NO_SCREEN would stay unset, which fails the check too.
    RunLua("NO_SCREEN = GM:GetCurrentScreen() == nil and GetGameManager():GetCurrentScreen() == nil");
    EXPECT_EQ(GlobalAs<bool>("NO_SCREEN"), std::optional<bool>(true)) << Log();
}

// ---------------------------------------------------------------- wide desktops

struct DesktopCase {
    const char* name;
    Size edid;                  // {0, 0}: the monitor reports none
    std::vector<Size> modes;
    // True for 16:10 and 16:9 desktops (1.6 and about 1.78), false for 4:3 and 5:4 (about 1.33 and
    // 1.25) and when nothing is known.
    bool supported;
};

TEST_F(GameManagerSettingsTest, WidescreenSupportFollowsTheDesktopAspect) {
    // FiveFourMonitor shows which source wins: its list holds a 1920x1080 mode, yet the 1280x1024
    // monitor description decides and the answer is false.
    const DesktopCase cases[] = {
        {"FourThreeMonitor", {1024, 768}, {{1024, 768}}, false},
        {"SixteenTenMonitor", {1680, 1050}, {{1024, 768}}, true},
        {"SixteenNineMonitor", {1920, 1080}, {{1024, 768}}, true},
        {"FiveFourMonitor", {1280, 1024}, {{1024, 768}, {1920, 1080}}, false},
        // Without a monitor description the largest mode stands for the desktop.
        {"LargestModeFourThree", {0, 0}, {{1024, 768}, {1600, 1200}}, false},
        {"LargestModeSixteenTen", {0, 0}, {{1024, 768}, {1280, 800}}, true},
        {"NothingKnown", {0, 0}, {}, false},
    };
    for (const DesktopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Width alone tells whether there is a description; an empty byte vector stands for a
        // monitor without one. The display changes under one running game, so the answer has to
        // follow it on each call.
        sandbox.display.edid = c.edid.width ? Edid(c.edid.width, c.edid.height) : std::vector<uint8_t>();
        sandbox.display.SetModes(c.modes);
        RunLua("WIDE_SUPPORTED = GM:IsWidescreenModeSupported()");
        EXPECT_EQ(GlobalAs<bool>("WIDE_SUPPORTED"), std::optional<bool>(c.supported));
        EXPECT_EQ(PelorinEngine::GetGameManager().IsWidescreenModeSupported(), c.supported);
    }
}

// ---------------------------------------------------------------- the game timer

using GameTimerTest = RunningGame;

TEST_F(GameTimerTest, PausedTimerHoldsActionsUntilContinued) {
    // The action counts its own runs in X, so running twice would show as 2. Its delay is 0, which
    // leaves the pause as the only thing holding it back.
    RunLua("X = nil\nGTimerPause()\nPAUSED = GTimerPaused()\nGTimerDoString('X = (X or 0) + 1', 0)");
    EXPECT_EQ(GlobalAs<bool>("PAUSED"), std::optional<bool>(true));
    for (int i = 0; i < 5; ++i) {
        RunFrame(*app);
        Tick(*app, 0.5f);
    }
    EXPECT_TRUE(IsNilGlobal("X"));
    EXPECT_EQ(PelorinEngine::GetGameManager().GetTimer().GetActionCount(), 1u);

    RunLua("GTimerContinue()\nPAUSED = GTimerPaused()");
    EXPECT_EQ(GlobalAs<bool>("PAUSED"), std::optional<bool>(false));
    Tick(*app);
    EXPECT_EQ(GlobalAs<int>("X"), std::optional<int>(1));
    // Further ticks prove that the action was dropped after its single run and is not repeated.
    for (int i = 0; i < 3; ++i)
        Tick(*app);
    EXPECT_EQ(GlobalAs<int>("X"), std::optional<int>(1));
    EXPECT_EQ(PelorinEngine::GetGameManager().GetTimer().GetActionCount(), 0u);
}

// The platform's frame function ticks the game timer through the application's frame hook.
TEST_F(GameTimerTest, PlatformFrameTicksTheGameTimer) {
    RunLua("F = nil\nGTimerDoString('F = true', 0)");
    RunFrame(*app);
    EXPECT_EQ(GlobalAs<bool>("F"), std::optional<bool>(true));

    // The same action with the pause set shows that the frame path respects it too; after
    // continuing, one frame is enough to run it.
    RunLua("F = nil\nGTimerPause()\nGTimerDoString('F = true', 0)");
    RunFrame(*app);
    EXPECT_TRUE(IsNilGlobal("F"));
    RunLua("GTimerContinue()");
    RunFrame(*app);
    EXPECT_EQ(GlobalAs<bool>("F"), std::optional<bool>(true));
}

TEST_F(GameTimerTest, DelayedCodeRunsOnceAfterItsDelay) {
    RunLua("D = nil\nGTimerDoString('D = (D or 0) + 1', 0.5)");
    Tick(*app, 0.3f);
    EXPECT_TRUE(IsNilGlobal("D"));
    // The first tick reaches 0.3 of the 0.5 seconds, so nothing has run yet. The second reaches
    // 0.6 and runs the code; the other five would raise D above 1 if it repeated.
    for (int i = 0; i < 6; ++i)
        Tick(*app, 0.3f);
    EXPECT_EQ(GlobalAs<int>("D"), std::optional<int>(1));
    EXPECT_EQ(PelorinEngine::GetGameManager().GetTimer().GetActionCount(), 0u);
}

TEST_F(GameTimerTest, ClearDropsPendingActions) {
    // One action is due at the next tick and one after two seconds, so the clear is checked for
    // both kinds. The five one-second ticks below pass both due times.
    RunLua("C1, C2 = nil, nil\nGTimerDoString('C1 = true', 0)\nGTimerDoString('C2 = true', 2)\nGTimerClear()");
    EXPECT_EQ(PelorinEngine::GetGameManager().GetTimer().GetActionCount(), 0u);
    for (int i = 0; i < 5; ++i)
        Tick(*app, 1.0f);
    EXPECT_TRUE(IsNilGlobal("C1"));
    EXPECT_TRUE(IsNilGlobal("C2"));

    // The timer takes new work after a clear.
    RunLua("GTimerDoString('C1 = true', 0)");
    Tick(*app);
    EXPECT_EQ(GlobalAs<bool>("C1"), std::optional<bool>(true));
}

// Timed code may clear the timer that runs it, and a failing action stops no other.
TEST_F(GameTimerTest, TimedCodeMayFailOrClearTheTimer) {
    // The failing action is queued ahead of the good one and both are due in the same tick, so
    // AFTER_ERROR is set only if the timer carries on past the error.
    RunLua("AFTER_ERROR = nil\n"
           "GTimerDoString(\"error('timed code broke')\", 0)\n"
           "GTimerDoString('AFTER_ERROR = true', 0)");
    Tick(*app);
    EXPECT_EQ(GlobalAs<bool>("AFTER_ERROR"), std::optional<bool>(true));
    const std::string log = Log();
    EXPECT_EQ(Count(log, "\tError: Lua error: "), 1u) << log;
    // Lua names a chunk loaded from a string after its source, so the log entry shows the timed
    // code itself, followed by the line number.
    EXPECT_NE(log.find("\tError: Lua error: [string \"error('timed code broke')\"]:1: timed code broke"),
              std::string::npos)
        << log;

    // The clearing action runs while LATE still has a second to wait. Afterwards the count must be
    // 0, so neither the waiting action nor the one that was running is left behind.
    RunLua("LATE = nil\nGTimerDoString('GTimerClear()', 0)\nGTimerDoString('LATE = true', 1)");
    Tick(*app);
    EXPECT_EQ(PelorinEngine::GetGameManager().GetTimer().GetActionCount(), 0u);
    for (int i = 0; i < 3; ++i)
        Tick(*app, 1.0f);
    EXPECT_TRUE(IsNilGlobal("LATE"));
}

} // namespace
