// The play field in a running level: picking through the level's sub-screens, what the
// level script hears of the mouse buttons with and without a tool, the object lists by name,
// tools, and the hint's choice of target.
#include "LevelTestSupport.h"

#include "EntityManager/Entity/Animation/ScriptAnimations.h"
#include "game/Hint.h"

#include <gtest/gtest.h>

#include <string>

using namespace leveltest;

namespace {

class PlayFieldTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        level_ = Load();
        ASSERT_NE(level_, nullptr);
        field_ = level_->GetPlayField();
        ASSERT_NE(field_, nullptr);
        Frames("at:5,5");
        Trace();
    }

    CLevelScreen* level_ = nullptr;
    CPlayField* field_ = nullptr;
};

TEST_F(PlayFieldTest, SubScreensThatShowSomethingUnderTheCursorBlockPicking) {
    const struct {
        const char* screen; // the sub-screen showing an object under the cursor, or ""
        const char* shown;  // that object's name
        const char* tool;
        bool paused;         // the sub-screen is paused
        bool picked;
    } cases[] = {
        {"", "", "", false, true},
        {"panel", "caption", "", false, false},
        {"cutscene", "curtain", "", false, false},
        {"panel", "caption", "", true, true},
        {"cutscene", "curtain", "", true, true},
        {"inventory", "key", "", false, false},
        {"inventory", "key", "key", false, false},
        {"inventory", "key", "saw", false, true},
        {"inventory", "key", "", true, true},
    };
    Square(*field_, "vase", 100, 100);
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.screen << " " << k.shown << " tool '" << k.tool << "'"
                                          << (k.paused ? " paused" : ""));
        CScriptedGameScreen* screen = nullptr;
        if (std::string(k.screen) == "panel")
            screen = level_->GetPanel();
        else if (std::string(k.screen) == "cutscene")
            screen = level_->GetCutscene();
        else if (std::string(k.screen) == "inventory")
            screen = level_->GetInventory();
        if (screen) {
            screen->CreateObject(k.shown, Square(), 110, 110, 0, 0, 1, 1);
            if (k.paused)
                screen->Stop();
        }
        field_->SetTool(k.tool);
        Frames("at:5,5 | at:120,120 |");
        EXPECT_EQ(field_->GetObjectUnderMouse() != nullptr, k.picked);
        if (screen) {
            screen->DeleteObject(k.shown);
            screen->Go();
        }
        field_->SetTool("");
        Frames("at:5,5");
        Trace();
    }
}

TEST_F(PlayFieldTest, ButtonsReachTheLevelScriptWithAndWithoutATool) {
    const struct {
        const char* tool;
        const char* frames;
        const char* heard;
    } cases[] = {
        {"", "at:120,120 | press | release", "level.OnObjectMouseEnter vase, level.OnObjectMouseDown vase 1, "
                                             "level.OnObjectMouseUp vase 1"},
        {"", "at:120,120 press release", "level.OnObjectMouseEnter vase, level.OnObjectMouseDown vase 1, "
                                         "level.OnObjectMouseUp vase 1"},
        {"", "at:120,120 | press | at:300,300 | release",
         "level.OnObjectMouseEnter vase, level.OnObjectMouseDown vase 1, level.OnObjectMouseLeave vase, "
         "level.OnObjectMouseUp nil 1"},
        {"", "at:300,300 | press | release", "level.OnToolApply, level.OnObjectMouseUp nil 1"},
        {"", "at:120,120 | rpress | rrelease", "level.OnObjectMouseEnter vase, level.OnObjectMouseDown vase 2, "
                                               "level.OnObjectMouseUp vase 2"},
        {"saw", "at:120,120 | press | release", "level.OnObjectMouseEnter vase, level.OnToolApply saw vase, "
                                                "level.OnObjectMouseUp vase 1"},
        {"saw", "at:300,300 | press | release", "level.OnToolApply, level.OnObjectMouseUp nil 1"},
    };
    Square(*field_, "vase", 100, 100);
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "tool '" << k.tool << "': " << k.frames);
        field_->SetTool(k.tool);
        Trace();
        Frames(k.frames);
        std::string heard = Trace();
        // Leaving at the end of a case is not part of it.
        Frames("at:5,5");
        EXPECT_EQ(heard, k.heard);
        field_->SetTool("");
        Trace();
    }
}

// An animation a script makes for a new object goes to the object: the script's handle then
// names what the object draws, and it is freed with the object. One the script does not own
// is copied; one handed with a name the play field already has stays the script's.
TEST_F(PlayFieldTest, NewObjectsTakeOverTheAnimationsScriptsMadeForThem) {
    using PelorinEngine::ScriptAnimationCount;
    const std::size_t owned = ScriptAnimationCount();
    RunLua(R"(
        local square = 'Data/Textures/square.bmp'
        a = CreateAnimationByTextureName(square)
        vase = play_field:CreateObject('vase', a, 100, 100, 1, 0, 1, 1)
        b = CreateAnimationByTextureName(square)
        slot = play_field:GetLevelScreen():GetPanel():CreateObject('slot', b, 50, 700, 1, 0, 1, 1)
        c = CreateAnimationByTextureName(square)
        same = play_field:CreateObject('vase', c, 0, 0, 1, 0, 1, 1)
        copy = play_field:CreateObject('cup', vase:GetAnimation(), 200, 100, 1, 0, 1, 1)
        a:SetTextureRect(0, 0, 20, 10)
        b:SetTextureRect(0, 0, 30, 10)
        taken = vase:GetAnimation():GetWidth() == 20 and slot:GetAnimation():GetWidth() == 30
        kept = same == vase and copy:GetAnimation():GetWidth() == 40
    )");
    EXPECT_EQ(GlobalAs<bool>("taken"), true);
    EXPECT_EQ(GlobalAs<bool>("kept"), true);
    EXPECT_EQ(ScriptAnimationCount(), owned + 1) << "only the unused one is still the script's";

    RunLua("play_field:DeleteObject('vase') DeleteAnimation(c)");
    Step(0.0f);
    Step(0.0f);
    EXPECT_EQ(ScriptAnimationCount(), owned);
    RunLua("gone = pcall(function() return a:GetWidth() end) == false");
    EXPECT_EQ(GlobalAs<bool>("gone"), true) << "the handle expired with its object";
    EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();
    RunLua("a, b, c, vase, slot, same, copy = nil");
}

TEST_F(PlayFieldTest, ObjectsByName) {
    CGameObject* vase = Square(*field_, "vase", 100, 100, 3);
    EXPECT_EQ(field_->GetMaxObjectZ(), 3.0f);
    EXPECT_EQ(vase->GetParent(), field_);
    EXPECT_EQ(vase->GetOwner(), level_);
    EXPECT_TRUE(field_->HasObject("vase"));

    // A second object of the name is not made.
    EXPECT_EQ(Square(*field_, "vase", 0, 0), vase);
    EXPECT_EQ(vase->GetX(), 100.0f);
    EXPECT_EQ(field_->GetObjects().size(), 1u);
    EXPECT_EQ(CountEntries(Log(), "Warning: Trying to create object with existing name: vase"), 1u) << Log();

    // An unknown name: nil for the script, an Info entry, and no entry appears.
    RunLua("unknown = play_field:GetObject('ghost') == nil");
    EXPECT_EQ(GlobalAs<bool>("unknown"), true);
    EXPECT_EQ(CountEntries(Log(), "Info: Try to get non-exist object with name: ghost"), 1u) << Log();
    EXPECT_FALSE(field_->HasObject("ghost"));
    RunLua("play_field:DeleteObject('ghost')");
    EXPECT_EQ(field_->GetObjects().size(), 1u);

    // The object under the mouse hears that the mouse left it before it goes.
    Frames("at:120,120 |");
    EXPECT_EQ(field_->GetObjectUnderMouse(), vase);
    Trace();
    RunLua("play_field:DeleteObject('vase')");
    EXPECT_EQ(Trace(), "level.OnObjectMouseLeave vase");
    EXPECT_EQ(field_->GetObjectUnderMouse(), nullptr);
    EXPECT_FALSE(field_->HasObject("vase"));
    EXPECT_TRUE(vase->IsDestroyed());
    EXPECT_EQ(field_->GetMaxObjectZ(), -1.0f);
    Frames("|");
    EXPECT_EQ(Trace(), "");
    EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();
}

TEST_F(PlayFieldTest, AnObjectDestroyedByAScriptLeavesTheListsWithoutALeaveCall) {
    Square(*field_, "vase", 100, 100);
    Frames("at:120,120 |");
    ASSERT_NE(field_->GetObjectUnderMouse(), nullptr);
    field_->PlayHint(field_->GetObject("vase"));
    Trace();
    RunLua("play_field:GetObject('vase'):Destroy()");
    Frames("| |");
    EXPECT_EQ(field_->GetObjectUnderMouse(), nullptr);
    EXPECT_FALSE(field_->HasObject("vase"));
    EXPECT_TRUE(field_->GetObjects().empty());
    EXPECT_EQ(Trace(), "");
    EXPECT_TRUE(level_->GetObjects().empty());
}

TEST_F(PlayFieldTest, ToolsAreSelectedThroughTheInventory) {
    CGameObject* saw = Square(*field_, "saw", 500, 500);
    saw->SetLayer(4);
    PelorinEngine::SetScriptGlobal("sawObject", luabind::object(LuaState(), PelorinEngine::MakeEntityRef(saw)));
    RunLua("toolObjects = {saw = sawObject}");
    RunLua("play_field:SetTool('saw')");
    EXPECT_EQ(field_->GetTool(), "saw");
    EXPECT_EQ(saw->GetLayer(), 5.0f);
    EXPECT_TRUE(saw->IsClipping());
    EXPECT_EQ(saw->GetParent(), field_);
    EXPECT_EQ(Trace(), "inventory.GetToolObject saw, inventory.GetToolObject saw, level.OnSetTool saw");
    RunLua("play_field:SetTool('')");
    EXPECT_EQ(field_->GetTool(), "");
    EXPECT_EQ(saw->GetLayer(), 4.0f);
    EXPECT_EQ(Trace(), "inventory.GetToolObject saw");

    // A tool the inventory has no object for is still selected.
    RunLua("play_field:SetTool('rope')");
    EXPECT_EQ(field_->GetTool(), "rope");
    EXPECT_EQ(Trace(), "inventory.GetToolObject rope, inventory.GetToolObject rope, level.OnSetTool rope");
    EXPECT_EQ(CountEntries(Log(), "Warning: SetTool: the inventory names no object for the tool rope"), 1u) << Log();
    RunLua("play_field:SetTool('')");
    EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();
}

TEST_F(PlayFieldTest, AToolFoundBeforeTheLevelHasItsScriptObjectArrivesAtTheNextUpdate) {
    // A second level whose class function reports a tool while it builds the level.
    RunLua("levelSetup = function() play_field:OnToolFound('key', 'keyObject', nil) end");
    RunLua("load_level('TestLevel', '" + std::string(kLevelFile) + "')");
    // The first level loses the focus on the way.
    EXPECT_EQ(Trace(), "TestLevel TestLevel nil field " + std::string(kLevelFile) +
                           ", inventory.AddTool key keyObject nil, panel.FillTaskList, panel.OnLostFocus, "
                           "inventory.OnLostFocus, cutscene.OnLostFocus, level.OnLoaded");
    RunLua("levelSetup = nil");
    // The first update adopts the new play field; its own first update delivers. (A tick
    // that takes no time would run the one-tick action again.)
    Step(0.125f);
    EXPECT_EQ(Trace(), "");
    Step(0.125f);
    EXPECT_EQ(Trace(), "level.OnToolFound keyObject");
    Step(0.125f);
    EXPECT_EQ(Trace(), "");

    // Once the level has its object the call is direct.
    RunLua("play_field:OnToolFound('saw', 'sawObject', 'second')");
    EXPECT_EQ(Trace(), "inventory.AddTool saw sawObject second, level.OnToolFound sawObject");
}

TEST_F(PlayFieldTest, TheHintAvoidsItsLastTargetWhenItCan) {
    level_->AddTask(Task("TASK_A", {"vase", "lamp"}));
    Square(*field_, "vase", 100, 100);
    CGameObject* lamp = Square(*field_, "lamp", 300, 100);
    Square(*field_, "chair", 500, 100);
    // The two task objects take turns.
    CGameObject* last = nullptr;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(field_->ShowHintOnTaskObject());
        CGameObject* target = field_->GetHintTarget();
        ASSERT_NE(target, nullptr);
        EXPECT_NE(target->GetName(), "chair");
        EXPECT_NE(target, last);
        last = target;
    }
    // One candidate left: it is shown again, as often as asked.
    field_->IgnoreOnTestPoint("vase");
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(field_->ShowHintOnTaskObject());
        EXPECT_EQ(field_->GetHintTarget(), lamp);
    }
    EXPECT_EQ(field_->GetHint()->GetRemainingTime(), PelorinEngine::Hint::kShowTime);

    // Names the script adds are not candidates, unless nothing else is left.
    RunLua("additionalHintObjects = {'lamp'}");
    field_->DoNotIgnoreOnTestPoint("vase");
    ASSERT_TRUE(field_->ShowHintOnTaskObject());
    EXPECT_EQ(field_->GetHintTarget()->GetName(), "vase");
    RunLua("additionalHintObjects = {'lamp', 'vase', 'ghost'}");
    ASSERT_TRUE(field_->ShowHintOnTaskObject());
    EXPECT_EQ(field_->GetHintTarget()->GetName(), "lamp");
    RunLua("additionalHintObjects = {'ghost'} play_field:IgnoreOnTestPoint('vase') "
           "play_field:IgnoreOnTestPoint('lamp')");
    EXPECT_FALSE(field_->ShowHintOnTaskObject());
    RunLua("hinted = play_field:Hint()");
    EXPECT_EQ(GlobalAs<bool>("hinted"), false);
    EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();
}

TEST_F(PlayFieldTest, ClickingTheHintedObjectEndsTheHint) {
    level_->AddTask(Task("TASK_A", {"vase"}));
    Square(*field_, "vase", 100, 100);
    ASSERT_TRUE(field_->ShowHintOnTaskObject());
    PelorinEngine::Hint* hint = field_->GetHint();
    EXPECT_GT(hint->GetRemainingTime(), 0.0f);
    Trace();
    Frames("at:120,120 | press | release");
    EXPECT_LE(hint->GetRemainingTime(), 0.0f);
    EXPECT_EQ(Trace(), "level.OnObjectMouseEnter vase, level.OnObjectMouseDown vase 1, level.OnObjectMouseUp vase 1");
}

TEST_F(PlayFieldTest, TrackingPrintsEveryChangeOfTheObjectUnderTheMouse) {
    Square(*field_, "vase", 100, 100, 10.5f);
    Square(*field_, "lamp", 300, 100, 215);
    RunLua("SetTrackObjectUnderMouse(true) tracking = GetTrackObjectUnderMouse()");
    EXPECT_EQ(GlobalAs<bool>("tracking"), true);
    Frames("at:120,120 | at:320,120 | at:5,5");
    RunLua("SetTrackObjectUnderMouse(false)");
    EXPECT_EQ(FirstOutOfOrder(Log(), {"Info: Obj under mouse: vase z = 10.5", "Info: OnObjectMouseLeave: vase z = 10.5",
                                      "Info: Obj under mouse: lamp z = 215", "Info: OnObjectMouseLeave: lamp z = 215"}),
              "")
        << Log();
}

TEST_F(PlayFieldTest, WhatScriptsReach) {
    level_->AddTask(Task("TASK_A", {"vase"}));
    Square(*field_, "vase", 100, 100, 2);
    RunLua(R"(
        local task = play_field:GetLevelScreen():GetTask('vase')
        found = play_field:FindObjectByPos(Vector(120, 120)):GetName()
        play_field:IgnoreTaskObjectsOnTestPoint(task)
        ignored = play_field:IsIgnoredOnTestPoint('vase') and play_field:FindObjectByPos(Vector(120, 120)) == nil
        play_field:DoNotIgnoreTaskObjectsOnTestPoint(task)
        again = not play_field:IsIgnoredOnTestPoint('vase')
        maxZ = play_field:GetMaxObjectZ()
        play_field:PlayAdditionalHint(300, 200, 5, 9)
        play_field:PlayHint(play_field:GetObject('vase'))
        timer = play_field:GetTimer()
    )");
    EXPECT_EQ(GlobalAs<std::string>("found"), "vase");
    EXPECT_EQ(GlobalAs<bool>("ignored"), true);
    EXPECT_EQ(GlobalAs<bool>("again"), true);
    EXPECT_EQ(GlobalAs<double>("maxZ"), 2.0);
    PelorinEngine::Hint* additional = field_->GetAdditionalHint();
    EXPECT_EQ(additional->GetScrX(), 300.0f);
    EXPECT_EQ(additional->GetScrY(), 200.0f);
    EXPECT_EQ(additional->GetLayer(), 9.0f);
    EXPECT_EQ(additional->GetSparkles().size(), 5u);
    PelorinEngine::Hint* hint = field_->GetHint();
    EXPECT_EQ(hint->GetScrX(), 100.0f);
    EXPECT_EQ(hint->GetScrZ(), 52.0f);
    // A play field only picks the hint target through Hint.
    EXPECT_EQ(field_->GetHintTarget(), nullptr);
    EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();

    // The timer goes with the play field.
    level_->DestroySelf();
    Step(0.125f);
    Step(0.125f);
    RunLua("timerOk = pcall(function() timer:Clear() end)");
    EXPECT_EQ(GlobalAs<bool>("timerOk"), false);
}

} // namespace
