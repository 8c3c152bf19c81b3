// The GUI control base without a platform: the hit rectangle, the ControlList, the cover
// rule between overlapping controls (the pointer comes from the control's pointer source),
// walks that survive handlers which create or delete controls, and the action with its sound.
#include "script/ScriptTestSupport.h"
#include "support/SoundFiles.h"

#include "EntityManager/Entity/GUI/ControlList.h"
#include "EntityManager/Entity/GUI/GUIControl.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"
#include "audio/AudioManager.h"
#include "host/sound/AudioDevice.h"
#include "host/sound/SoundStream.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace scripttest;
using PelorinEngine::CGUIControl;
using PelorinEngine::ControlList;
using PelorinEngine::EntityManager;

namespace {

using Journal = std::vector<std::string>;

// Writes every pointer notification to a journal; a hook may run after it.
class Recorder : public CGUIControl {
public:
    // Keeps a reference to the journal, so the journal must live as long as the control may be
    // notified. Several recorders can share one, which makes the order of notifications between
    // controls visible.
    Recorder(Journal& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

    // The entry is written before the hook runs because the hook may delete this very control.
    // Nothing of the object may be touched after the hook returns.
    void OnMouseOver(bool entered) override {
        journal_.push_back(tag_ + (entered ? " enter" : " leave"));
        if (onMouseOver)
            onMouseOver(entered);
    }

    std::function<void(bool)> onMouseOver;

private:
    Journal& journal_;
    std::string tag_;
};

// Fixes the pointer for as long as the object lives. The source is shared by all controls, and the
// destructor clears it without bringing back an earlier one, so two of these must not overlap: the
// first to go would take the other's pointer away.
class PointerAt {
public:
    PointerAt(float x, float y) {
        PelorinEngine::SetGUIPointerSource([x, y] { return pgeVector(x, y); });
    }
    ~PointerAt() { PelorinEngine::SetGUIPointerSource(nullptr); }
};

// Where the control's rectangle lies after it was placed.
void Place(CGUIControl& c, float x, float y, float w, float h) {
    // The order matters. SetRect gives the size, and the move then centres the rectangle on the
    // new position: 50 by 50 placed at (100, 100) covers 75 to 125 on both axes. With the calls
    // swapped, the rectangle would stay at the origin.
    c.SetRect(0, 0, w, h);
    c.SetXY(x, y);
}

TEST(GUIControlTest, TestPointIsTheClosedRectangleWithSinglePrecisionSums) {
    // Both far edges count as inside: 10 + 100 = 110 and 10 + 50 = 60 hit, while 110.01 and 60.01
    // miss. A rectangle of no size still contains its single point. That is true of this geometric
    // test alone; hovering treats an empty rectangle differently, as a later test shows.
    const struct {
        float rx, ry, rw, rh;
        float x, y;
        bool hit;
    } cases[] = {
        {10, 10, 100, 50, 10, 10, true},
        {10, 10, 100, 50, 110, 60, true},
        {10, 10, 100, 50, 60, 35, true},
        {10, 10, 100, 50, 110.01f, 60, false},
        {10, 10, 100, 50, 9.99f, 30, false},
        {10, 10, 100, 50, 50, 60.01f, false},
        {0, 0, 0, 0, 0, 0, true},
        {0, 0, 0, 0, 0.001f, 0, false},
        {0, 0, 0, 0, 0, -0.001f, false},
        // 0.1f + 0.2f rounds to 0.3f in single precision, but lies below it in double.
        {0.1f, 0, 0.2f, 1, 0.3f, 0.5f, true},
        {0, 0.1f, 1, 0.2f, 0.5f, 0.3f, true},
    };
    CGUIControl c;
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "rect " << k.rx << "," << k.ry << "," << k.rw << "," << k.rh
                                          << " point " << k.x << "," << k.y);
        c.SetRect(k.rx, k.ry, k.rw, k.rh);
        EXPECT_EQ(c.TestPoint(k.x, k.y), k.hit);
    }
}

TEST(GUIControlTest, DefaultsOfAFreshControl) {
    CGUIControl c;
    EXPECT_TRUE(c.IsEnabled());
    EXPECT_FALSE(c.IsHovered());
    EXPECT_FALSE(c.IsLeftPressed());
    EXPECT_FALSE(c.IsRightPressed());
    EXPECT_EQ(c.GetTag(), -1);
    // -1 lies outside the valid key range of 1 to 255, so it stands for having no key.
    EXPECT_EQ(c.GetKeyEquivalent(), -1);
    EXPECT_FALSE(c.HasKeyEquivalent());
    EXPECT_EQ(c.GetAction(), "");
    EXPECT_EQ(c.GetActionSound(), "");
    EXPECT_FALSE(c.HasActionObject());
    EXPECT_EQ(c.RefCount(), 0);
}

TEST(GUIControlTest, KeyEquivalentsOutsideOneTo255MeanNone) {
    const struct {
        int key;
        // The setter stores the number unchanged, and only HasKeyEquivalent judges the range. 13 +
        // 256 = 269 is included because cutting it down to a byte would turn it into the valid key
        // 13.
        bool some;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {13, true}, {255, true}, {256, false}, {13 + 256, false}};
    CGUIControl c;
    for (const auto& k : cases) {
        c.SetKeyEquivalent(k.key);
        EXPECT_EQ(c.GetKeyEquivalent(), k.key);
        EXPECT_EQ(c.HasKeyEquivalent(), k.some) << k.key;
    }
}

TEST(GUIControlTest, MovingRecentresTheRectangleOnTheScreenPosition) {
    CGUIControl parent;
    CGUIControl c;
    c.SetRect(0, 0, 100, 40);
    c.SetXY(200, 100);
    // The centre is put on the position: 200 - 100 / 2 = 150 and 100 - 40 / 2 = 80. The size does
    // not change.
    EXPECT_EQ(c.GetRect().x, 150.0f);
    EXPECT_EQ(c.GetRect().y, 80.0f);
    EXPECT_EQ(c.GetRect().w, 100.0f);
    EXPECT_EQ(c.GetRect().h, 40.0f);

    // Placed elsewhere by SetRect, then moved with its parent: the children follow first.
    c.SetRect(500, 500, 10, 20);
    c.AttachTo(&parent);
    parent.SetRect(0, 0, 4, 4);
    parent.SetXY(25, 50);
    // The child moves because its parent did. Its screen position becomes (225, 150), and half its
    // size is taken off, which gives (220, 140).
    EXPECT_EQ(c.GetRect().x, 200.0f + 25.0f - 5.0f);
    EXPECT_EQ(c.GetRect().y, 100.0f + 50.0f - 10.0f);
    EXPECT_EQ(parent.GetRect().x, 23.0f);
    EXPECT_EQ(parent.GetRect().y, 48.0f);
    c.Detach();
}

TEST(GUIControlTest, ControlListKeepsConstructionOrderAndDropsTheDeleted) {
    // The list is one object for the whole program and may already hold controls, so sizes and
    // positions here are counted from this starting point.
    const std::size_t before = ControlList::GetInstance().Size();
    auto a = std::make_unique<CGUIControl>();
    auto b = std::make_unique<CGUIControl>();
    auto c = std::make_unique<CGUIControl>();
    ControlList& list = ControlList::GetInstance();
    ASSERT_EQ(list.Size(), before + 3);
    EXPECT_EQ(list.At(before), a.get());
    EXPECT_EQ(list.At(before + 1), b.get());
    EXPECT_EQ(list.At(before + 2), c.get());

    // A snapshot is a copy whose entries carry life tokens. When b is deleted the list itself
    // shrinks, but the snapshot keeps its length and its entry for b merely reports that it is no
    // longer alive.
    const std::vector<ControlList::Entry> snapshot = list.Snapshot();
    b.reset();
    ASSERT_EQ(list.Size(), before + 2);
    EXPECT_EQ(list.At(before + 1), c.get());
    EXPECT_TRUE(snapshot[before].IsAlive());
    EXPECT_FALSE(snapshot[before + 1].IsAlive());

    // Only the first of two occurrences leaves.
    list.Add(a.get(), a->GetLifeToken());
    list.Remove(a.get());
    ASSERT_EQ(list.Size(), before + 2);
    EXPECT_EQ(list.At(before), c.get());
    EXPECT_EQ(list.At(before + 1), a.get());
    // Deleting a control takes its remaining entry out as well, so the list ends at the size it
    // started with.
    a.reset();
    c.reset();
    EXPECT_EQ(list.Size(), before);
}

// B updates first (and hovers itself unless A covers it), then A: what each ends up with.
TEST(GUIControlTest, CoverRuleByLayerThenScreenZ) {
    enum Extra { kNone, kHidden, kPaused, kPointerOutsideB, kLayerFromParent, kZFromParent };
    // The layer decides first, and z only counts between equal layers: A on layer 2 beats B on
    // layer 1 although B's z is 5. On a complete tie B does not cover A, so A takes the pointer
    // when it updates, and B loses its hover. A control that is hidden, paused or away from the
    // pointer covers nothing.
    const struct {
        const char* name;
        float layerA, zA, layerB, zB;
        Extra extra;
        bool aHovered, bHovered;
    } cases[] = {
        {"B on a higher layer", 1, 0, 2, 0, kNone, false, true},
        {"A on a higher layer, B higher z", 2, 0, 1, 5, kNone, true, false},
        {"same layer, B higher z", 0, 1, 0, 2, kNone, false, true},
        {"same layer, A higher z", 0, 2, 0, 1, kNone, true, false},
        {"same layer and z: neither covers", 0, 0, 0, 0, kNone, true, false},
        {"B above but hidden", 1, 0, 2, 0, kHidden, true, true},
        {"B above but paused", 1, 0, 2, 0, kPaused, true, true},
        {"B above but not under the pointer", 1, 0, 2, 0, kPointerOutsideB, true, false},
        {"B's layer from its parent", 1, 0, 0, 0, kLayerFromParent, false, true},
        {"B's screen z from its parent", 0, 1, 0, 0, kZFromParent, false, true},
    };
    const PointerAt pointer(100, 100);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Journal journal;
        CGUIControl parent;
        Recorder a(journal, "A"), b(journal, "B");
        Place(a, 100, 100, 50, 50);
        Place(b, 100, 100, 50, 50);
        a.SetLayer(k.layerA);
        a.SetZ(k.zA);
        b.SetLayer(k.layerB);
        b.SetZ(k.zB);
        if (k.extra == kPointerOutsideB)
            Place(b, 300, 300, 50, 50);
        if (k.extra == kLayerFromParent || k.extra == kZFromParent) {
            // B keeps its own layer and z of 0, so what lifts it above A must come from the
            // parent: layer 2 against 1, or z 3 against 1. Its local position is set to zero
            // because the parent now supplies the (100, 100), which keeps B under the pointer.
            b.AttachTo(&parent);
            b.SetXY(0, 0);
            parent.SetXY(100, 100);
            if (k.extra == kLayerFromParent)
                parent.SetLayer(2);
            else
                parent.SetZ(3);
        }
        // B hovers itself while it is still visible and running, and is hidden or stopped only
        // afterwards. A then ignores it, neither yielding to it nor sending it a leave, which is
        // why both are hovered in those two rows.
        b.Update(0);
        if (k.extra == kHidden)
            b.Hide();
        if (k.extra == kPaused)
            b.Stop();
        a.Update(0);
        EXPECT_EQ(a.IsHovered(), k.aHovered);
        EXPECT_EQ(b.IsHovered(), k.bHovered);
        b.Detach();
    }
}

// A control on top whose rectangle has no area (a button's title, a screen) owns no point:
// the control below keeps the pointer, hears no leave, and the one on top is never hovered.
TEST(GUIControlTest, AControlWithAnEmptyRectangleIsNeverHoveredAndCoversNothing) {
    const struct {
        const char* name;
        float w, h;
        bool upperHovered;
        // With an empty control on top, the lower one enters in the first frame and then hears
        // nothing more. With an area of 1 by 1 it is covered before its first update, so it never
        // enters; each of the upper control's three updates sends it a leave.
        Journal lowerHeard;
    } cases[] = {
        {"empty", 0, 0, false, {"lower enter"}},
        {"no width", 0, 40, false, {"lower enter"}},
        {"no height", 40, 0, false, {"lower enter"}},
        {"an area", 1, 1, true, {"lower leave", "lower leave", "lower leave"}},
    };
    const PointerAt pointer(100, 100);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The upper control writes to its own journal, so the comparison below sees the lower
        // one's notifications alone.
        Journal journal, upperJournal;
        Recorder lower(journal, "lower"), upper(upperJournal, "upper");
        Place(lower, 100, 100, 50, 50);
        Place(upper, 100, 100, k.w, k.h);
        upper.SetLayer(2);
        for (int frame = 0; frame < 3; ++frame) {
            // The lower control updates first in each frame. If it wrongly took the pointer, this
            // order would leave an enter in its journal before the upper one could step in.
            lower.Update(0);
            upper.Update(0);
        }
        EXPECT_EQ(upper.IsHovered(), k.upperHovered);
        EXPECT_EQ(lower.IsHovered(), !k.upperHovered);
        EXPECT_EQ(journal, k.lowerHeard);
    }
}

TEST(GUIControlTest, TheLowerControlIsLeftInEveryFrameTheUpperOneUpdates) {
    const PointerAt pointer(100, 100);
    EntityManager manager;
    Journal journal;
    Recorder* lower = manager.Create<Recorder>(journal, "lower");
    Recorder* upper = manager.Create<Recorder>(journal, "upper");
    Place(*lower, 100, 100, 50, 50);
    Place(*upper, 100, 100, 50, 50);
    lower->SetLayer(1);
    upper->SetLayer(2);
    // This first frame only takes the two controls in, so the journal covers exactly the three
    // frames that follow.
    manager.Update(0);
    for (int frame = 0; frame < 3; ++frame)
        manager.Update(0.25f);
    // A leave goes to the lower control in every frame, whether or not it was hovered; here it
    // never was. The enter of the upper one comes once, in the first frame, after the leave it
    // sends.
    EXPECT_EQ(journal, (Journal{"lower leave", "upper enter", "lower leave", "lower leave"}));
    EXPECT_FALSE(lower->IsHovered());
    EXPECT_TRUE(upper->IsHovered());
}

TEST(GUIControlTest, LeavingClearsHoverOnce) {
    Journal journal;
    Recorder c(journal, "c");
    Place(c, 100, 100, 50, 50);
    {
        // The inner scope ends this pointer before the next one is installed. Otherwise its
        // destructor would clear the new source. The second update of each pair checks that an
        // unchanged state is not reported again.
        const PointerAt over(100, 100);
        c.Update(0);
        c.Update(0);
    }
    const PointerAt off(300, 300);
    c.Update(0);
    c.Update(0);
    EXPECT_EQ(journal, (Journal{"c enter", "c leave"}));
    EXPECT_FALSE(c.IsHovered());
}

// Handlers of controls lying below may delete other controls, create many (the list grows
// past its capacity) or delete the control that is walking the list.
TEST(GUIControlTest, WalkSurvivesHandlersThatCreateAndDeleteControls) {
    const PointerAt pointer(100, 100);
    Journal journal;
    // The order of construction is the order in the list: walker, first, second, third. The walker
    // lies above the others, so its update goes through them and sends each a leave.
    auto walker = std::make_unique<Recorder>(journal, "walker");
    auto first = std::make_unique<Recorder>(journal, "first");
    auto second = std::make_unique<Recorder>(journal, "second");
    auto third = std::make_unique<Recorder>(journal, "third");
    std::vector<std::unique_ptr<CGUIControl>> created;
    for (Recorder* c : {walker.get(), first.get(), second.get(), third.get()})
        Place(*c, 100, 100, 50, 50);
    walker->SetLayer(2);
    // Runs while the walker is in the middle of the list. It deletes the control that is next in
    // turn and adds a hundred others, so a position or pointer into the live list would no longer
    // be valid.
    first->onMouseOver = [&](bool) {
        second.reset();
        for (int i = 0; i < 100; ++i)
            created.push_back(std::make_unique<CGUIControl>());
    };
    EXPECT_TRUE(walker->UpdatePointerState());
    // The second control is gone and is skipped, while the third is still reached in spite of the
    // changes. A result of true tells the caller that the walker itself survived.
    EXPECT_EQ(journal, (Journal{"first leave", "third leave", "walker enter"}));
    EXPECT_TRUE(walker->IsHovered());

    journal.clear();
    first->onMouseOver = [&](bool) { walker.reset(); };
    // Serves only to start the call. The walker is deleted while it runs, so the pointer must not
    // be used once it returns.
    Recorder* watched = walker.get();
    EXPECT_FALSE(watched->UpdatePointerState());
    EXPECT_EQ(walker, nullptr);
    // The walk stops at once when its own control is gone: the third control is still in the list
    // but hears nothing.
    EXPECT_EQ(journal, (Journal{"first leave"}));
}

TEST(GUIControlTest, AHandlerThatDeletesItsOwnControlEndsTheUpdate) {
    Journal journal;
    auto c = std::make_unique<Recorder>(journal, "c");
    Place(*c, 100, 100, 50, 50);
    // This deletes the control, and with it the function that is running, during its own enter
    // notification. The false result below tells the caller not to touch the control any more.
    c->onMouseOver = [&](bool) { c.reset(); };
    const PointerAt pointer(100, 100);
    Recorder* raw = c.get();
    EXPECT_FALSE(raw->UpdatePointerState());
    EXPECT_EQ(journal, (Journal{"c enter"}));
}

constexpr int kRate = 44100;

// The action as scripts set it, run through PerformAction with a sound on a manual device.
class GUIControlScriptTest : public ScriptTest {
protected:
    // The base class comes first because the script block below already needs the script system.
    // The two Lua functions of obj are defined with a colon and log under the object's name, so
    // the log shows whether the global function or a method ran.
    void SetUp() override {
        ScriptTest::SetUp();
        testsound::WriteConstant(dir_ / "click.wav", 0.5f, kRate, 1, kRate);
        ASSERT_TRUE(audio_->LoadSound(dir_ / "click.wav", "click", 1.0f));
        Scripts().DoString(R"(
            calls = {}
            function f() calls[#calls + 1] = 'f' end
            obj = {}
            function obj:m() calls[#calls + 1] = 'obj:m' end
            function obj:n() calls[#calls + 1] = 'obj:n' end
        )");
    }
    // Controls can hold a Lua object as the target of their action, so the manager and its
    // controls go before the base class is torn down. The audio manager goes after the controls
    // that may ask it for a sound.
    void TearDown() override {
        manager_.reset();
        audio_.reset();
        ScriptTest::TearDown();
    }

    // The manager owns the control; the script gets a reference to it under the global name ctrl.
    // Each call points that name at the new control, so a script reaches only the latest one.
    CGUIControl* MakeControl() {
        CGUIControl* c = manager_->Create<CGUIControl>();
        luabind::globals(L)["ctrl"] = PelorinEngine::MakeEntityRef(c);
        return c;
    }
    // Joins the names with spaces and empties the list in the same step, so a second call returns
    // only what was logged in between.
    std::string Calls() {
        Scripts().DoString("callsText = table.concat(calls, ' ') calls = {}");
        return luabind::object_cast<std::string>(Global("callsText"));
    }
    bool ClickPlaying() const { return audio_->FindSound("click")->GetStream().IsPlaying(); }

    testsupport::TempDir dir_;
    std::unique_ptr<PelorinEngine::AudioManager> audio_ =
        std::make_unique<PelorinEngine::AudioManager>(host::AudioDevice::OpenManual(kRate, 2));
    std::unique_ptr<EntityManager> manager_ = std::make_unique<EntityManager>();
};

TEST_F(GUIControlScriptTest, PerformActionCallsTheFunctionOrTheObjectsMethodAfterTheSound) {
    // Naming an action without a second argument keeps the object set before, so 'n' runs as
    // obj:n. Passing nil or false removes the object, and 'f' is then looked up as a global
    // function. A disabled control neither sounds nor acts. The last two rows still play the sound
    // although the action fails, so a missing function does not suppress it.
    const struct {
        const char* setup;
        const char* calls;
        bool sound;
        bool error;
    } cases[] = {
        {"ctrl:SetAction('f')", "f", true, false},
        {"ctrl:SetAction('m', obj)", "obj:m", true, false},
        {"ctrl:SetAction('m', obj) ctrl:SetAction('n')", "obj:n", true, false},
        {"ctrl:SetAction('m', obj) ctrl:SetAction('f', nil)", "f", true, false},
        {"ctrl:SetAction('f', false)", "f", true, false},
        {"ctrl:SetAction('m', obj) ctrl:SetEnabled(false)", "", false, false},
        {"", "", true, false},
        {"ctrl:SetAction('missing')", "", true, true},
        {"ctrl:SetAction('missing', obj)", "", true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.setup);
        // Errors pile up over the rows, so each row compares with its own starting count. The
        // check after the setup makes sure that a later error comes from the action and not from
        // the setup script.
        const std::size_t errorsBefore = Errors().size();
        CGUIControl* c = MakeControl();
        Scripts().DoString(std::string("ctrl:SetActionSound('click') ") + k.setup);
        ASSERT_EQ(Errors().size(), errorsBefore);
        c->PerformAction();
        EXPECT_EQ(Calls(), k.calls);
        EXPECT_EQ(ClickPlaying(), k.sound);
        EXPECT_EQ(Errors().size() > errorsBefore, k.error);
        // Silences the click, so the next row does not find the sound of this one still playing.
        audio_->FindSound("click")->Stop();
        c->Destroy();
    }
}

TEST_F(GUIControlScriptTest, AnUnknownSoundPlaysNothingAndTheActionStillRuns) {
    CGUIControl* c = MakeControl();
    Scripts().DoString("ctrl:SetActionSound('nothing') ctrl:SetAction('f')");
    c->PerformAction();
    EXPECT_EQ(Calls(), "f");
    EXPECT_FALSE(ClickPlaying());
    // A sound name that is not loaded is not treated as a script error.
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GUIControlScriptTest, ScriptMembersReadAndWriteTheControl) {
    CGUIControl* c = MakeControl();
    // The rows share one control and run in order, so a value set in one row is still there in the
    // next. Each entry must be a single Lua expression because it is placed inside tostring();
    // rows that call a setter first are therefore wrapped in a function that is called on the
    // spot.
    const struct {
        const char* code;
        const char* answer;
    } cases[] = {
        {"ctrl:GetTag()", "-1"},
        {"(function() ctrl:SetTag(7) return ctrl:GetTag() end)()", "7"},
        {"ctrl:GetKeyEquivalent()", "-1"},
        {"(function() ctrl:SetKeyEquivalent(13) return ctrl:GetKeyEquivalent() end)()", "13"},
        {"ctrl:IsEnabled()", "true"},
        {"(function() ctrl:SetEnabled(false) return ctrl:IsEnabled() end)()", "false"},
        {"(function() ctrl:SetRect(10, 10, 100, 50) return tostring(ctrl:TestPoint(110, 60)) .. ' ' .. "
         "tostring(ctrl:TestPoint(110.01, 60)) end)()",
         "true false"},
        // Entity members reach the control's own position handling.
        {"(function() ctrl:SetRect(0, 0, 100, 40) ctrl:SetXY(200, 100) return ctrl:TestPoint(150, 80) and "
         "not ctrl:TestPoint(149.9, 80) end)()",
         "true"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        Scripts().DoString(std::string("answer = tostring(") + k.code + ")");
        EXPECT_EQ(luabind::object_cast<std::string>(Global("answer")), k.answer);
    }
    Scripts().DoString("ctrl:SetActionSound('click') ctrl:SetAction('n', obj)");
    EXPECT_EQ(c->GetActionSound(), "click");
    EXPECT_EQ(c->GetAction(), "n");
    EXPECT_TRUE(c->HasActionObject());
    // The message is built only when the check fails, so the first error is not read from an empty
    // list.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];

    // A handle on a deleted control gives a script error, not a crash.
    c->Destroy();
    // No manager update has run in this test so far, so the control is still queued when it is
    // marked as destroyed. Marking alone does not delete it; the frames are run first, and only
    // then is the script's reference expected to be dead.
    manager_->Update(0);
    manager_->Update(0);
    Scripts().DoString("ctrl:SetTag(1)");
    // ASSERT protects the next line, which reads the last entry of the list.
    ASSERT_FALSE(Errors().empty());
    EXPECT_TRUE(Contains(Errors().back(), "entity no longer exists")) << Errors().back();
}

} // namespace
