// The flight of found objects to the panel, on frames of 0.125 s: the keys of the default
// flight and where it lands, the calls at its start and arrival, a script's own flight,
// errors handed back to the script that reported the find, the focus that holds the flight
// back, and levels and objects that end while something is in the air.
#include "LevelTestSupport.h"

#include "EntityManager/Entity/Effector/AnimationEffector.h"
#include "EntityManager/EntityRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace leveltest;
using PelorinEngine::CAnimationEffector;

namespace {

// An eighth of a second is exact in binary, so sums of frames carry no rounding error. Eight
// frames make exactly 1.0 s, and 1.8 s falls between frame 14 (1.75 s) and frame 15 (1.875 s). The
// frame counts in the tests rest on this.
constexpr float kStep = 0.125f;

// Gives each test its own level with two one-object tasks, vase and lamp. While one of them is
// still to be found, finding the other is not the last find, so tests that need a last find either
// find both or load a level with one task.
class FoundObjectFlightTest : public LevelFixture {
protected:
    // The panel's bottom lies on layer 7, the layer a found object takes for its flight. The vase
    // has unequal scales, 0.8 and 1.0, so that a test can tell which one the pulse starts from.
    // The last two calls run one frame without time and discard what was recorded so far, since
    // reading the trace empties it.
    void SetUp() override {
        LevelFixture::SetUp();
        level_ = Load();
        ASSERT_NE(level_, nullptr);
        field_ = level_->GetPlayField();
        CGameObject* bottom = level_->GetPanel()->CreateObject("panel_bottom", Square(), 0, 700, 0, 0, 1, 1);
        bottom->SetLayer(7);
        level_->AddTask(Task("TASK_A", {"vase"}));
        level_->AddTask(Task("TASK_B", {"lamp"}));
        vase_ = field_->CreateObject("vase", Square(), 100, 100, 3, 0, 0.8f, 1.0f);
        lamp_ = Square(*field_, "lamp", 300, 100);
        // The caption position the recorded panel hands out, and so the landing point of a default
        // flight. Setting it to nil makes the panel have none.
        RunLua("taskTextPos = Vector(600, 700)");
        Step(0.0f);
        Trace();
    }

    // Reports the find from Lua, as a level script would, so errors take the script's path. The
    // name is pasted between single quotes and must not contain one.
    static void Found(const std::string& name) {
        RunLua("play_field:OnObjectFound(play_field:GetObject('" + name + "'))");
    }

    // Advances frame by frame rather than in one jump, because a timer action runs in the tick
    // after its delay is over and the tests check on which frame that happens.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            Step(kStep);
    }

    // Returns the first animation effector among the object's children, or null if there is none.
    // Null is a meaningful answer here: an object flown by the script's own logic gets no
    // effector.
    static CAnimationEffector* EffectorOf(const CGameObject& object) {
        for (PelorinEngine::CEntity* child : object.GetChildren())
            if (auto* effector = dynamic_cast<CAnimationEffector*>(child))
                return effector;
        return nullptr;
    }

    // Plain pointers that own nothing. Tests that destroy the level load a new one and set level_
    // and field_ again, but vase_ and lamp_ still point into the old level and must not be used
    // from then on.
    CLevelScreen* level_ = nullptr;
    CPlayField* field_ = nullptr;
    CGameObject* vase_ = nullptr;
    CGameObject* lamp_ = nullptr;
};

TEST_F(FoundObjectFlightTest, TheDefaultFlightPulsesAndLandsOnTheCaption) {
    Found("vase");
    EXPECT_EQ(Trace(), "level.OnObjectMouseLeave vase, level.OnObjectFound vase, level.GetAdditionalLogic, "
                       "panel.GetTaskTextPos TASK_A");
    EXPECT_TRUE(level_->IsFlying(vase_));
    // In the air the object has no parent, so the play field is not its place in the tree,
    // although it can still be looked up there by name.
    EXPECT_EQ(vase_->GetParent(), nullptr);
    EXPECT_EQ(vase_->GetLayer(), 7.0f);
    EXPECT_EQ(vase_->GetZ(), 215.0f);
    // Still listed by the play field while in the air.
    EXPECT_TRUE(field_->HasObject("vase"));
    const CTask* task = level_->GetTask("vase");
    ASSERT_NE(task, nullptr);
    // The find moves the name from the task's objects to those with a find animation playing,
    // hence 0 and 1. On arrival it leaves that second set too, which the caption update shows as
    // 0/0.
    EXPECT_EQ(task->GetNumberOfObjects(), 0u);
    EXPECT_EQ(task->GetNumberOfObjectsWithFindAnimationPlaying(), 1u);

    const CAnimationEffector* effector = EffectorOf(*vase_);
    ASSERT_NE(effector, nullptr);
    // The larger of the scales, 1.0, pulses.
    const std::vector<std::pair<float, float>> scale = {{0.0f, 1.0f}, {0.5f, 1.8f}, {1.0f, 1.0f}, {1.4f, 1.5f},
                                                        {1.8f, 0.35f}};
    // Channel 5 carries the scale, channels 1 and 2 the x and y position. Times and values are
    // compared exactly, without a tolerance.
    const auto& keys = effector->GetChannel(5)->keys;
    ASSERT_EQ(keys.size(), scale.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].time, scale[i].first) << i;
        EXPECT_EQ(keys[i].value, scale[i].second) << i;
    }
    // Sixteen position keys from 1.0 s, the last at 1.8 s on the caption.
    const auto& xs = effector->GetChannel(1)->keys;
    const auto& ys = effector->GetChannel(2)->keys;
    ASSERT_EQ(xs.size(), 16u);
    ASSERT_EQ(ys.size(), 16u);
    // The first position key lies at 1.0 s on the starting point, so the object pulses in place
    // for the first second and covers the whole way in the remaining 0.8 s.
    EXPECT_EQ(xs.front().time, 1.0f);
    EXPECT_EQ(xs.front().value, 100.0f);
    EXPECT_EQ(ys.front().value, 100.0f);
    EXPECT_EQ(xs.back().time, 1.8f);
    EXPECT_EQ(xs.back().value, 600.0f);
    EXPECT_EQ(ys.back().value, 700.0f);

    // The tail comes once 1.0 s have passed: a timer runs an action in the tick after its
    // delay is over.
    Steps(8);
    EXPECT_FALSE(vase_->HasParticleSystem());
    Steps(1);
    EXPECT_TRUE(vase_->HasParticleSystem());
    // Frames 10 to 15. At frame 15, 1.875 s have passed and the delay of 1.8 s is over, but the
    // arrival runs only in the following tick, frame 16.
    Steps(6);
    EXPECT_EQ(Trace(), "");
    EXPECT_TRUE(level_->IsFlying(vase_));
    // The arrival once 1.8 s have passed: the object is back on the play field, exactly on
    // the caption (the effector, adopted a tick after the start, has run its 1.8 s as well).
    Steps(1);
    EXPECT_FALSE(level_->IsFlying(vase_));
    EXPECT_EQ(vase_->GetParent(), field_);
    EXPECT_EQ(vase_->GetScrX(), 600.0f);
    EXPECT_EQ(vase_->GetScrY(), 700.0f);
    EXPECT_EQ(vase_->GetScale(), 0.35f);
    // The caption gets the task with the name in neither set; the lamp is still to be found.
    EXPECT_EQ(Trace(), "level.GetAdditionalLogic, panel.UpdateTaskCaption task TASK_A 0/0, "
                       "level.OnObjectReachPanel vase");
    // Then it fades out in 0.3 s and stays, transparent.
    Steps(4);
    EXPECT_EQ(vase_->GetOpacity(), 0.0f);
    EXPECT_TRUE(vase_->IsAlive());
    EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();
}

// OnLastItemFound comes with the find that leaves no object to look for, OnAllItemsFound only when
// nothing is in the air any more. The lamp starts four frames after the vase, so the vase lands at
// frame 16 and the lamp at frame 20, which is 4 + 12 + 3 + 1.
TEST_F(FoundObjectFlightTest, TheLastFindsAndTheirArrivals) {
    Found("vase");
    EXPECT_EQ(Trace().find("OnLastItemFound"), std::string::npos);
    Steps(4);
    Found("lamp");
    EXPECT_EQ(Trace(), "level.OnObjectMouseLeave lamp, level.OnObjectFound lamp, level.GetAdditionalLogic, "
                       "panel.GetTaskTextPos TASK_B, level.OnLastItemFound lamp");
    EXPECT_FALSE(level_->HasTaskObjects());
    // The vase arrives while the lamp is in the air: not all found yet.
    Steps(12);
    EXPECT_EQ(Trace(), "level.GetAdditionalLogic, panel.UpdateTaskCaption task TASK_A 0/0, "
                       "level.OnObjectReachPanel vase");
    Steps(3);
    EXPECT_EQ(Trace(), "");
    Steps(1);
    EXPECT_EQ(Trace(), "level.GetAdditionalLogic, panel.UpdateTaskCaption task TASK_B 0/0, "
                       "level.OnObjectReachPanel lamp, level.OnAllItemsFound");
}

// Nil and false both mean that the level has no logic of its own, and the default flight runs.
// Each case finds a different object and lets it land before the next, so no flight overlaps
// another.
TEST_F(FoundObjectFlightTest, TheLevelScriptMayFlyTheObjectItself) {
    const struct {
        const char* logic;
        bool scripted;
    } cases[] = {{"nil", false}, {"false", false}, {"Recorder('logic')", true}, {"FlyLogic()", true}};
    // A script class makes an object, not a table.
    RunLua(R"(
        class 'FlyLogic'
        function FlyLogic:__init() end
        function FlyLogic:CreateFlyAnim(o) Note('logic.CreateFlyAnim ' .. o:GetName()) end
        function FlyLogic:OnObjectReachPanel(o) Note('logic.OnObjectReachPanel ' .. o:GetName()) end
    )");
    const char* names[] = {"vase", "lamp", "cup", "jug"};
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.logic);
        const std::string name = names[n++];
        if (name == "cup" || name == "jug") {
            Square(*field_, name, name == "cup" ? 500 : 600, 100);
            level_->AddTask(Task(name == "cup" ? "TASK_C" : "TASK_D", {name}));
        }
        // The replacement method records nothing, which is why level.GetAdditionalLogic is absent
        // from the traces of this test.
        RunLua(std::string("logic = ") + k.logic + " function level:GetAdditionalLogic() return logic end");
        Found(name);
        CGameObject* object = field_->GetObject(name);
        const std::string start = Trace();
        EXPECT_EQ(start.find("logic.CreateFlyAnim " + name) != std::string::npos, k.scripted) << start;
        EXPECT_EQ(start.find("panel.GetTaskTextPos") != std::string::npos, !k.scripted) << start;
        EXPECT_EQ(EffectorOf(*object) != nullptr, !k.scripted);
        // The script's CreateFlyAnim only takes a note and animates nothing, yet the arrival is
        // still reported within the usual 16 frames. It does not wait for an animation made by the
        // script.
        Steps(16);
        const std::string arrival = Trace();
        if (k.scripted) {
            // With its own logic the arrival goes to that logic alone: neither the caption update
            // nor the level's OnObjectReachPanel is called. The objects of the earlier rounds have
            // landed, so all items are found each time.
            EXPECT_EQ(arrival, "logic.OnObjectReachPanel " + name + ", level.OnAllItemsFound");
        } else {
            EXPECT_NE(arrival.find("panel.UpdateTaskCaption"), std::string::npos) << arrival;
            EXPECT_NE(arrival.find("level.OnObjectReachPanel " + name), std::string::npos) << arrival;
        }
    }
    EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();
}

TEST_F(FoundObjectFlightTest, WithoutACaptionPositionTheFlightEndsAtTheOrigin) {
    RunLua("taskTextPos = nil");
    Found("vase");
    EXPECT_EQ(ErrorsWith(Log(), "no caption position for TASK_A"), 1u) << Log();
    Steps(16);
    EXPECT_EQ(vase_->GetScrX(), 0.0f);
    EXPECT_EQ(vase_->GetScrY(), 0.0f);
    // An empty search text counts every error in the log, so the one missing-position error is the
    // only one, even after the landing.
    EXPECT_EQ(ErrorsWith(Log(), ""), 1u) << Log();
}

// Four frames run before the focus is lost and none count while it is away. The 16 frames on the
// other screen would otherwise be enough for the landing. Afterwards the flight goes on where it
// stopped: the tail at frame 4 + 5 = 9, the landing at 4 + 12 = 16.
TEST_F(FoundObjectFlightTest, LosingTheFocusHoldsTheFlightBack) {
    Found("vase");
    Steps(4);
    const float x = vase_->GetScrX(), y = vase_->GetScrY(), scale = vase_->GetScale();
    RunLua("other = CreateScreen() GM:SetCurrentScreen(other)");
    Steps(16);
    EXPECT_EQ(vase_->GetScrX(), x);
    EXPECT_EQ(vase_->GetScrY(), y);
    EXPECT_EQ(vase_->GetScale(), scale);
    EXPECT_FALSE(vase_->HasParticleSystem());
    RunLua("GM:SetCurrentScreen(play_field:GetLevelScreen())");
    // Discards the calls recorded while the screens were switched.
    Trace();
    Steps(4);
    EXPECT_FALSE(vase_->HasParticleSystem());
    Steps(1);
    EXPECT_TRUE(vase_->HasParticleSystem());
    Steps(6);
    EXPECT_TRUE(level_->IsFlying(vase_));
    Steps(1);
    EXPECT_FALSE(level_->IsFlying(vase_));
    EXPECT_EQ(vase_->GetScrX(), 600.0f);
}

TEST_F(FoundObjectFlightTest, ASecondFindOfAFlyingObjectStartsNoSecondFlight) {
    Found("vase");
    Steps(2);
    Trace();
    const std::size_t actions = level_->GetTimer().GetActionCount();
    Found("vase");
    // The level still hears of the find, but the calls stop before GetAdditionalLogic, and the
    // unchanged number of timer actions shows that no second arrival was scheduled.
    EXPECT_EQ(Trace(), "level.OnObjectMouseLeave vase, level.OnObjectFound vase");
    EXPECT_EQ(level_->GetTimer().GetActionCount(), actions);
    Steps(14);
    EXPECT_EQ(Count(Trace(), "level.OnObjectReachPanel vase"), 1u);
    // A second flight begun at frame 2 would have landed at frame 18. These frames run well past
    // that.
    Steps(15);
    EXPECT_EQ(Trace(), "");
}

TEST_F(FoundObjectFlightTest, WhatTheFlightNeedsAndDoesNotFind) {
    // An object of no task stays where it is.
    Square(*field_, "chair", 500, 100);
    Found("chair");
    CGameObject* chair = field_->GetObject("chair");
    EXPECT_EQ(chair->GetParent(), field_);
    EXPECT_FALSE(level_->IsFlying(chair));
    EXPECT_EQ(CountEntries(Log(), "Warning: The found object chair belongs to no task; it does not fly"), 1u)
        << Log();
    // A panel without its bottom: the object keeps its layer and flies.
    level_->GetPanel()->DeleteObject("panel_bottom");
    vase_->SetLayer(2);
    Found("vase");
    EXPECT_TRUE(level_->IsFlying(vase_));
    EXPECT_EQ(vase_->GetLayer(), 2.0f);
    EXPECT_EQ(CountEntries(Log(), "Warning: The panel has no object panel_bottom; the found object vase keeps "
                                  "its layer"),
              1u)
        << Log();
    // Both cases above are logged as warnings, which this count of errors leaves out.
    EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();
}

// The first two errors are raised before the object takes off, so it stays down. OnLastItemFound
// is called after the start, so its error reaches the script while the object is already flying.
TEST_F(FoundObjectFlightTest, ErrorsAtTheStartGoBackToTheScriptThatReportedTheFind) {
    const struct {
        const char* setup;
        const char* message;
        bool flies;
    } cases[] = {
        {"function level:GetAdditionalLogic() error('no logic') end", "no logic", false},
        {"logic = {} function logic:CreateFlyAnim() error('no fly') end "
         "function level:GetAdditionalLogic() return logic end",
         "no fly", false},
        {"function level:OnLastItemFound() error('no last') end", "no last", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.message);
        // A fresh level each time, with one object to find.
        level_->DestroySelf();
        level_ = Load();
        ASSERT_NE(level_, nullptr);
        field_ = level_->GetPlayField();
        // The only object of the only task, so finding it is also the last find and
        // OnLastItemFound is called.
        level_->AddTask(Task("TASK_A", {"vase"}));
        CGameObject* vase = Square(*field_, "vase", 100, 100);
        RunLua(k.setup);
        Trace();
        // Caught by the script: it hears the message, and nothing is reported.
        RunLua("ok, message = pcall(function() play_field:OnObjectFound(play_field:GetObject('vase')) end)");
        EXPECT_EQ(GlobalAs<bool>("ok"), false);
        EXPECT_NE(GlobalAs<std::string>("message").value_or("").find(k.message), std::string::npos);
        EXPECT_EQ(ErrorsWith(Log(), k.message), 0u) << Log();
        EXPECT_EQ(level_->IsFlying(vase), k.flies);
        // Not caught: reported once, where the script was run.
        const std::string again = k.flies ? "lamp" : "vase";
        if (k.flies) {
            Square(*field_, "lamp", 300, 100);
            level_->AddTask(Task("TASK_B", {"lamp"}));
        }
        RunLua("play_field:OnObjectFound(play_field:GetObject('" + again + "')) afterwards = true");
        EXPECT_EQ(ErrorsWith(Log(), k.message), 1u) << Log();
        // The error left the script before the assignment after the call, so the global was never
        // set.
        EXPECT_TRUE(IsNilGlobal("afterwards"));
        // Replaces the failing methods before the next round destroys this level, so that no later
        // call raises their error.
        RunLua("function level:GetAdditionalLogic() return nil end function level:OnLastItemFound() end");
    }
}

// What the script catches is the very value the failing method raised: the same text, or the
// same table, with nothing wrapped around it.
TEST_F(FoundObjectFlightTest, AStartErrorReachesTheScriptAsRaised) {
    const char* const failing[] = {
        "function level:GetAdditionalLogic() error(raised, 0) end",
        "logic = {} function logic:CreateFlyAnim() error(raised, 0) end "
        "function level:GetAdditionalLogic() return logic end",
        "function level:OnLastItemFound() error(raised, 0) end",
    };
    // Three places to fail, before, during and after the start of the flight, each with a text and
    // a table. Level 0 in error() keeps Lua from putting the script position in front of a text.
    // The quotes and the percent sign in it would show any escaping or formatting on the way.
    for (const char* setup : failing) {
        for (const char* raised : {"'no flight: \"vase\" 100%'", "{why = 'no flight'}"}) {
            SCOPED_TRACE(std::string(setup) + " with " + raised);
            level_->DestroySelf();
            level_ = Load();
            ASSERT_NE(level_, nullptr);
            field_ = level_->GetPlayField();
            level_->AddTask(Task("TASK_A", {"vase"}));
            Square(*field_, "vase", 100, 100);
            RunLua(std::string("raised = ") + raised + " " + setup);
            // rawequal compares tables by identity and ignores metamethods, so a copy of the
            // raised table would not pass.
            RunLua("ok, message = pcall(function() play_field:OnObjectFound(play_field:GetObject('vase')) end) "
                   "same = rawequal(message, raised)");
            EXPECT_EQ(GlobalAs<bool>("ok"), false);
            EXPECT_EQ(GlobalAs<bool>("same"), true);
            if (raised[0] == '\'')
                EXPECT_EQ(GlobalAs<std::string>("message").value_or(""), "no flight: \"vase\" 100%");
            EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();
            RunLua("function level:GetAdditionalLogic() return nil end function level:OnLastItemFound() end");
        }
    }
}

// Under the sanitizers: nothing may touch a deleted object, task or level.
TEST_F(FoundObjectFlightTest, EndingTheLevelDuringAFlight) {
    Found("vase");
    Steps(4);
    // Weak pointers watch the lifetimes without prolonging them; once expired, they show that the
    // objects are really gone.
    const std::weak_ptr<void> vaseLife = vase_->GetLifeToken();
    const std::weak_ptr<void> levelLife = level_->GetLifeToken();
    RunLua("play_field:GetLevelScreen():DestroySelf()");
    // Destroying only marks the object at first: it can still be asked here, and is gone after the
    // frames that follow. Those 20 frames also run past the moment of the arrival.
    EXPECT_TRUE(vase_->IsDestroyed());
    Steps(20);
    EXPECT_TRUE(vaseLife.expired());
    EXPECT_TRUE(levelLife.expired());
    EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();
}

TEST_F(FoundObjectFlightTest, AFlyingObjectDeletedByAScript) {
    const struct {
        const char* how;
    } cases[] = {{"play_field:DeleteObject('vase')"}, {"play_field:GetObject('vase'):Destroy()"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.how);
        CGameObject* vase = field_->HasObject("vase") ? field_->GetObject("vase") : Square(*field_, "vase", 100, 100);
        // By the second round the first find has taken the name out of the task. Without putting
        // it back, the new vase would belong to no task and would not fly.
        level_->GetTask("vase")->AddObject("vase");
        const std::weak_ptr<void> life = vase->GetLifeToken();
        Found("vase");
        Steps(4);
        Trace();
        RunLua(k.how);
        Steps(16);
        EXPECT_TRUE(life.expired());
        EXPECT_FALSE(field_->HasObject("vase"));
        EXPECT_TRUE(level_->GetFlyingObjects().empty());
        // The deleted object reports no arrival, and since the lamp is still to be found, the
        // level does not end either.
        EXPECT_EQ(Trace(), "");
    }
    EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();
}

TEST_F(FoundObjectFlightTest, TheLastObjectDeletedInTheAirStillEndsTheLevel) {
    Found("lamp");
    Steps(16);
    Found("vase");
    Steps(4);
    Trace();
    RunLua("play_field:DeleteObject('vase')");
    // The deletion does not cut the flight's time short: 4 + 11 frames pass in silence, and at
    // frame 16, when the vase would have landed, the level learns that all is found.
    // OnObjectReachPanel is left out, as there is no object to pass.
    Steps(11);
    EXPECT_EQ(Trace(), "");
    Steps(1);
    EXPECT_EQ(Trace(), "level.OnAllItemsFound");
    EXPECT_TRUE(level_->GetFlyingObjects().empty());
    EXPECT_FALSE(level_->HasTaskObjects());
    // The end of the level is reported once and not again.
    Steps(20);
    EXPECT_EQ(Trace(), "");
    EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();
}

TEST_F(FoundObjectFlightTest, EndingTheLevelDuringAHint) {
    // A hint must really be running, or the rest of the test would prove nothing.
    ASSERT_TRUE(field_->ShowHintOnTaskObject());
    Steps(4);
    const std::weak_ptr<void> levelLife = level_->GetLifeToken();
    level_->DestroySelf();
    Steps(30);
    EXPECT_TRUE(levelLife.expired());
    // The script's global for the play field is cleared with the level, so a script cannot reach
    // the deleted one through it.
    EXPECT_TRUE(IsNilGlobal("play_field"));
}

} // namespace
