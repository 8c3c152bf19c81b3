// The sample game's library level played from the menu: Play builds it over the fading menu;
// clicks on the six objects send each to its task's place on the panel, in the order of the
// level's callbacks; decoys, right clicks and second clicks send nothing; the crowbar opens
// the drawer, whose lever lights the bookcase's edge; the last arrival shows the cut-scene,
// whose click leads back to the menu with the finished level kept in the player's game state
// and shown on the menu. The plank in the corner and Escape lead back at any time. The hand
// shows only over the level's controls. The level's scripts write a line for what happens,
// which the tests read from the log; a press on bare scene writes none.

#include "SampleGame.h"

#include "support/Text.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace apptest;

namespace {

class LibraryLevelTest : public SampleGame {
protected:
    // Play, then the menu's half second of fading while the level stands.
    void OpenLevel() {
        OpenMenu();
        PlayFromTheMenu();
        ASSERT_EQ(CountEntries(Log(), "Info: Lua: Level: OnLoaded Library"), 1u) << Log();
    }

    void PlayFromTheMenu() {
        Click(kButtonX, kMenuPlayY);
        Advance(0.5f);
        RunLoopFrame(*Pge());
    }

    // The cut-scene's script object.
    std::string Cutscene(const std::string& member) {
        return Eval("play_field:GetLevelScreen():GetCutscene():GetAssociatedLuaObject()." + member);
    }

    // Pixels of the text's gold along the row y between x0 and x1.
    int GoldPixels(int x0, int x1, int y) {
        const testsupport::Image frame = Frame();
        int gold = 0;
        for (int x = x0; x <= x1; ++x) {
            const testsupport::Rgb c = frame.At(x, y);
            gold += c.r > 180 && c.g > 130 && c.b < 130 && c.r > c.b + 80;
        }
        return gold;
    }
};

// The whole road: menu, level, every object found in turn, the cut-scene, back to the menu.
TEST_F(LibraryLevelTest, EveryObjectFliesToItsTaskAndTheCutsceneLeadsBackToTheMenu) {
    OpenMenu();
    EXPECT_EQ(Eval("MenuProgress:GetText()"), "") << "nothing is finished yet";
    const std::vector<Placed> tasks = Layout("task");
    ASSERT_EQ(tasks.size(), 6u);
    const Placed& first = tasks.front();
    const testsupport::Rgb menuAtFirst = Frame().At(first.x, first.y);
    // On the menu's Play plank, right of its caption.
    const testsupport::Rgb menuPlank = Frame().At(928, 470);

    Click(kButtonX, kMenuPlayY);
    Advance(0.5f);
    RunLoopFrame(*Pge());
    EXPECT_EQ(Eval("MenuRoot:IsHidden() and MenuRoot:GetOpacity()"), "0");
    EXPECT_EQ(Joined(TakeTrace()), "Level: Library is built\nPanel: FillTaskList 6\nLevel: OnLoaded Library\n");
    // The scene stands where the title was.
    const testsupport::Rgb sceneAtFirst = Frame().At(first.x, first.y);
    EXPECT_NE(sceneAtFirst, menuAtFirst);
    EXPECT_NE(Frame().At(928, 470), menuPlank);
    // Where the cut-scene's picture will come, and its words above the stair's arch.
    const testsupport::Rgb middle = Frame().At(512, 334);
    const int wordsY = 100, goOnY = 128;

    // A decoy answers, a right click on an object to find does not find it: neither flies.
    const Placed decoy = Layout("decoy").front();
    Click(decoy.x, decoy.y);
    Click(first.x, first.y, SDL_BUTTON_RIGHT);
    Advance(2.0f);
    EXPECT_EQ(Joined(TakeTrace()), "Level: OnObjectMouseDown " + decoy.name + " 1\nLevel: OnObjectMouseDown " +
                                       first.name + " 2\n");

    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const Placed& t = tasks[i];
        SCOPED_TRACE(t.name);
        const bool last = i + 1 == tasks.size();
        const std::string place = TaskPlace(t.task);
        Click(t.x, t.y);
        // While it pulses in its place, a second click finds it no more.
        Click(t.x, t.y);
        std::string expected = "Level: OnObjectMouseDown " + t.name + " 1\nLevel: OnObjectFound " + t.name +
                               "\nPanel: GetTaskTextPos " + t.task + " " + place + "\n";
        if (last)
            expected += "Level: OnLastItemFound " + t.name + "\n";
        expected += "Level: flight starts " + t.name + "\nLevel: OnObjectMouseDown " + t.name + " 1\n";
        EXPECT_EQ(Joined(TakeTrace()), expected);
        EXPECT_EQ(Eval("play_field:GetObject('" + t.name + "'):GetParent() == nil"), "true") << "in flight";

        // The arrival, at the task's place on the panel, 1.8 s after the start (the level's
        // timer runs an action on the tick after its time has come).
        Advance(1.5f);
        EXPECT_EQ(Joined(TakeTrace()), "");
        Advance(1.0f);
        expected = "Panel: UpdateTaskCaption " + t.task + "\nLevel: OnObjectReachPanel " + t.name + " " + place + "\n";
        if (last)
            expected += "Level: OnAllItemsFound\nCutscene: Show\n";
        EXPECT_EQ(Joined(TakeTrace()), expected);
        if (i == 0) {
            // It fades out on the panel; the scene shows where it lay.
            Advance(0.5f);
            RunLoopFrame(*Pge());
            EXPECT_EQ(Eval("play_field:GetObject('" + t.name + "'):GetOpacity()"), "0");
            EXPECT_NE(Frame().At(t.x, t.y), sceneAtFirst);
        }
    }

    // The cut-scene fades in over a second; a click on it before it stands does nothing.
    Click(512, 334);
    EXPECT_EQ(Joined(TakeTrace()), "");
    Advance(1.0f);
    RunLoopFrame(*Pge());
    EXPECT_NE(Frame().At(512, 334), middle);
    EXPECT_EQ(Eval("PlayerProfilesManager:GetCurrPlayer().gameState:HasState('finished_Library')"), "true");
    // The words say that the level is done and how to go on, drawn in gold over the picture.
    EXPECT_EQ(Cutscene("done:GetText()"), "The library is searched.");
    EXPECT_EQ(Cutscene("goOn:GetText()"), "Click to return to the menu.");
    EXPECT_GT(GoldPixels(392, 632, wordsY), 20);
    EXPECT_GT(GoldPixels(392, 632, goOnY), 10);

    Click(512, 334);
    Advance(0.5f);
    RunLoopFrame(*Pge());
    EXPECT_EQ(Joined(TakeTrace()), "Cutscene: back to the menu\nLevel: OnDestroy\n");
    EXPECT_EQ(Eval("play_field == nil and MenuRoot:GetOpacity() == 1 and GM:GetCurrentScreen() ~= nil"), "true");
    EXPECT_EQ(Frame().At(928, 470), menuPlank);
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: The main menu is shown."), 2u) << Log();
    // The menu says so under the player's name, in gold.
    EXPECT_EQ(Eval("MenuProgress:GetText()"), "The library is searched.");
    const int progressY = std::stoi(Eval("MenuProgress:GetScrY()"));
    EXPECT_GT(GoldPixels(748, 948, progressY), 20);
    ExpectCleanLog();

    // The finished level was saved with the player, and the menu of the next run shows it.
    Restart();
    EXPECT_EQ(Eval("PlayerProfilesManager:GetCurrPlayer().gameState:HasState('finished_Library')"), "true");
    OpenMenu();
    EXPECT_EQ(Eval("MenuProgress:GetText()"), "The library is searched.");
}

// The crowbar: picked up into the slot, taken up with a click on the slot, put back by a click
// on bare scene, and used on the drawer, which opens.
TEST_F(LibraryLevelTest, TheCrowbarGoesToTheSlotAndOpensTheDrawer) {
    OpenLevel();
    TakeTrace();
    const Placed tool = Layout("tool").front();
    const Placed drawer = Layout("drawer").front();

    // Without the crowbar the drawer is only the wrong thing.
    Click(drawer.x, drawer.y);
    Click(tool.x, tool.y);
    Advance(0.25f);
    EXPECT_EQ(Joined(TakeTrace()), "Level: OnObjectMouseDown Drawer 1\nLevel: OnObjectMouseDown " + tool.name +
                                       " 1\nInventory: AddTool " + tool.name + "\nLevel: OnToolFound " + tool.name +
                                       "\n");
    EXPECT_EQ(Eval("play_field:HasObject('" + tool.name + "')"), "false");

    // A press on the slot is a press on nothing of the scene, which leaves no line; the
    // release takes the tool up.
    const struct {
        const char* what;
        int x, y;
        std::string trace;
        const char* drawerHeight;
    } uses[] = {
        {"bare scene", kBareX, kBareY, "Inventory: PutBack " + tool.name + "\n", "40"},
        {"the drawer", drawer.x, drawer.y,
         "Level: OnToolApply " + tool.name + " Drawer\nInventory: UseUp " + tool.name + "\nLevel: the drawer is open\n",
         "66"},
    };
    for (const auto& use : uses) {
        SCOPED_TRACE(use.what);
        Click(kSlotX, kSlotY);
        Advance(0.25f);
        EXPECT_EQ(Joined(TakeTrace()), "Level: OnSetTool " + tool.name + "\n");
        EXPECT_EQ(Eval("play_field:GetTool()"), tool.name);
        Click(use.x, use.y);
        Advance(0.25f);
        EXPECT_EQ(Joined(TakeTrace()), use.trace);
        EXPECT_EQ(Eval("play_field:GetTool()"), "");
        EXPECT_EQ(Eval("play_field:GetObject('Drawer'):GetAnimation():GetHeight()"), use.drawerHeight);
    }
    // The slot is empty now.
    Click(kSlotX, kSlotY);
    Advance(0.25f);
    EXPECT_EQ(Eval("play_field:GetTool()"), "");
    ExpectCleanLog();
}

// The same road with quick clicks, each press and its release in one frame: the crowbar is
// found, taken up from the slot, put back and used; a task object flies.
TEST_F(LibraryLevelTest, QuickClicksFindTakeUpAndUseTheCrowbar) {
    OpenLevel();
    TakeTrace();
    const Placed tool = Layout("tool").front();
    const Placed drawer = Layout("drawer").front();
    const Placed first = Layout("task").front();

    QuickClick(tool.x, tool.y);
    Advance(0.25f);
    EXPECT_EQ(Joined(TakeTrace()), "Level: OnObjectMouseDown " + tool.name + " 1\nInventory: AddTool " + tool.name +
                                       "\nLevel: OnToolFound " + tool.name + "\n");
    const struct {
        const char* what;
        int x, y;
        std::string trace;
    } uses[] = {
        {"bare scene", kBareX, kBareY, "Inventory: PutBack " + tool.name + "\n"},
        {"the drawer", drawer.x, drawer.y,
         "Level: OnToolApply " + tool.name + " Drawer\nInventory: UseUp " + tool.name + "\nLevel: the drawer is open\n"},
    };
    for (const auto& use : uses) {
        SCOPED_TRACE(use.what);
        QuickClick(kSlotX, kSlotY);
        Advance(0.25f);
        EXPECT_EQ(Joined(TakeTrace()), "Level: OnSetTool " + tool.name + "\n");
        EXPECT_EQ(Eval("play_field:GetTool()"), tool.name);
        QuickClick(use.x, use.y);
        Advance(0.25f);
        EXPECT_EQ(Joined(TakeTrace()), use.trace);
        EXPECT_EQ(Eval("play_field:GetTool()"), "");
    }

    QuickClick(first.x, first.y);
    const std::string found = Joined(TakeTrace());
    EXPECT_EQ(found.rfind("Level: OnObjectMouseDown " + first.name + " 1\n", 0), 0u) << found;
    EXPECT_NE(found.find("Level: flight starts " + first.name + "\n"), std::string::npos) << found;
    ExpectCleanLog();
}

// The lever in the opened drawer: a click pulls it up through its frames with its sound, once;
// the torchlight along the left bookcase fades in over a second and takes no clicks.
TEST_F(LibraryLevelTest, TheLeverInTheOpenDrawerRisesAndLightsTheBookcase) {
    OpenLevel();
    const Placed tool = Layout("tool").front();
    const Placed drawer = Layout("drawer").front();
    // The light's middle, on the bookcase's edge.
    const int lightX = 309, lightY = 305;
    const testsupport::Rgb unlit = Frame().At(lightX, lightY);
    Click(tool.x, tool.y);
    Click(kSlotX, kSlotY);
    Click(drawer.x, drawer.y);
    Advance(0.25f);
    TakeTrace();
    RunLua("played = {} local play = PlaySound PlaySound = function(name) played[#played + 1] = name play(name) end");

    Click(drawer.x, drawer.y);
    EXPECT_EQ(Joined(TakeTrace()), "Level: OnObjectMouseDown Drawer 1\nLevel: the lever is pulled\n");
    EXPECT_EQ(Eval("table.concat(played, ' ')"), "Lever");
    const std::string lever = "play_field:GetObject('Drawer'):GetAnimation()";
    const std::string light = "play_field:GetObject('BookcaseLight'):GetOpacity()";
    EXPECT_EQ(Eval(lever + ":GetFrame() .. ' ' .. " + lever + ":GetHeight()"), "0 104");
    // The click's own frames have only just started the lever and the light.
    EXPECT_EQ(Eval(light + " < 0.125"), "true");

    // Eight frames a second, stopping on the last; the light fades in over the second.
    const struct {
        float step;
        const char* frame;
        const char* lightAtLeast;
    } steps[] = {{0.125f, "1", "0.125"}, {0.125f, "2", "0.25"}, {0.25f, "3", "0.5"}, {0.5f, "3", "1"}};
    for (const auto& s : steps) {
        Advance(s.step, s.step);
        EXPECT_EQ(Eval(lever + ":GetFrame()"), s.frame) << s.lightAtLeast;
        EXPECT_EQ(Eval(light + " >= " + s.lightAtLeast + " and " + light + " <= 1"), "true") << Eval(light);
    }
    EXPECT_EQ(Eval(lever + ":IsPlaying()"), "false");
    EXPECT_EQ(Eval(light), "1");
    RunLoopFrame(*Pge());
    // The crack's bright core, where it was the dark gap beside the bookcase.
    EXPECT_EQ(Frame().At(lightX, lightY), (testsupport::Rgb{255, 245, 213})) << unlit;

    // The light takes no clicks: the bookcase's edge is bare scene. The lever is pulled once.
    Click(lightX, lightY);
    Click(drawer.x, drawer.y);
    Advance(0.25f);
    EXPECT_EQ(Joined(TakeTrace()), "Level: OnObjectMouseDown Drawer 1\n");
    EXPECT_EQ(Eval("table.concat(played, ' ')"), "Lever Wrong");
    EXPECT_EQ(Eval(lever + ":GetFrame()"), "3");
    ExpectCleanLog();
}

// The hint button shows a hint and then rests. The six found in quick succession while the
// hint sparkles: the last find and the end come once each, the end only at the last arrival.
TEST_F(LibraryLevelTest, TheHintRestsAfterUseAndTheLevelEndsOnceDuringAHint) {
    OpenLevel();
    TakeTrace();
    // The second press comes while the button rests.
    Click(kHintX, kHintY);
    Click(kHintX, kHintY);
    EXPECT_EQ(Joined(TakeTrace()), "Panel: Hint true\n");
    Advance(5.0f);
    Click(kHintX, kHintY);
    EXPECT_EQ(Joined(TakeTrace()), "Panel: Hint true\n");

    const std::vector<Placed> tasks = Layout("task");
    for (const Placed& t : tasks)
        Click(t.x, t.y);
    EXPECT_EQ(Count(Joined(TakeTrace()), "Level: flight starts "), tasks.size());
    Advance(1.5f);
    EXPECT_EQ(Joined(TakeTrace()), "");
    Advance(1.0f);
    const std::string arrivals = Joined(TakeTrace());
    EXPECT_EQ(Count(arrivals, "Level: OnObjectReachPanel "), tasks.size()) << arrivals;
    EXPECT_EQ(Count(arrivals, "Level: OnAllItemsFound\n"), 1u) << arrivals;
    EXPECT_EQ(arrivals.substr(arrivals.find("Level: OnObjectReachPanel " + tasks.back().name)),
              "Level: OnObjectReachPanel " + tasks.back().name + " " + TaskPlace(tasks.back().task) +
                  "\nLevel: OnAllItemsFound\nCutscene: Show\n");
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Level: OnLastItemFound " + tasks.back().name), 1u);

    Advance(1.0f);
    Click(512, 334);
    Advance(0.5f);
    RunLoopFrame(*Pge());
    EXPECT_EQ(Joined(TakeTrace()), "Cutscene: back to the menu\nLevel: OnDestroy\n");
    ExpectCleanLog();
}

// Leaving the level while an object flies: the object goes with the level, no arrival comes,
// and the menu stands again.
TEST_F(LibraryLevelTest, LeavingDuringAFlightEndsItCleanly) {
    OpenLevel();
    TakeTrace();
    const Placed first = Layout("task").front();
    Click(first.x, first.y);
    Advance(0.5f);
    RunLua("LeaveLevel()");
    Advance(3.0f);
    RunLoopFrame(*Pge());
    const std::string trace = Joined(TakeTrace());
    EXPECT_EQ(Count(trace, "OnObjectReachPanel"), 0u) << trace;
    EXPECT_EQ(Count(trace, "Level: OnDestroy"), 1u) << trace;
    EXPECT_EQ(Eval("play_field == nil and MenuRoot:GetOpacity()"), "1");
    ExpectCleanLog();
}

// Presses on bare scene with nothing in hand, quick or slow, left or right, leave no line.
TEST_F(LibraryLevelTest, PressesOnBareSceneLeaveNoLine) {
    OpenLevel();
    const std::size_t before = Count(Log(), "Info: Lua: ");
    for (int n = 0; n < 3; ++n) {
        Click(kBareX + 10 * n, kBareY);
        QuickClick(kBareX, kBareY + 10 * n);
        Click(kBareX, kBareY, SDL_BUTTON_RIGHT);
    }
    Advance(0.25f);
    EXPECT_EQ(Count(Log(), "Info: Lua: "), before) << Log();
    ExpectCleanLog();
}

// The title sleeps under the level: a press held and moved there does not carry the title's
// fireflies, which are where they were when the menu comes back.
TEST_F(LibraryLevelTest, PressesInTheLevelLeaveTheTitlesFirefliesAlone) {
    OpenMenu();
    const std::string place = "Fireflies:GetScrX() .. ' ' .. Fireflies:GetScrY()";
    const std::string before = Eval(place);
    PlayFromTheMenu();
    // Held for a while, as the title's fireflies are watched in game time.
    pointer.Move(kBareX, kBareY);
    RunLoopFrame(*Pge());
    pointer.Button(SDL_BUTTON_LEFT, true);
    RunLoopFrame(*Pge());
    Advance(0.25f);
    pointer.Move(kBareX + 100, kBareY + 100);
    RunLoopFrame(*Pge());
    Advance(0.25f);
    pointer.Button(SDL_BUTTON_LEFT, false);
    RunLoopFrame(*Pge());
    Advance(0.25f);
    RunLua("LevelMenu()");
    Advance(0.5f);
    RunLoopFrame(*Pge());
    EXPECT_EQ(Eval("play_field == nil and MenuRoot:GetOpacity()"), "1");
    EXPECT_EQ(Eval(place), before);
    ExpectCleanLog();
}

// The way back from the middle of the level: the plank in the corner, or Escape tapped (its
// press and release in one frame). The menu stands again, its line still empty, and Play
// starts the library anew: what was found is in its place again.
struct WayBack {
    const char* name;
    std::function<void(LibraryLevelTest&)> take;
    const char* trace;
};

void PrintTo(const WayBack& way, std::ostream* out) { *out << way.name; }

class LevelWayBackTest : public LibraryLevelTest, public ::testing::WithParamInterface<WayBack> {
public:
    void ClickAt(int x, int y) { Click(x, y); }
    void TapEscape() {
        const std::uint32_t window = pgeHost()->GetWindow().Id();
        testsupport::PushKey(window, SDL_SCANCODE_ESCAPE, true);
        testsupport::PushKey(window, SDL_SCANCODE_ESCAPE, false);
        RunLoopFrame(*Pge());
    }
};

TEST_P(LevelWayBackTest, LeadsToTheMenuAndTheLevelStartsAnew) {
    OpenLevel();
    const Placed first = Layout("task").front();
    const Placed tool = Layout("tool").front();
    Click(tool.x, tool.y);
    Click(first.x, first.y);
    Advance(3.0f);
    TakeTrace();
    EXPECT_EQ(Eval("play_field:GetObject('" + first.name + "'):GetOpacity()"), "0") << "found";

    GetParam().take(*this);
    Advance(0.5f);
    RunLoopFrame(*Pge());
    EXPECT_EQ(Joined(TakeTrace()), GetParam().trace);
    EXPECT_EQ(Eval("play_field == nil and MenuRoot:GetOpacity() == 1 and not MenuRoot:IsHidden()"), "true");
    EXPECT_EQ(Eval("MenuProgress:GetText()"), "");
    EXPECT_EQ(Eval("PlayerProfilesManager:GetCurrPlayer().gameState:HasState('finished_Library')"), "false");

    // Anew: the found object and the crowbar lie where they lay, the slot is empty.
    PlayFromTheMenu();
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Level: OnLoaded Library"), 2u) << Log();
    EXPECT_EQ(Eval("play_field:GetObject('" + first.name + "'):GetOpacity()"), "1");
    EXPECT_EQ(Eval("play_field:HasObject('" + tool.name + "')"), "true");
    EXPECT_EQ(Eval("play_field:GetLevelScreen():GetTask('" + first.name + "'):HasObject('" + first.name + "')"),
              "true");
    ExpectCleanLog();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LevelWayBackTest,
    ::testing::Values(WayBack{"MenuPlank", [](LibraryLevelTest& t) {
                                  static_cast<LevelWayBackTest&>(t).ClickAt(kLevelMenuX, kLevelMenuY);
                              },
                              "Level: OnButtonPress Menu\nLevel: back to the menu\nLevel: OnDestroy\n"},
                      WayBack{"Escape", [](LibraryLevelTest& t) { static_cast<LevelWayBackTest&>(t).TapEscape(); },
                              "Level: back to the menu\nLevel: OnDestroy\n"}),
    [](const ::testing::TestParamInfo<WayBack>& info) { return std::string(info.param.name); });

// The hand promises a click: in the level it shows over the corner's plank, the hint button
// while it is ready, the crowbar waiting in the slot and the cut-scene once it stands; over the
// scene, its objects and the places where the title's manor and moon stood, the arrow.
TEST_F(LibraryLevelTest, TheHandShowsOnlyWhereAClickActs) {
    OpenMenu();
    // On the title, too, the manor and the moon only look: the hand is the menu's buttons'.
    const struct {
        const char* what;
        int x, y;
        const char* cursor;
    } title[] = {
        {"manor", 512, 555, "CursorDefault"},
        {"moon", 840, 140, "CursorDefault"},
        {"Play", kButtonX, kMenuPlayY, "CursorActive"},
    };
    for (const auto& spot : title)
        EXPECT_EQ(CursorAt(spot.x, spot.y), spot.cursor) << spot.what;

    PlayFromTheMenu();
    const Placed first = Layout("task").front();
    const Placed tool = Layout("tool").front();
    const struct {
        const char* what;
        int x, y;
        const char* cursor;
    } level[] = {
        {"rug", 512, 620, "CursorDefault"},
        {"desk", 400, 500, "CursorDefault"},
        {"painting", 840, 140, "CursorDefault"},
        {"an object to find", first.x, first.y, "CursorDefault"},
        {"the crowbar", tool.x, tool.y, "CursorDefault"},
        {"the empty slot", kSlotX, kSlotY, "CursorDefault"},
        {"the menu plank", kLevelMenuX, kLevelMenuY, "CursorActive"},
        {"the hint button", kHintX, kHintY, "CursorActive"},
    };
    for (const auto& spot : level)
        EXPECT_EQ(CursorAt(spot.x, spot.y), spot.cursor) << spot.what;

    // The hint rests after use; the crowbar found waits in the slot.
    Click(kHintX, kHintY);
    EXPECT_EQ(CursorAt(kHintX, kHintY), "CursorDefault") << "resting";
    Click(tool.x, tool.y);
    Advance(0.25f);
    EXPECT_EQ(CursorAt(kSlotX, kSlotY), "CursorActive") << "the crowbar in the slot";
    Click(kSlotX, kSlotY);
    Advance(0.25f);
    EXPECT_EQ(Eval("play_field:GetTool()"), tool.name);
    EXPECT_EQ(CursorAt(kSlotX, kSlotY), "CursorDefault") << "the crowbar in hand";
    Click(kBareX, kBareY);

    // The cut-scene answers a click once it stands.
    for (const Placed& t : Layout("task"))
        Click(t.x, t.y);
    Advance(2.5f);
    EXPECT_EQ(CursorAt(kCutsceneX, kCutsceneY), "CursorDefault") << "still fading in";
    Advance(1.0f);
    EXPECT_EQ(CursorAt(kCutsceneX, kCutsceneY), "CursorActive");
    ClickAndFade(kCutsceneX, kCutsceneY);
    EXPECT_EQ(CursorAt(512, 620), "CursorDefault") << "the title's rug spot under the menu";
    ExpectCleanLog();
}

} // namespace
