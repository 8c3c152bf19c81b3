// The sample game's screens, each a scripted screen of its own, driven with the mouse and the
// keyboard in the running game: the menu gives way to the options and the players screens and
// comes back, each change fading; the options reach the game manager and outlast a restart;
// players are created, chosen and deleted; a first run asks for a player after the title.

#include "SampleGame.h"

#include "application/GameManager.h"
#include "audio/AudioManager.h"
#include "foundation/StringTable.h"
#include "profiles/ProfileNames.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace apptest;

namespace {

class SampleScreensTest : public SampleGame {
protected:
    void OpenOptions() {
        OpenMenu();
        ClickAndFade(kButtonX, kMenuOptionsY);
        ASSERT_EQ(Eval("OptionsRoot ~= nil and OptionsRoot:GetOpacity()"), "1") << Log();
    }

    void OpenPlayers() {
        OpenMenu();
        ClickAndFade(kButtonX, kMenuPlayersY);
        ASSERT_EQ(Eval("PlayersRoot ~= nil and PlayersRoot:GetOpacity()"), "1") << Log();
    }
};

// Menu → Options → Back → menu: each change fades the old screen out and the new one in over
// half a second; half-way both show.
TEST_F(SampleScreensTest, TheOptionsFadeInOverTheMenuAndBackBringsTheMenuBack) {
    OpenMenu();
    // On the Play plank, right of its caption; on the options screen the glass between the
    // sound and music sliders.
    const int px = 928, py = 470;
    const testsupport::Rgb menu = Frame().At(px, py);

    Click(kButtonX, kMenuOptionsY);
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Menu: Options."), 1u) << Log();
    RunLua("options = OptionsRoot");
    Advance(0.25f);
    EXPECT_EQ(Eval("MenuRoot:GetOpacity() .. ' ' .. options:GetOpacity()"), "0.5 0.5");
    const testsupport::Rgb halfway = Frame().At(px, py);
    Advance(0.25f);
    EXPECT_EQ(Eval("MenuRoot:IsHidden() and MenuRoot:IsPaused() and options:GetOpacity()"), "1");
    const testsupport::Rgb optionsShown = Frame().At(px, py);
    // The red of the lit wood gives way to the night glass.
    EXPECT_GT(menu.r, halfway.r) << menu << " " << halfway;
    EXPECT_GT(halfway.r, optionsShown.r) << halfway << " " << optionsShown;

    // The Back button lights and turns the cursor into the hand like the menu's.
    pointer.Move(kButtonX, kBackY);
    RunLoopFrame(*Pge());
    EXPECT_EQ(Eval("MenuUnderMouse()"), "true");
    Click(kButtonX, kBackY);
    Advance(0.25f);
    EXPECT_EQ(Eval("MenuRoot:GetOpacity() .. ' ' .. options:GetOpacity()"), "0.5 0.5");
    const testsupport::Rgb back = Frame().At(px, py);
    EXPECT_NE(back, menu);
    EXPECT_NE(back, optionsShown);
    Advance(0.5f);
    EXPECT_EQ(Eval("OptionsRoot == nil and not MenuRoot:IsHidden() and MenuRoot:GetOpacity()"), "1");
    EXPECT_EQ(Frame().At(px, py), menu);
    RunLua("options = nil");

    // The menu answers again.
    Click(kButtonX, kMenuOptionsY);
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Menu: Options."), 2u) << Log();
    EXPECT_EQ(FirstOutOfOrder(Log(), {"Info: Lua: The main menu is shown.", "Info: Lua: Menu: Options.",
                                      "Info: Lua: The options are shown.", "Info: Lua: Options: Back.",
                                      "Info: Lua: The main menu is shown.", "Info: Lua: Menu: Options."}),
              "");
    ExpectCleanLog();
}

// Each slider hands its value to the game manager while it moves; the value is the knob's
// place on the track. Letting go of the sound slider plays the click once.
TEST_F(SampleScreensTest, EachSliderSetsItsVolumeAsItMoves) {
    OpenOptions();
    RunLua("clicks = 0 local play = PlaySound PlaySound = function(name) clicks = clicks + 1 play(name) end");
    PelorinEngine::AudioManager* audio = app->GetAudioManager();
    ASSERT_NE(audio, nullptr);
    const struct {
        const char* name;
        int y;
        float value;
        float (PelorinEngine::CGameManager::*get)() const;
        float (PelorinEngine::AudioManager::*engine)() const;
        int clicks;
        const char* logged;  // once, at the release
    } sliders[] = {
        {"Sound", 440, 0.25f, &PelorinEngine::CGameManager::GetSoundVolume, &PelorinEngine::AudioManager::GetSoundVolume, 1,
         "Info: Lua: Options: Sound 0.25."},
        {"Music", 484, 0.75f, &PelorinEngine::CGameManager::GetMusicVolume, &PelorinEngine::AudioManager::GetMusicVolume, 0,
         "Info: Lua: Options: Music 0.75."},
        {"Voice", 528, 0.0f, &PelorinEngine::CGameManager::GetVoiceVolume, &PelorinEngine::AudioManager::GetVoiceVolume, 0,
         "Info: Lua: Options: Voice 0.00."},
    };
    for (const auto& s : sliders) {
        SCOPED_TRACE(s.name);
        RunLua("clicks = 0");
        const float before = (Gm().*s.get)();
        EXPECT_EQ(before, 0.5f) << "the player's stored volume";
        // While the knob is held half-way to its goal, the volume has followed already.
        const int goal = kSliderLeft + static_cast<int>(kSliderSpan * s.value);
        pointer.Move(kSliderLeft + kSliderSpan / 2, s.y);
        RunLoopFrame(*Pge());
        pointer.Button(SDL_BUTTON_LEFT, true);
        RunLoopFrame(*Pge());
        pointer.Move((kSliderLeft + kSliderSpan / 2 + goal) / 2, s.y);
        RunLoopFrame(*Pge());
        EXPECT_EQ((Gm().*s.get)(), (0.5f + s.value) / 2);
        EXPECT_EQ(GlobalAs<int>("clicks"), 0) << "no click while the knob is held";
        pointer.Move(goal, s.y);
        RunLoopFrame(*Pge());
        pointer.Button(SDL_BUTTON_LEFT, false);
        RunLoopFrame(*Pge());
        EXPECT_EQ((Gm().*s.get)(), s.value);
        EXPECT_EQ((audio->*s.engine)(), s.value);
        EXPECT_EQ(GlobalAs<int>("clicks"), s.clicks);
        EXPECT_EQ(CountEntries(Log(), s.logged), 1u) << Log();
    }
    // The other sliders kept their values.
    EXPECT_EQ(Gm().GetSoundVolume(), 0.25f);
    EXPECT_EQ(Gm().GetMusicVolume(), 0.75f);
    ExpectCleanLog();
}

// A click on a check box switches its setting through the game manager, and a second click
// switches it back.
TEST_F(SampleScreensTest, TheCheckBoxesSwitchFullScreenAndTheDrawnCursor) {
    OpenOptions();
    // The pushed pointer never gives the window the mouse's focus, and outside the window the
    // game hides its cursor whatever the mode: the mode shows only without that tracking.
    app->SetTrackMouseNotOverWindow(false);
    const struct {
        const char* name;
        int y;
        bool before;
        bool (PelorinEngine::CGameManager::*get)() const;
        std::function<bool()> engine;
    } boxes[] = {
        {"FullScreen", 574, false, &PelorinEngine::CGameManager::GetFullScreen,
         [this] { return !Pge()->System_GetStateBool(PGE_WINDOWED); }},
        {"CustomCursor", 612, true, &PelorinEngine::CGameManager::GetShowCustomCursor,
         [this] { return app->GetCursorMode() == PelorinEngine::DrawnCursor; }},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        const std::string box = std::string("OptionsChecks.") + b.name + ":GetState()";
        EXPECT_EQ(Eval(box), b.before ? "1" : "0");
        EXPECT_EQ((Gm().*b.get)(), b.before);
        for (const bool now : {!b.before, b.before}) {
            Click(kBoxX, b.y);
            EXPECT_EQ(Eval(box), now ? "1" : "0");
            EXPECT_EQ((Gm().*b.get)(), now);
            EXPECT_EQ(b.engine(), now);
            EXPECT_EQ(CountEntries(Log(), std::string("Info: Lua: Options: ") + b.name + (now ? " on." : " off.")), 1u)
                << Log();
        }
    }
    ExpectCleanLog();
}

// The options chosen on one run are shown on the next: they live in the player's profile.
TEST_F(SampleScreensTest, TheOptionsAreThereAfterARestart) {
    OpenOptions();
    Drag(kSliderLeft + 80, kSliderLeft + 40, 440);   // sound 0.25
    Drag(kSliderLeft + 80, kSliderLeft + 120, 484);  // music 0.75
    Drag(kSliderLeft + 80, kSliderLeft + 160, 528);  // voice 1
    Click(kBoxX, 574);                               // full screen on
    Click(kBoxX, 612);                               // the drawn cursor off
    const std::string chosen = "0.25 0.75 1 1 0";
    const char* const kShown = R"(
        local s, c = OptionsSliders, OptionsChecks
        shown = table.concat({ s.Sound:GetValue(), s.Music:GetValue(), s.Voice:GetValue(),
            c.FullScreen:GetState(), c.CustomCursor:GetState() }, ' ')
    )";
    RunLua(kShown);
    ASSERT_EQ(GlobalAs<std::string>("shown"), chosen);
    ClickAndFade(kButtonX, kBackY);
    QuitTheGame();

    Restart();
    EXPECT_EQ(Gm().GetSoundVolume(), 0.25f);
    EXPECT_EQ(app->GetAudioManager()->GetMusicVolume(), 0.75f);
    EXPECT_FALSE(Pge()->System_GetStateBool(PGE_WINDOWED));
    EXPECT_EQ(app->GetCursorMode(), PelorinEngine::HardwareCursor);
    OpenOptions();
    RunLua(kShown);
    EXPECT_EQ(GlobalAs<std::string>("shown"), chosen);
    ExpectCleanLog();
}

// The planks' looks are cut from their sheets by the scripts; the buttons draw copies of
// them. A full collection of the scripts' garbage leaves every plank as it was drawn: wood,
// the same before and after.
TEST_F(SampleScreensTest, ThePlanksKeepTheirPicturesThroughAFullCollection) {
    struct Spot {
        const char* plank;
        int x, y;
    };
    const auto expectKept = [this](const std::vector<Spot>& spots) {
        const testsupport::Image before = Frame();
        RunLua("collectgarbage('collect')");
        const testsupport::Image after = Frame();
        for (const Spot& spot : spots) {
            SCOPED_TRACE(spot.plank);
            const testsupport::Rgb wood = before.At(spot.x, spot.y);
            // Brown, also where a disabled plank is dimmed; the glass behind is blue.
            EXPECT_TRUE(wood.r > wood.g && wood.g > wood.b) << wood;
            EXPECT_EQ(after.At(spot.x, spot.y), wood);
        }
    };
    OpenMenu();
    pointer.Move(100, 100);
    RunLoopFrame(*Pge());
    // Left of the captions.
    expectKept({{"Play", kButtonX, 455}, {"Players", kButtonX, 525}});
    ClickAndFade(kButtonX, kMenuPlayersY);
    ASSERT_EQ(Eval("PlayersRoot ~= nil and PlayersRoot:GetOpacity()"), "1") << Log();
    pointer.Move(100, 100);
    RunLoopFrame(*Pge());
    expectKept({{"OK", kButtonX, 674}, {"Create", kCreateX - 50, kShortButtonY}, {"Delete", kDeleteX + 50, kShortButtonY}});
    ExpectCleanLog();
}

// Type a name, create, another by Enter, mark one, delete it, mark another, OK: the menu
// greets the chosen player, and the players' files follow.
TEST_F(SampleScreensTest, PlayersAreCreatedChosenAndDeletedAndTheMenuGreetsTheChosenOne) {
    OpenPlayers();
    EXPECT_EQ(ListedPlayers(), "[tester]");
    EXPECT_EQ(Eval("PlayersButtons.Delete:IsEnabled()"), "false") << "the last player stays";

    pointer.Move(100, 100);
    Type("A|n|n");
    EXPECT_EQ(Eval("PlayersName:GetText()"), "Ann");
    Click(kCreateX, kShortButtonY);
    EXPECT_EQ(ListedPlayers(), "tester|[Ann]");
    EXPECT_EQ(Eval("PlayersName:GetText()"), "");
    Type("B|o|b|ENTER");
    EXPECT_EQ(ListedPlayers(), "tester|Ann|[Bob]");
    // A name taken already, in any letter case, makes no second player.
    Type("a|N|N|ENTER");
    EXPECT_EQ(ListedPlayers(), "tester|Ann|[Bob]");
    Click(kDialogOkX, kDialogY);

    Click(kButtonX + 100, kListRow0 + kRowStep);
    EXPECT_EQ(ListedPlayers(), "tester|[Ann]|Bob");
    Click(kDeleteX, kShortButtonY);
    Click(kDialogYesX, kDialogY);
    EXPECT_EQ(ListedPlayers(), "[tester]|Bob") << "the current player is marked again";
    Click(kButtonX + 100, kListRow0 + kRowStep);
    EXPECT_EQ(ListedPlayers(), "tester|[Bob]");
    Click(kButtonX, kOkY);
    Advance(0.5f);
    EXPECT_EQ(Eval("PlayerProfilesManager:GetCurrPlayer().name"), "Bob");
    EXPECT_EQ(Eval("PlayersRoot == nil and MenuPlayerName:GetText()"), "Bob");
    EXPECT_EQ(Eval("MenuRoot:GetOpacity()"), "1");

    // The list is written at OK: the deleted player is gone from it and from the folder.
    const std::string list = ReadFile(sandbox.UserData() + "Saves/Players.xml");
    EXPECT_NE(list.find("<CurrentProfile Key=\"Bob\""), std::string::npos) << list;
    EXPECT_EQ(list.find("Ann"), std::string::npos) << list;
    int profiles = 0;
    for (const auto& file : std::filesystem::directory_iterator(sandbox.UserData() + "Saves"))
        profiles += file.path().filename().string().find("_profile.xml") != std::string::npos;
    EXPECT_EQ(profiles, 2);
    EXPECT_EQ(FirstOutOfOrder(Log(), {"Info: Lua: New player: Ann.", "Info: Lua: New player: Bob.",
                                      "Info: Lua: Players: aNN is there already.", "Info: Lua: Player deleted: Ann.",
                                      "Info: Lua: Player chosen: Bob.", "Info: Lua: Visit 1 to the manor.",
                                      "Info: Lua: The main menu is shown."}),
              "");
    ExpectCleanLog();
}

// The name field takes every character the game's font draws, accented letters and the
// apostrophe too, and only those; the player keeps the name through a save and a restart.
TEST_F(SampleScreensTest, ANameKeepsEveryCharacterTheFontDrawsThroughASaveAndARestart) {
    const std::string name = "Zo\xC3\xAB O'Neil";
    OpenPlayers();
    pointer.Move(100, 100);
    // The euro sign has no glyph; '<' would open a colour tag; a tab is no character.
    TypeText("Zo\xC3\xAB \xE2\x82\xAC<\tO'Neil");
    EXPECT_EQ(Eval("PlayersName:GetText()"), name);
    Type("ENTER");
    EXPECT_EQ(ListedPlayers(), "tester|[" + name + "]");
    Click(kButtonX, kOkY);
    Advance(0.5f);
    EXPECT_EQ(Eval("MenuRoot ~= nil and MenuPlayerName:GetText()"), name);
    const std::string file = sandbox.UserData() + "Saves/" + PelorinEngine::EscapedFileStem(name) + "_profile.xml";
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    // The game leaves as at Quit, writing the players once more.
    RunLua("APP:Exit()");
    RunLoopFrame(*Pge());
    ASSERT_TRUE(app->IsQuitting());

    Restart();
    EXPECT_EQ(Eval("PlayerProfilesManager:GetCurrPlayer().name"), name);
    OpenPlayers();
    EXPECT_EQ(ListedPlayers(), "tester|[" + name + "]");
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Welcome back, " + name + "."), 1u) << Log();
    ExpectCleanLog();
}

// A name that cannot be taken is refused on a board saying why. Until its OK is clicked the
// board takes the clicks and the field takes no typing.
TEST_F(SampleScreensTest, ARefusedNameIsToldOnABoardThatStandsUntilItsOK) {
    const struct {
        const char* typed;
        const char* told;
    } cases[] = {
        {"", "Type a name for the new player first."},
        {"   ", "Type a name for the new player first."},
        {"TESTER", "There is a player named TESTER already."},
    };
    OpenPlayers();
    pointer.Move(100, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        RunLua(std::string("PlayersName:SetText('") + c.typed + "')");
        Click(kCreateX, kShortButtonY);
        ASSERT_EQ(Eval("DialogRoot ~= nil and DialogText:GetText()"), c.told);
        const std::size_t refusals = CountEntries(Log(), "Info: Lua: Dialog: New player.");
        TypeText("x");
        EXPECT_EQ(Eval("PlayersName:GetText()"), c.typed);
        Click(kCreateX, kShortButtonY);
        EXPECT_EQ(CountEntries(Log(), "Info: Lua: Dialog: New player."), refusals) << "the board covers Create";
        Click(kDialogOkX, kDialogY);
        EXPECT_EQ(Eval("DialogRoot"), "nil");
        EXPECT_EQ(ListedPlayers(), "[tester]");
        TypeText("x");
        EXPECT_EQ(Eval("PlayersName:GetText()"), std::string(c.typed) + "x");
    }
    ExpectCleanLog();
}

// Delete asks first: No keeps the player, Yes deletes it with its file.
TEST_F(SampleScreensTest, DeleteAsksAndOnlyYesDeletes) {
    OpenPlayers();
    pointer.Move(100, 100);
    Type("A|n|n|ENTER");
    ASSERT_EQ(ListedPlayers(), "tester|[Ann]");
    const std::string file = sandbox.UserData() + "Saves/" + PelorinEngine::EscapedFileStem("Ann") + "_profile.xml";
    Click(kButtonX, kOkY);
    Advance(0.5f);
    ClickAndFade(kButtonX, kMenuPlayersY);
    ASSERT_TRUE(std::filesystem::exists(file));

    Click(kDeleteX, kShortButtonY);
    EXPECT_EQ(Eval("DialogRoot ~= nil and DialogText:GetText()"), "Delete Ann and all of that player's progress?");
    Click(kDialogNoX, kDialogY);
    EXPECT_EQ(Eval("DialogRoot"), "nil");
    EXPECT_EQ(ListedPlayers(), "tester|[Ann]");

    Click(kDeleteX, kShortButtonY);
    Click(kDialogYesX, kDialogY);
    EXPECT_EQ(Eval("DialogRoot"), "nil");
    EXPECT_EQ(ListedPlayers(), "[tester]");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(FirstOutOfOrder(Log(), {"Info: Lua: Players: Ann is kept.", "Info: Lua: Player deleted: Ann."}), "");
    ExpectCleanLog();
}

// Over a greyed button the pointer stays the arrow; over one that can be clicked it is the hand.
TEST_F(SampleScreensTest, OnlyButtonsThatCanBeClickedShowTheHand) {
    OpenPlayers();
    ASSERT_EQ(Eval("PlayersButtons.Delete:IsEnabled()"), "false");
    const struct {
        const char* over;
        int x, y;
        const char* hand;
    } spots[] = {
        {"Delete, greyed", kDeleteX, kShortButtonY, "false"},
        {"Create", kCreateX, kShortButtonY, "true"},
        {"bare glass", kFieldX, kFieldY - 50, "false"},
        {"OK", kButtonX, kOkY, "true"},
    };
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.over);
        pointer.Move(spot.x, spot.y);
        RunLoopFrame(*Pge());
        EXPECT_EQ(Eval("MenuUnderMouse()"), spot.hand);
    }
}

// The full screen box shows the window as it is. Where the display has no mode for the game,
// ticking it or pressing Alt+Enter shows the engine's message and the box stays unticked,
// also when the options are opened again.
class NoFullScreenModeTest : public SampleScreensTest {
protected:
    void Prepare() override { sandbox.display.SetModes({}); }
};

// Alt+Enter from the keyboard: SDL keeps the held keys in its own table, which pushed events
// do not reach.
void AltEnter(PGE& pge) {
    Uint8* held = const_cast<Uint8*>(SDL_GetKeyboardState(nullptr));
    held[SDL_SCANCODE_LALT] = 1;
    testsupport::PushKey(WindowPointer::Window(), SDL_SCANCODE_RETURN, true, KMOD_LALT);
    RunLoopFrame(pge);
    testsupport::PushKey(WindowPointer::Window(), SDL_SCANCODE_RETURN, false, KMOD_LALT);
    RunLoopFrame(pge);
    held[SDL_SCANCODE_LALT] = 0;
}

TEST_F(NoFullScreenModeTest, TheBoxStaysUntickedAndTheEngineSaysWhy) {
    const std::string told = PelorinEngine::CStringTable::GetInstance().GetString("FULLSCREEN_NOT_SUPPORTED");
    const std::string box = "OptionsChecks.FullScreen:GetState()";
    OpenOptions();
    EXPECT_EQ(Eval(box), "0");

    Click(kBoxX, kFullScreenY);
    EXPECT_EQ(Eval("DialogRoot ~= nil and DialogText:GetText()"), told);
    EXPECT_EQ(Eval(box), "0");
    EXPECT_TRUE(Pge()->System_GetStateBool(PGE_WINDOWED));
    EXPECT_FALSE(Gm().GetFullScreen()) << "the profile keeps what the game shows";
    EXPECT_EQ(host::IniFile::Read(sandbox.UserData() + "application.cfg", "SYSTEM", "Windowed"),
              std::optional<std::string>("1"));
    Click(kDialogOkX, kDialogY);
    EXPECT_EQ(Eval("DialogRoot"), "nil");

    ClickAndFade(kButtonX, kBackY);
    ClickAndFade(kButtonX, kMenuOptionsY);
    ASSERT_EQ(Eval("OptionsRoot ~= nil and OptionsRoot:GetOpacity()"), "1") << Log();
    EXPECT_EQ(Eval(box), "0");

    AltEnter(*Pge());
    Advance(0.25f);
    EXPECT_EQ(Eval("DialogRoot ~= nil and DialogText:GetText()"), told);
    EXPECT_EQ(Eval(box), "0");
    EXPECT_TRUE(Pge()->System_GetStateBool(PGE_WINDOWED));
    Click(kDialogOkX, kDialogY);
    EXPECT_EQ(Eval("DialogRoot"), "nil");
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Options: FullScreen stays off."), 1u) << Log();
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Dialog: " +
                                      PelorinEngine::CStringTable::GetInstance().GetString("WARNING") + "."),
              2u)
        << Log();
}

// Where the display has the mode, Alt+Enter while the options stand switches and the box
// follows, both ways, with no message; also after the box itself switched.
TEST_F(SampleScreensTest, TheFullScreenBoxFollowsAltEnter) {
    OpenOptions();
    const auto expectMode = [this](bool full) {
        EXPECT_EQ(Pge()->System_GetStateBool(PGE_WINDOWED), !full);
        EXPECT_EQ(Eval("OptionsChecks.FullScreen:GetState()"), full ? "1" : "0");
        EXPECT_EQ(Gm().GetFullScreen(), full);
        EXPECT_EQ(Eval("DialogRoot"), "nil");
    };
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "to full screen" : "back to the window");
        AltEnter(*Pge());
        Advance(0.25f);
        expectMode(full);
    }
    Click(kBoxX, kFullScreenY);
    expectMode(true);
    AltEnter(*Pge());
    Advance(0.25f);
    expectMode(false);
    ExpectCleanLog();
}

// A first run has no player: the players screen follows the title, with nothing to choose
// until a name is given; the new player is greeted by the menu.
class FirstRunTest : public SampleScreensTest {
protected:
    void Prepare() override { std::filesystem::remove_all(sandbox.UserData() + "Saves"); }
};

TEST_F(FirstRunTest, ThePlayersScreenFollowsTheTitleAndTheNewPlayerIsGreeted) {
    SkipIntro();
    Advance(3.25f);
    EXPECT_EQ(Eval("PlayersRoot"), "nil") << "the title is still building itself up";
    Advance(1.75f);
    ASSERT_EQ(Eval("PlayersRoot ~= nil and PlayersRoot:GetOpacity()"), "1") << Log();
    EXPECT_EQ(Eval("MenuRoot"), "nil");
    EXPECT_EQ(ListedPlayers(), "");
    EXPECT_EQ(Eval("PlayersButtons.OK:IsEnabled() or PlayersButtons.Delete:IsEnabled()"), "false");
    pointer.Move(kButtonX, kOkY);
    RunLoopFrame(*Pge());
    EXPECT_EQ(Eval("MenuUnderMouse()"), "false") << "the greyed OK keeps the arrow";
    // OK with no player does nothing; Create without a name only says that it needs one.
    Click(kButtonX, kOkY);
    Click(kCreateX, kShortButtonY);
    EXPECT_EQ(Eval("PlayersRoot ~= nil and PlayersRoot:GetOpacity()"), "1");
    Click(kDialogOkX, kDialogY);

    pointer.Move(100, 100);
    Type("W|r|e|n|ENTER");
    EXPECT_EQ(ListedPlayers(), "[Wren]");
    Click(kButtonX, kOkY);
    Advance(0.5f);
    EXPECT_EQ(Eval("MenuRoot ~= nil and MenuPlayerName:GetText()"), "Wren");
    const std::string log = Log();
    EXPECT_EQ(FirstOutOfOrder(log, {"Info: Lua: No player yet.", "Info: Lua: The players are shown.",
                                    "Info: Lua: Players: a new player needs a name.", "Info: Lua: New player: Wren.",
                                    "Info: Lua: Player chosen: Wren.", "Info: Lua: Visit 1 to the manor.",
                                    "Info: Lua: The main menu is shown."}),
              "");
    EXPECT_EQ(Count(log, "New player: Player"), 0u) << log;
    ExpectCleanLog();
}

} // namespace
