// The play field in a running level: picking through the level's sub-screens, what the
// level script hears of the mouse buttons with and without a tool, the object lists by name,
// tools, and the hint's choice of target.
#include "LevelTestSupport.h"

#include "EntityManager/Entity/Animation/ScriptAnimations.h"
#include "EntityManager/Entity/Audio/MusicEntity.h"
#include "EntityManager/Entity/Audio/SoundEntity.h"
#include "EntityManager/Entity/Video/VideoEntity.h"
#include "game/Hint.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace leveltest;

namespace {

// Each test starts on a freshly loaded level with the pointer parked and an empty trace, so a
// trace it reads holds only calls made by the test itself. Both pointers are borrowed from the
// running game; the fixture frees neither.
class PlayFieldTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // Load returns null when the current screen is no CLevelScreen, and its own EXPECT does
        // not stop the test. The ASSERTs here do, before a test body can use a null level or
        // field.
        level_ = Load();
        ASSERT_NE(level_, nullptr);
        field_ = level_->GetPlayField();
        ASSERT_NE(field_, nullptr);
        // The tests put their squares at 100 or beyond, so (5,5) lies outside them. An object
        // created later is therefore entered only once a test moves the pointer onto it.
        Frames("at:5,5");
        // Called for its side effect: the text is dropped and the script table emptied, which
        // removes the calls recorded while the level loaded.
        Trace();
    }

    CLevelScreen* level_ = nullptr;
    CPlayField* field_ = nullptr;
};

// The level's own calls among the recorded ones.
std::string LevelCalls(const std::string& trace) {
    // Cuts the joined trace at ", " and keeps the pieces that begin with "level.". Vectors survive
    // the cut because Describe writes them without a space, as in "(5,5)"; an argument that held a
    // comma and a space would be split.
    std::string kept;
    std::size_t start = 0;
    while (start <= trace.size()) {
        std::size_t end = trace.find(", ", start);
        if (end == std::string::npos)
            end = trace.size();
        const std::string call = trace.substr(start, end - start);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Entries of the panel, inventory and cut-scene fall out here.
        if (call.rfind("level.", 0) == 0)
            kept += (kept.empty() ? "" : ", ") + call;
        // For the last piece end equals the trace's size, so start passes the size and the loop
        // ends. An empty trace makes one round with an empty piece and gives an empty result.
        start = end + 2;
    }
    return kept;
}

// An entity of any kind that records the pause calls it gets.
template <typename Base>
class Recording : public Base {
public:
    // The list and the name are taken by the recorder; what follows them goes unchanged to the
    // constructor of Base, so one template serves sounds, videos and plain entities despite their
    // different parameters.
    template <typename... Args>
    Recording(std::vector<std::string>& calls, std::string name, Args&&... args)
        : Base(std::forward<Args>(args)...), calls_(calls), name_(std::move(name)) {}
    // The entry is written before the base call, so the list shows the order in which the calls
    // begin. The base call still runs, which keeps the entity's own pause behaviour.
    void Stop() override {
        calls_.push_back(name_ + " stop");
        Base::Stop();
    }
    void Go() override {
        calls_.push_back(name_ + " go");
        Base::Go();
    }

private:
    std::vector<std::string>& calls_;
    std::string name_;
};

// Each case puts at most one object on one sub-screen above the vase and asks whether the field
// still picks something. Panel and cut-scene objects block unless their screen is paused. An
// inventory object also lets the pick through when a different tool is selected: "key" blocks with
// no tool or with the tool "key", but not with "saw".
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
    // The vase covers 100 to 140 on both axes and the sub-screen's square 110 to 150, so the
    // pointer at (120,120) lies inside both.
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
            // Paused only after the object exists, so the case differs from its unpaused twin in
            // nothing but the pause.
            if (k.paused)
                screen->Stop();
        }
        field_->SetTool(k.tool);
        Frames("at:5,5 | at:120,120 |");
        EXPECT_EQ(field_->GetObjectUnderMouse() != nullptr, k.picked);
        // Every case has to leave the shared level as it found it: "key" is created anew in four
        // cases, and a screen left paused would let the next pick through.
        if (screen) {
            screen->DeleteObject(k.shown);
            screen->Go();
        }
        field_->SetTool("");
        // Moving away makes the next case enter the vase afresh instead of starting with it
        // already under the mouse.
        Frames("at:5,5");
        Trace();
    }
}

TEST_F(PlayFieldTest, ButtonsReachTheLevelScriptWithAndWithoutATool) {
    // Expected calls end in the button as scripts see it: 1 for left, 2 for right, although the
    // right one is sent as button 3. A press on an object gives OnObjectMouseDown, or OnToolApply
    // with tool and object while a tool is held. A press on empty field gives OnToolApply without
    // arguments, tool or not. A release names whatever is under the pointer at that moment, nil
    // after moving off.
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
        // SetTool makes recorded calls of its own, such as OnSetTool, which are no part of the
        // expected text.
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

TEST_F(PlayFieldTest, TheLevelHearsTheCursorEveryFrame) {
    Square(*field_, "vase", 100, 100);
    // The recorder skips per-frame methods until recordFrames is set. OnUpdate is replaced by a
    // function that notes only the type of its argument, because the length of a frame is not a
    // fixed value. A field set on the table wins over the recorder's __index function.
    RunLua("recordFrames = true function level:OnUpdate(dt) Note('level.OnUpdate ' .. type(dt)) end");
    Trace();
    Frames("at:5,5 | at:120,120 | at:130,125 | at:5,5");
    // With the field back to nil, lookups of OnUpdate reach the recorder's __index again, and
    // without recordFrames it stays silent.
    RunLua("recordFrames = nil level.OnUpdate = nil");
    // Four frames, each in the same order: the move with old and new position, then enter or leave
    // if the object changed, then the object under the cursor, then the update. The first frame
    // shows that OnMouseMove comes even when the pointer stays at (5,5). The other recorders hear
    // per-frame calls as well, hence the filter.
    EXPECT_EQ(LevelCalls(Trace()),
              "level.OnMouseMove (5,5) (5,5), level.OnUpdateCursorOverObject nil, level.OnUpdate number, "
              "level.OnMouseMove (5,5) (120,120), level.OnObjectMouseEnter vase, "
              "level.OnUpdateCursorOverObject vase, level.OnUpdate number, "
              "level.OnMouseMove (120,120) (130,125), level.OnUpdateCursorOverObject vase, level.OnUpdate number, "
              "level.OnMouseMove (130,125) (5,5), level.OnObjectMouseLeave vase, "
              "level.OnUpdateCursorOverObject nil, level.OnUpdate number");
}

// Unlike a screen, the play field pauses sound and video entities at any depth, and only those.
TEST_F(PlayFieldTest, StopAndGoReachMediaAtAnyDepth) {
    using namespace PelorinEngine;
    EntityManager* manager = app->GetEntityManager();
    std::vector<std::string> calls;
    // Returns the entity with its own type, so that box and inner can serve as parents of the next
    // ones.
    const auto attach = [](auto* entity, CEntity* parent) {
        entity->AttachTo(parent);
        return entity;
    };
    // The tree is field with near sound, box and music; box with inner and deep sound; inner with
    // deep video. The media names need not exist, since only the pause calls matter.
    attach(manager->Create<Recording<CSoundEntity>>(calls, "near sound", "no-such-sound"), field_);
    auto* box = attach(manager->Create<Recording<CEntity>>(calls, "box"), field_);
    auto* inner = attach(manager->Create<Recording<CEntity>>(calls, "inner"), box);
    attach(manager->Create<Recording<CVideoEntity>>(calls, "deep video", "no-such-clip.ogv", "", "", false), inner);
    attach(manager->Create<Recording<CSoundEntity>>(calls, "deep sound", "no-such-sound"), box);
    auto* music = attach(manager->Create<CMusicEntity>("no-such-music"), field_);

    field_->Stop();
    EXPECT_TRUE(field_->IsPaused());
    // Depth first in order of attachment: the video inside inner comes before the sound attached
    // to box after it. Box and inner record too, so their absence shows that the walk passes
    // through plain entities without stopping them.
    EXPECT_EQ(calls, (std::vector<std::string>{"near sound stop", "deep video stop", "deep sound stop"}));
    // Music is no scene sound: only the play field's own pause reaches it.
    music->Detach();
    EXPECT_FALSE(music->IsPaused());
    // Put back under the field before Go, so that the second list would show a call to it only if
    // it were one of the recorders; what counts is that the same three entities resume in the same
    // order.
    music->AttachTo(field_);
    calls.clear();
    field_->Go();
    EXPECT_FALSE(field_->IsPaused());
    EXPECT_EQ(calls, (std::vector<std::string>{"near sound go", "deep video go", "deep sound go"}));
}

// An object takes over the animation a script made for it: the script's handle drives the
// object, "DeleteAnimation" cannot free it under the object, and it goes with the object.
TEST_F(PlayFieldTest, AnObjectTakesOverTheScriptsAnimation) {
    using PelorinEngine::ScriptAnimationCount;
    // The count is compared with this starting value rather than with zero, so animations that
    // already exist do not disturb the test.
    const std::size_t before = ScriptAnimationCount();
    RunLua("anim = CreateAnimation('Data/Textures/square.bmp', 0, 0, 40, 40, 1, 0) "
           "cup = play_field:CreateObject('cup', anim, 100, 100, 0, 0, 1, 1)");
    // Creation raised the count by one and CreateObject lowered it again: the animation now
    // belongs to the object and is no longer counted as the script's.
    EXPECT_EQ(ScriptAnimationCount(), before);
    CGameObject* cup = field_->GetObject("cup");
    ASSERT_NE(cup, nullptr);
    RunLua("anim:SetColor('0x80FF0000')");
    EXPECT_EQ(cup->GetAnimation().GetColor(0), 0x80FF0000u);
    // Reading the width after the refused deletion proves that the handle still reaches a living
    // animation, 40 wide as it was made.
    RunLua("DeleteAnimation(anim) width = anim:GetWidth()");
    EXPECT_EQ(GlobalAs<double>("width"), 40.0);
    EXPECT_EQ(CountEntries(Log(), "Warning: DeleteAnimation: refused, the animation was not made by a script (or is "
                                  "freed already)"),
              1u)
        << Log();

    // Handed on again, it is copied: one object never loses its animation to another.
    RunLua("plate = play_field:CreateObject('plate', anim, 200, 100, 0, 0, 1, 1)");
    CGameObject* plate = field_->GetObject("plate");
    ASSERT_NE(plate, nullptr);
    // Different pointers show that the plate has its own copy, and the equal colour below shows
    // that the copy was taken from the animation's present state, not from the texture alone.
    EXPECT_NE(plate->GetAnimationPointer(), cup->GetAnimationPointer());
    EXPECT_EQ(plate->GetAnimation().GetColor(0), 0x80FF0000u);

    // A taken name keeps the first object; the new animation stays the script's.
    RunLua("spare = CreateAnimation('Data/Textures/square.bmp', 0, 0, 20, 20, 1, 0) "
           "again = play_field:CreateObject('cup', spare, 0, 0, 0, 0, 1, 1)");
    EXPECT_EQ(ScriptAnimationCount(), before + 1);
    EXPECT_EQ(cup->GetAnimation().GetWidth(), 40.0f);
    RunLua("DeleteAnimation(spare)");
    EXPECT_EQ(ScriptAnimationCount(), before);

    // The object's deletion frees it.
    RunLua("play_field:DeleteObject('cup') play_field:DeleteObject('plate') cup, plate, again = nil");
    Step(0.125f);
    Step(0.125f);
    // Using the handle must now raise an error. The pcall catches it, so the check that the log
    // holds no errors still passes.
    RunLua("freed = not pcall(function() return anim:GetWidth() end) anim = nil");
    EXPECT_EQ(GlobalAs<bool>("freed"), true);
    EXPECT_EQ(ErrorsWith(Log(), ""), 0u) << Log();
}

TEST_F(PlayFieldTest, ObjectsByName) {
    CGameObject* vase = Square(*field_, "vase", 100, 100, 3);
    // The highest z among the field's objects; with the vase alone it is the vase's 3, and it
    // falls to -1 once the field is empty.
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
    // The leave call is made inside DeleteObject, before any further frame runs. The frame played
    // afterwards must not repeat it.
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
    // A hint is running on the vase when it is destroyed, so the following frames also run with a
    // hint whose object has gone.
    field_->PlayHint(field_->GetObject("vase"));
    Trace();
    // Destroy on the object itself goes past the field's DeleteObject. The field has to drop the
    // object from its list and from under the mouse during the next frames, and the level script
    // hears nothing.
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
    // A layer other than the default makes both steps visible: selecting the tool raises the saw
    // from 4 to 5, and putting it down restores 4.
    saw->SetLayer(4);
    // Hands the C++ object to Lua as an entity reference; the inventory's GetToolObject then finds
    // it through the toolObjects table.
    PelorinEngine::SetScriptGlobal("sawObject", luabind::object(LuaState(), PelorinEngine::MakeEntityRef(saw)));
    RunLua("toolObjects = {saw = sawObject}");
    RunLua("play_field:SetTool('saw')");
    EXPECT_EQ(field_->GetTool(), "saw");
    EXPECT_EQ(saw->GetLayer(), 5.0f);
    EXPECT_TRUE(saw->IsClipping());
    EXPECT_EQ(saw->GetParent(), field_);
    // Selecting asks the inventory for the object twice and then tells the level. Clearing the
    // tool asks once, for the tool being put down, and makes no OnSetTool call.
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

TEST_F(PlayFieldTest, AToolObjectThatIsNoGameObjectSelectsTheToolAlone) {
    // A number, a string, a table and a vector are no entities at all; the play field and its
    // level are entities but no game objects.
    for (const char* given : {"42", "'saw'", "{}", "Vector(1, 2)", "play_field", "play_field:GetLevelScreen()"}) {
        SCOPED_TRACE(given);
        RunLua(std::string("toolObjects = {saw = ") + given + "}");
        Trace();
        RunLua("play_field:SetTool('saw')");
        EXPECT_EQ(field_->GetTool(), "saw");
        // A real tool object ends up with the field as its parent. When the field itself is given
        // as the tool object it must stay under the level.
        EXPECT_EQ(field_->GetParent(), level_);
        EXPECT_EQ(Trace(), "inventory.GetToolObject saw, inventory.GetToolObject saw, level.OnSetTool saw");
        RunLua("play_field:SetTool('')");
        EXPECT_EQ(field_->GetTool(), "");
    }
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
    // The third argument reaches only the inventory; the level is given the object's name alone.
    EXPECT_EQ(Trace(), "inventory.AddTool saw sawObject second, level.OnToolFound sawObject");
}

TEST_F(PlayFieldTest, TheHintAvoidsItsLastTargetWhenItCan) {
    // Only the vase and the lamp are listed in the task. The chair stands on the field as an
    // object that must never be chosen.
    level_->AddTask(Task("TASK_A", {"vase", "lamp"}));
    Square(*field_, "vase", 100, 100);
    CGameObject* lamp = Square(*field_, "lamp", 300, 100);
    Square(*field_, "chair", 500, 100);
    // The two task objects take turns.
    CGameObject* last = nullptr;
    // Which object comes first is left open, as last starts as null. From the second round on the
    // target must differ from the one before, which with two candidates means strict alternation.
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
    // No update has run since the hint was shown, so its full time is still left.
    EXPECT_EQ(field_->GetHint()->GetRemainingTime(), PelorinEngine::Hint::kShowTime);

    // Names the script adds are not candidates, unless nothing else is left.
    RunLua("additionalHintObjects = {'lamp'}");
    field_->DoNotIgnoreOnTestPoint("vase");
    // The lamp is held back by the script's list, so the vase is the only ordinary candidate.
    ASSERT_TRUE(field_->ShowHintOnTaskObject());
    EXPECT_EQ(field_->GetHintTarget()->GetName(), "vase");
    RunLua("additionalHintObjects = {'lamp', 'vase', 'ghost'}");
    // Now both task objects are held back and the choice falls back on them. The last target was
    // the vase, so the lamp is taken; "ghost" names no object on the field.
    ASSERT_TRUE(field_->ShowHintOnTaskObject());
    EXPECT_EQ(field_->GetHintTarget()->GetName(), "lamp");
    RunLua("additionalHintObjects = {'ghost'} play_field:IgnoreOnTestPoint('vase') "
           "play_field:IgnoreOnTestPoint('lamp')");
    // Ignored objects are out even for the fallback, and "ghost" does not exist, so no target
    // remains and the script's Hint call returns false too.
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
    // The click ends the hint without using up the event: the script still hears the usual enter,
    // down and up.
    Frames("at:120,120 | press | release");
    EXPECT_LE(hint->GetRemainingTime(), 0.0f);
    EXPECT_EQ(Trace(), "level.OnObjectMouseEnter vase, level.OnObjectMouseDown vase 1, level.OnObjectMouseUp vase 1");
}

TEST_F(PlayFieldTest, TrackingPrintsEveryChangeOfTheObjectUnderTheMouse) {
    Square(*field_, "vase", 100, 100, 10.5f);
    Square(*field_, "lamp", 300, 100, 215);
    RunLua("SetTrackObjectUnderMouse(true) tracking = GetTrackObjectUnderMouse()");
    EXPECT_EQ(GlobalAs<bool>("tracking"), true);
    // The pointer goes from the vase straight to the lamp and then to empty field, so the log must
    // show each object's leave before the next object's entry. An empty result of FirstOutOfOrder
    // means that all four lines came in this order.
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
    // Only the results that are checked below become globals; the task stays local to the chunk.
    // "ignored" needs both answers at once: the name is marked, and the pick at (120,120) finds
    // nothing although the vase covers that point.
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
    // The four arguments 300, 200, 5 and 9 arrive as x, y, the number of sparkles and the layer.
    EXPECT_EQ(additional->GetScrX(), 300.0f);
    EXPECT_EQ(additional->GetScrY(), 200.0f);
    EXPECT_EQ(additional->GetLayer(), 9.0f);
    EXPECT_EQ(additional->GetSparkles().size(), 5u);
    PelorinEngine::Hint* hint = field_->GetHint();
    EXPECT_EQ(hint->GetScrX(), 100.0f);
    // The vase lies at z 2 and its hint at 52, so the hint is drawn from the object's own depth
    // and not at a fixed one.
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
