// The sample game's whole road, as a new player takes it with the mouse, on the files of the
// folder the install step ships: from a user folder the game has never seen, through the
// title, the players screen, the menu and the options, the whole library level with its hint,
// crowbar, lever and the six objects' flights, the cut-scene and back to the menu, which shows
// the level finished, to Quit and its question;
// then the game started again in the same folder knows the player, the options and the
// finished level.

#include "SampleGame.h"

#include "audio/AudioManager.h"
#include "profiles/ProfileNames.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace apptest;

namespace {

namespace fs = std::filesystem;

class WholeRoadTest : public SampleGame {
protected:
    // The game as it ships: the install step's folder.
    bool Shipped() const override { return true; }

    // No players, no settings, no log: the game has never run for this user.
    void Prepare() override { fs::remove_all(sandbox.UserData()); }

    // The title builds itself up after the intro; then the first screen stands.
    void WatchTheTitle() {
        SkipIntro();
        Advance(5.0f);
    }

    // The screen (a script global) is there and wholly faded in.
    bool Standing(const std::string& screen) { return Eval(screen + " ~= nil and " + screen + ":GetOpacity()") == "1"; }

    // Typed into the name field, Create, then OK.
    void NameANewPlayer(const std::string& name) {
        Click(kFieldX, kFieldY);
        std::string keys;
        for (const char letter : name)
            keys += std::string(keys.empty() ? "" : "|") + letter;
        Type(keys);
        Click(kCreateX, kShortButtonY);
        ClickAndFade(kButtonX, kOkY);
    }

    // The knob taken from the middle of its track to the value's place.
    void MoveSlider(int y, float value) {
        Drag(kSliderLeft + kSliderSpan / 2, kSliderLeft + static_cast<int>(kSliderSpan * value), y);
    }

    // Play, then the menu's half second of fading while the level stands; the level's trace
    // starts here.
    void PlayTheLevel() {
        ClickAndFade(kButtonX, kMenuPlayY);
        TakeTrace();
    }

    // A click, then a quarter second of game time for what it starts.
    void ClickInLevel(int x, int y) {
        Click(x, y);
        Advance(0.25f);
    }

    std::string Trace() { return Joined(TakeTrace()); }

    std::string Profile(const std::string& player) {
        return ReadFile(sandbox.UserData() + "Saves/" + PelorinEngine::EscapedFileStem(player) + "_profile.xml");
    }
};

TEST_F(WholeRoadTest, ANewPlayerPlaysTheWholeGameAndComesBackToIt) {
    // The intro, the title, and on this first run the players screen with nobody on it.
    WatchTheTitle();
    ASSERT_TRUE(Standing("PlayersRoot")) << Log();
    EXPECT_EQ(ListedPlayers(), "");

    // A name typed into the field, Create, OK: the menu greets the new player.
    NameANewPlayer("Wren");
    ASSERT_TRUE(Standing("MenuRoot")) << Log();
    EXPECT_EQ(Eval("MenuPlayerName:GetText()"), "Wren");
    EXPECT_EQ(Eval("MenuProgress:GetText()"), "") << "nothing finished yet";
    EXPECT_EQ(Eval("PlayersRoot"), "nil");

    // The options: the sound turned down to a quarter, the drawn cursor switched off; Back.
    ClickAndFade(kButtonX, kMenuOptionsY);
    ASSERT_TRUE(Standing("OptionsRoot")) << Log();
    EXPECT_EQ(Eval("OptionsChecks.CustomCursor:GetState()"), "1");
    MoveSlider(kSoundY, 0.25f);
    Click(kBoxX, kCustomCursorY);
    EXPECT_EQ(Gm().GetSoundVolume(), 0.25f);
    EXPECT_FALSE(Gm().GetShowCustomCursor());
    ClickAndFade(kButtonX, kBackY);
    ASSERT_TRUE(Standing("MenuRoot")) << Log();

    // The library.
    PlayTheLevel();
    ASSERT_EQ(Eval("play_field ~= nil"), "true") << Log();
    const std::vector<Placed> tasks = Layout("task");
    const Placed decoy = Layout("decoy").front();
    const Placed tool = Layout("tool").front();
    const Placed drawer = Layout("drawer").front();
    ASSERT_EQ(tasks.size(), 6u);

    // The hint sparkles over something still to find.
    ClickInLevel(kHintX, kHintY);
    EXPECT_EQ(Trace(), "Panel: Hint true\n");

    // The crowbar, picked up into the slot, taken up from it and used on the drawer.
    ClickInLevel(tool.x, tool.y);
    EXPECT_EQ(Trace(), "Level: OnObjectMouseDown Crowbar 1\nInventory: AddTool Crowbar\nLevel: OnToolFound Crowbar\n");
    ClickInLevel(kSlotX, kSlotY);
    EXPECT_EQ(Trace(), "Level: OnSetTool Crowbar\n");
    ClickInLevel(drawer.x, drawer.y);
    EXPECT_EQ(Trace(), "Level: OnToolApply Crowbar Drawer\nInventory: UseUp Crowbar\nLevel: the drawer is open\n");

    // The lever in the open drawer, pulled: the bookcase's edge lights up.
    ClickInLevel(drawer.x, drawer.y);
    EXPECT_EQ(Trace(), "Level: OnObjectMouseDown Drawer 1\nLevel: the lever is pulled\n");
    Advance(1.0f);
    EXPECT_EQ(Eval("play_field:GetObject('BookcaseLight'):GetOpacity()"), "1");

    // A decoy answers the click but stays where it is.
    ClickInLevel(decoy.x, decoy.y);
    EXPECT_EQ(Trace(), "Level: OnObjectMouseDown " + decoy.name + " 1\n");
    EXPECT_EQ(Eval("play_field:GetObject('" + decoy.name + "'):GetParent() ~= nil"), "true");

    // Each of the six flies to its task's place on the panel; the last brings the cut-scene.
    for (const Placed& t : tasks) {
        SCOPED_TRACE(t.name);
        Click(t.x, t.y);
        Advance(2.5f);
        const std::string trace = Trace();
        EXPECT_EQ(Count(trace, "Level: flight starts " + t.name + "\n"), 1u) << trace;
        EXPECT_EQ(Count(trace, "Level: OnObjectReachPanel " + t.name + " " + TaskPlace(t.task) + "\n"), 1u) << trace;
    }
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Level: OnAllItemsFound"), 1u) << Log();
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Cutscene: Show"), 1u) << Log();

    // The cut-scene stands after its second of fading; a click on it leads back to the menu.
    Advance(1.0f);
    ClickAndFade(kCutsceneX, kCutsceneY);
    EXPECT_EQ(Trace(), "Cutscene: back to the menu\nLevel: OnDestroy\n");
    ASSERT_TRUE(Standing("MenuRoot")) << Log();
    EXPECT_EQ(Eval("play_field"), "nil");
    EXPECT_EQ(Eval("MenuPlayerName:GetText()"), "Wren");
    EXPECT_EQ(Eval("MenuProgress:GetText()"), "The library is searched.");

    // Quit, the way the player leaves: first No, then Yes.
    ClickAndFade(kButtonX, kMenuQuitY);
    ASSERT_EQ(Eval("DialogRoot ~= nil and DialogText:GetText()"), kQuitQuestion) << Log();
    ClickAndFade(kDialogNoX, kDialogY);
    ASSERT_TRUE(Standing("MenuRoot")) << Log();
    EXPECT_FALSE(app->IsQuitting());
    QuitTheGame();
    EXPECT_EQ(FirstOutOfOrder(Log(), {"Info: Lua: No player yet.", "Info: Lua: The players are shown.",
                                      "Info: Lua: New player: Wren.", "Info: Lua: Player chosen: Wren.",
                                      "Info: Lua: The main menu is shown.", "Info: Lua: Options: Sound 0.25.",
                                      "Info: Lua: Options: CustomCursor off.", "Info: Lua: Options: Back.",
                                      "Info: Lua: Menu: Play.", "Info: Lua: Level: OnAllItemsFound",
                                      "Info: Lua: Cutscene: back to the menu", "Info: Lua: The main menu is shown.",
                                      "Info: Lua: Menu: Quit.", "Info: Lua: Dialog: Quit.",
                                      "Info: Lua: Answer: no.", "Info: Lua: Menu: Quit.",
                                      "Info: Lua: Dialog: Quit.", "Info: Lua: Answer: yes.",
                                      "Info: Lua: Wyldmere: Grimhallow is closing."}),
              "");
    ExpectCleanLog();

    // On disk: the list names Wren as the current player; Wren's profile holds the options
    // and the finished level.
    const std::string list = ReadFile(sandbox.UserData() + "Saves/Players.xml");
    EXPECT_NE(list.find("<CurrentProfile Key=\"Wren\""), std::string::npos) << list;
    const std::string profile = Profile("Wren");
    for (const char* kept : {"<VolumeSfx>0.25</VolumeSfx>", "<CustomCursorMode>0</CustomCursorMode>",
                             "<GameState Key=\"finished_Library\" Value=\"1\"/>"})
        EXPECT_NE(profile.find(kept), std::string::npos) << kept << "\n" << profile;

    // The next start, in the same folders: no players screen; the menu greets Wren, whose
    // options and finished level are there.
    Restart();
    EXPECT_EQ(app->GetCursorMode(), PelorinEngine::HardwareCursor);
    WatchTheTitle();
    ASSERT_TRUE(Standing("MenuRoot")) << Log();
    EXPECT_EQ(Eval("PlayersRoot"), "nil");
    EXPECT_EQ(Eval("MenuPlayerName:GetText()"), "Wren");
    EXPECT_EQ(Eval("MenuProgress:GetText()"), "The library is searched.");
    EXPECT_EQ(Gm().GetSoundVolume(), 0.25f);
    EXPECT_EQ(app->GetAudioManager()->GetSoundVolume(), 0.25f);
    EXPECT_FALSE(Gm().GetShowCustomCursor());
    const std::string state = "PlayerProfilesManager:GetCurrPlayer().gameState";
    EXPECT_EQ(Eval(state + ":HasState('finished_Library')"), "true");
    EXPECT_EQ(Eval(state + ":GetState('visits'):Get(0)"), "2");
    ClickAndFade(kButtonX, kMenuOptionsY);
    EXPECT_EQ(Eval("OptionsSliders.Sound:GetValue() .. ' ' .. OptionsChecks.CustomCursor:GetState()"), "0.25 0");
    EXPECT_EQ(FirstOutOfOrder(Log(), {"Info: Lua: Welcome back, Wren.", "Info: Lua: Visit 2 to the manor.",
                                      "Info: Lua: The main menu is shown."}),
              "");
    ExpectCleanLog();
}

} // namespace
