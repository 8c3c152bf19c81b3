// The level screen: what "load_level" builds and in which order, a level class that fails,
// "OnLoaded" errors handed back to the loading script, the task list and its name map, the
// focus that stops the level's timer, and the end of a level.
#include "LevelTestSupport.h"

#include "EntityManager/EntityRef.h"
#include "game/Hint.h"
#include "script/ScriptErrorRepeats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace leveltest;

namespace {

using LevelScreenTest = LevelFixture;

TEST_F(LevelScreenTest, LoadLevelBuildsTheLevelThenCallsOnLoaded) {
    const std::string players = sandbox.UserData() + "Saves/Players.xml";
    std::filesystem::remove(players);
    RunLua("playersFile = " + PelorinEngine::LuaQuoted(players));
    // What OnLoaded finds: the current screen, the level's and its play field's names, and
    // whether the players were saved before.
    RunLua(R"(
        levelSetup = function(level)
          function level:OnLoaded()
            local f = io.open(playersFile, 'r')
            if f then f:close() end
            Note('OnLoaded current ' .. GM:GetCurrentScreen():GetName() .. ' field ' .. play_field:GetName() ..
                 ' saved ' .. tostring(f ~= nil))
          end
        end
    )");
    CLevelScreen* level = Load();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Trace(), "TestLevel TestLevel nil field " + std::string(kLevelFile) +
                           ", panel.FillTaskList, OnLoaded current TestLevel field " + kLevelFile + " saved true");
    EXPECT_EQ(level->GetName(), "TestLevel");
    ASSERT_NE(level->GetPlayField(), nullptr);
    EXPECT_EQ(level->GetPlayField()->GetName(), kLevelFile);
    // The sub-screens and the play field are the level's children, in the order they were made.
    ASSERT_NE(level->GetInventory(), nullptr);
    ASSERT_NE(level->GetPanel(), nullptr);
    ASSERT_NE(level->GetCutscene(), nullptr);
    EXPECT_EQ(level->GetChildren(), (std::vector<PelorinEngine::CEntity*>{level->GetInventory(), level->GetPanel(),
                                                                          level->GetCutscene(), level->GetPlayField()}));
    EXPECT_EQ(level->GetInventory()->GetScreenClassName(), "CInventory");
    EXPECT_EQ(level->GetPanel()->GetScreenClassName(), "CPanel");
    EXPECT_EQ(level->GetCutscene()->GetScreenClassName(), "CCutscene");
    EXPECT_TRUE(level->IsFocused());
    RunLua("sameField = play_field:GetLevelScreen():GetName() == 'TestLevel'");
    EXPECT_EQ(GlobalAs<bool>("sameField"), true);
    EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();
}

TEST_F(LevelScreenTest, AFailingLevelClassLeavesALevelWithoutScriptObject) {
    RunLua("levelFails = true");
    RunLua("ok, message = pcall(load_level, 'TestLevel', '" + std::string(kLevelFile) + "')");
    EXPECT_EQ(GlobalAs<bool>("ok"), false);
    // OnLoaded fails on the missing object, and the loading script hears of it by the level.
    const std::string message = GlobalAs<std::string>("message").value_or("");
    EXPECT_NE(message.find("level TestLevel has no script object to call OnLoaded on: the level function TestLevel "
                           "gave none"),
              std::string::npos)
        << message;
    PelorinEngine::IScreenEx* current = PelorinEngine::GetGameManager().GetCurrentScreen();
    auto* level = current ? dynamic_cast<CLevelScreen*>(&current->GetScreenEntity()) : nullptr;
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->GetScriptObject().is_valid() && luabind::type(level->GetScriptObject()) != LUA_TNIL);
    EXPECT_NE(level->GetPlayField(), nullptr);
    EXPECT_NE(level->GetPanel(), nullptr);
    // The class function's error was reported once; the frames go on without a word about
    // the missing object, with the pointer over an object and a click on it.
    EXPECT_EQ(ErrorsWith(Log(), "the level class fails"), 1u) << Log();
    Square(*level->GetPlayField(), "box", 100, 100);
    const std::size_t before = ErrorsWith(Log(), "");
    Step(0.125f);
    Frames("at:120,120 | press | release | at:300,300 |");
    Step(0.125f);
    PelorinEngine::GetScriptErrorRepeats().Flush();
    EXPECT_EQ(ErrorsWith(Log(), ""), before) << Log();
}

// A level script that does not compile: its error names the file, the loading script hears
// which level has no script object and why, and nothing more is said frame after frame.
TEST_F(LevelScreenTest, ALevelScriptThatDoesNotLoadNamesTheFileThenTheLevelOnce) {
    RunLua("ok, message = pcall(load_level, 'Broken', 'Data/Scripts/Levels/Broken.lua')");
    EXPECT_EQ(GlobalAs<bool>("ok"), false);
    const std::string why = "level Broken has no script object to call OnLoaded on: its script "
                            "Data/Scripts/Levels/Broken.lua did not define the level function Broken";
    const std::string message = GlobalAs<std::string>("message").value_or("");
    EXPECT_NE(message.find(why), std::string::npos) << message;
    EXPECT_EQ(ErrorsWith(Log(), ""), 1u) << Log();
    EXPECT_EQ(ErrorsWith(Log(), "Error: Lua error: Data/Scripts/Levels/Broken.lua:2: "), 1u) << Log();
    EXPECT_EQ(ErrorsWith(Log(), "nil value"), 0u) << Log();

    PelorinEngine::IScreenEx* current = PelorinEngine::GetGameManager().GetCurrentScreen();
    auto* level = current ? dynamic_cast<CLevelScreen*>(&current->GetScreenEntity()) : nullptr;
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetName(), "Broken");
    Square(*level->GetPlayField(), "box", 100, 100);
    Frames("at:120,120 | press | release | at:300,300 |");
    Step(0.125f);
    level->ButtonPress("any");
    PelorinEngine::GetScriptErrorRepeats().Flush();
    EXPECT_EQ(ErrorsWith(Log(), ""), 1u) << Log();

    // Uncaught, the loading script's error is the one report of the level.
    RunLua("load_level('Broken', 'Data/Scripts/Levels/Broken.lua')");
    EXPECT_EQ(ErrorsWith(Log(), why), 1u) << Log();
}

TEST_F(LevelScreenTest, AnOnLoadedErrorReachesTheLoadingScriptAndIsReportedOnce) {
    RunLua("levelSetup = function(level) function level:OnLoaded() error('broken OnLoaded') end end");
    // Caught by the loading script: not reported at all.
    RunLua("ok, message = pcall(load_level, 'TestLevel', '" + std::string(kLevelFile) + "')");
    EXPECT_EQ(GlobalAs<bool>("ok"), false);
    EXPECT_NE(GlobalAs<std::string>("message").value_or("").find("broken OnLoaded"), std::string::npos);
    EXPECT_EQ(ErrorsWith(Log(), "broken OnLoaded"), 0u) << Log();
    // Not caught: reported once, by the call that ran the loading script, which stops there.
    RunLua("load_level('TestLevel', '" + std::string(kLevelFile) + "') afterwards = true");
    EXPECT_EQ(ErrorsWith(Log(), ""), 1u) << Log();
    EXPECT_EQ(ErrorsWith(Log(), "broken OnLoaded"), 1u) << Log();
    EXPECT_TRUE(IsNilGlobal("afterwards"));
}

// The loading script catches the very value "OnLoaded" raised, position and all, nothing
// wrapped around it.
TEST_F(LevelScreenTest, AnOnLoadedErrorReachesTheLoadingScriptAsRaised) {
    const struct {
        const char* raise;
        const char* expected; // null: compare the value itself
    } cases[] = {
        {"error('broken OnLoaded')", "onloaded.lua:1: broken OnLoaded"},
        {"error('no position', 0)", "no position"},
        {"error(raised)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raise);
        // A chunk with a short name, so the position Lua adds is known.
        RunLua(std::string("raised = {why = 'broken'} "
                           "levelSetup = function(level) "
                           "  level.OnLoaded = load(\"return function() ") +
               c.raise + " end\", '=onloaded.lua')() end");
        RunLua("ok, message = pcall(load_level, 'TestLevel', '" + std::string(kLevelFile) +
               "') same = rawequal(message, raised)");
        EXPECT_EQ(GlobalAs<bool>("ok"), false);
        if (c.expected)
            EXPECT_EQ(GlobalAs<std::string>("message").value_or(""), c.expected);
        else
            EXPECT_EQ(GlobalAs<bool>("same"), true);
        EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();
    }
}

TEST_F(LevelScreenTest, TasksAndTheirObjectNames) {
    CLevelScreen* level = Load();
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->HasTaskObjects());
    EXPECT_EQ(level->GetTask("key"), nullptr);
    RunLua(R"(
        local level = GM:GetCurrentScreen()
        local first = CTask('TASK_A') first:AddObject('key') first:AddObject('cup')
        local second = CTask('TASK_B') second:AddObject('key')
        level = play_field:GetLevelScreen()
        level:AddTask(first)
        level:AddTask(second)
        keyTask = level:GetTask('key'):GetTextSingular()
        cupTask = level:GetTask('cup'):GetTextSingular()
        ghostTask = level:GetTask('ghost') == nil
        isTaskObject = level:IsTaskObject('key') and not level:IsTaskObject('ghost')
        hasTasks = level:HasTask('TASK_A') and level:HasTask(second) and not level:HasTask('TASK_C')
        count = level:GetNTasks()
        keys = ''
        for task in level:GetTasks() do keys = keys .. task:GetTextSingular() .. task:GetNumberOfObjects() .. ' ' end
    )");
    EXPECT_EQ(GlobalAs<std::string>("keyTask"), "TASK_B");
    EXPECT_EQ(GlobalAs<std::string>("cupTask"), "TASK_A");
    EXPECT_EQ(GlobalAs<bool>("ghostTask"), true);
    EXPECT_EQ(GlobalAs<bool>("isTaskObject"), true);
    EXPECT_EQ(GlobalAs<bool>("hasTasks"), true);
    EXPECT_EQ(GlobalAs<double>("count"), 2.0);
    EXPECT_EQ(GlobalAs<std::string>("keys"), "TASK_A2 TASK_B1 ");
    EXPECT_TRUE(level->HasTaskObjects());

    // The tasks scripts get are the level's own: changes show in the list.
    RunLua("local level = play_field:GetLevelScreen() "
           "for task in level:GetTasks() do task:OnObjectFound('key') task:OnObjectFound('cup') end");
    EXPECT_FALSE(level->HasTaskObjects());
    EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();

    // A handle kept past the level's end is a script error, not a dangling task.
    RunLua("keptTask = play_field:GetLevelScreen():GetTask('cup')");
    level->DestroySelf();
    Step(0.0f);
    RunLua("keptOk = pcall(function() return keptTask:GetTextSingular() end)");
    EXPECT_EQ(GlobalAs<bool>("keptOk"), false);
}

TEST_F(LevelScreenTest, LosingTheFocusStopsTheLevelsTimerAndItsChildren) {
    CLevelScreen* level = Load();
    ASSERT_NE(level, nullptr);
    RunLua("ran = false");
    level->GetTimer().AddAction(1.0f, false, 0.0f, PelorinEngine::Timer::kOneTickDuration,
                                [] { RunLua("ran = true"); });
    Step(0.5f);
    Trace();
    RunLua("other = CreateScreen() GM:SetCurrentScreen(other)");
    EXPECT_FALSE(level->IsFocused());
    EXPECT_TRUE(level->GetPlayField()->IsPaused());
    EXPECT_TRUE(level->GetPanel()->IsPaused());
    EXPECT_EQ(Trace(), "panel.OnLostFocus, inventory.OnLostFocus, cutscene.OnLostFocus");
    for (int i = 0; i < 4; ++i)
        Step(0.5f);
    EXPECT_EQ(GlobalAs<bool>("ran"), false);
    RunLua("GM:SetCurrentScreen(play_field:GetLevelScreen())");
    EXPECT_TRUE(level->IsFocused());
    EXPECT_FALSE(level->GetPlayField()->IsPaused());
    EXPECT_FALSE(level->GetInventory()->IsPaused());
    // The sub-screens hear of the loss but not of the gain.
    EXPECT_EQ(Trace(), "");
    // A timer runs an action in the tick after its delay is over.
    Step(0.25f);
    Step(0.25f);
    EXPECT_EQ(GlobalAs<bool>("ran"), false);
    Step(0.0f);
    EXPECT_EQ(GlobalAs<bool>("ran"), true);
}

TEST_F(LevelScreenTest, ButtonPressesGoToTheLevelScript) {
    CLevelScreen* level = Load();
    ASSERT_NE(level, nullptr);
    Trace();
    level->OnButtonPress("menu");
    level->OnButtonDepress("menu");
    level->OnButtonMouseEnter("menu");
    level->OnButtonMouseLeave("menu");
    level->OnListboxClicked("list", "item");
    EXPECT_EQ(Trace(), "level.OnButtonPress menu");
}

TEST_F(LevelScreenTest, TheEndOfALevel) {
    CLevelScreen* level = Load();
    ASSERT_NE(level, nullptr);
    CPlayField* field = level->GetPlayField();
    CGameObject* vase = Square(*field, "vase", 100, 100);
    vase->AddParticleSystem("Data/Particles/None.psi", "", false);
    const std::weak_ptr<void> levelLife = level->GetLifeToken();
    const std::weak_ptr<void> fieldLife = field->GetLifeToken();
    const std::weak_ptr<void> vaseLife = vase->GetLifeToken();
    Trace();
    RunLua("play_field:GetLevelScreen():DestroySelf()");
    EXPECT_FALSE(vase->HasParticleSystem());
    Step(0.0f);
    Step(0.0f);
    EXPECT_TRUE(levelLife.expired());
    EXPECT_TRUE(fieldLife.expired());
    EXPECT_TRUE(vaseLife.expired());
    EXPECT_EQ(Trace(), "level.OnDestroy, inventory.OnBeforeDestroy, panel.OnBeforeDestroy, cutscene.OnBeforeDestroy");
    // The play field let go of the script global.
    EXPECT_TRUE(IsNilGlobal("play_field"));
}

} // namespace
