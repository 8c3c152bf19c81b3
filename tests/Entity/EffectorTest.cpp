// The key-frame effectors driven directly from C++: the clock in every play mode, the key
// preparation, the channels' writes, the start delay and life window, attaching by name,
// and the spline key builder. Times use steps exact in binary.
#include "Entity/EffectorTestSupport.h"

#include "EntityManager/Entity/Effector/AnimationEffectorEx.h"
#include "EntityManager/Entity/Effector/AutoRegisterAnimationEffector.h"
#include "EntityManager/Entity/Effector/ElementVisibility.h"
#include "EntityManager/Entity/Effector/PositionSpline.h"
#include "EntityManager/EntityManager.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace scripttest;
using PelorinEngine::CAnimationEffector;
using PelorinEngine::CAnimationEffectorEx;
using PelorinEngine::CAutoRegisterAnimationEffector;
using PelorinEngine::CEntity;
using PelorinEngine::EffectorKey;
using PelorinEngine::EntityManager;
using PelorinEngine::IElementVisibility;
using PelorinEngine::SetElementDrivenEffectorUpdate;

// Beside the key type, where the comparisons of key lists find them.
namespace PelorinEngine {

// Times and values are compared exactly, with no tolerance, so the expected key lists below use
// numbers that come out without rounding, or round the same way on both sides. It has to stand in
// the key's own namespace: the comparison inside std::vector finds it through the argument type,
// and would not find it in the unnamed namespace below.
bool operator==(const EffectorKey& a, const EffectorKey& b) { return a.time == b.time && a.value == b.value; }

// GoogleTest finds this through the key's namespace and uses it when a key list differs, so a
// failure shows pairs such as {0.5, 20} instead of raw bytes.
void PrintTo(const EffectorKey& k, std::ostream* os) { *os << "{" << k.time << ", " << k.value << "}"; }

} // namespace PelorinEngine

namespace {

// Counts the notifications the channel setters must (or must not) send.
class Target : public CEntity {
public:
    // Counts first and then passes the call on, so the entity's own handling of a move still runs
    // and the counter does not change what is being tested.
    void OnPositionChanged() override {
        ++positionChanges;
        CEntity::OnPositionChanged();
    }
    void OnScaleChanged() override {
        ++scaleChanges;
        CEntity::OnScaleChanged();
    }
    int positionChanges = 0;
    int scaleChanges = 0;
};

// Stands in for a composition element: an entity with a visible flag of its own.
class ElementDouble : public CEntity, public IElementVisibility {
public:
    // Sets nothing but its own flag and leaves the entity's visibility alone. That separation lets
    // a test tell which of the two flags the effector switched.
    void SetElementVisible(bool visible) override { elementVisible = visible; }
    bool elementVisible = true;
};

// An effector attached to a recording target; the effector is destroyed first.
struct Driven {
    Driven() { effector.AttachTo(&target); }
    // Channel 1 from (0, 0) to (1, 100).
    void Ramp() {
        effector.SetKey(1, 0.0f, 0.0f);
        effector.SetKey(1, 1.0f, 100.0f);
    }
    // The order of these two members matters twice. Members are destroyed in reverse, so the
    // effector goes while its target still exists. The tests also unpack a Driven with auto&
    // [target, effector], which binds by position, so swapping the members would swap the names.
    Target target;
    CAnimationEffectorEx effector;
};

class EffectorTest : public effectortest::EffectorFixture {
protected:
    // Returns a copy, so a list taken earlier does not follow later changes to the channel. The
    // channel must be from 1 to 7: GetChannel gives null for others, and the result is used here
    // without a check.
    static std::vector<EffectorKey> Keys(const CAnimationEffector& effector, int channel) {
        return effector.GetChannel(channel)->keys;
    }
};

// Keys (0, 0) and (1, 100) on channel 1, ten updates of 0.25 after Play.
struct ModeCase {
    const char* name;
    std::uint32_t mode;
    bool smooth;
    std::vector<float> x;  // after each update
    // By the fifth update the clock has stood at an end once (update 4), so this is the first
    // moment a turn can show in the mode.
    std::uint32_t modeAfterTurn; // after the 5th update
    std::uint32_t finalMode;
    bool pausedAtEnd;
};

TEST_F(EffectorTest, ChannelOneOverEveryMode) {
    // Update 4 brings the clock to exactly 1.0, and update 5 is the first that would pass it.
    // Forward play then repeats 100 and stops. A loop goes back to its start value, 0, and drops
    // the overshoot, so 25 comes only at update 6. Ping-pong stays at 100 for the turn and sets
    // the backward bit, 8 becoming 9. Mode 12 also gives 9 there: the loop bit 4 is gone after the
    // first turn. Stepped keys hold 0 until the next key's time is reached.
    const ModeCase cases[] = {
        {"forward", 2, true, {25, 50, 75, 100, 100, 100, 100, 100, 100, 100}, 2, 2, true},
        {"stepped", 2, false, {0, 0, 0, 100, 100, 100, 100, 100, 100, 100}, 2, 2, true},
        {"backward", 1, true, {75, 50, 25, 0, 0, 0, 0, 0, 0, 0}, 1, 1, true},
        {"loop", 6, true, {25, 50, 75, 100, 0, 25, 50, 75, 100, 0}, 6, 6, false},
        {"backward loop", 5, true, {75, 50, 25, 0, 100, 75, 50, 25, 0, 100}, 5, 5, false},
        {"ping-pong", 8, true, {25, 50, 75, 100, 100, 75, 50, 25, 0, 0}, 9, 8, false},
        {"ping-pong and loop", 12, true, {25, 50, 75, 100, 100, 75, 50, 25, 0, 0}, 9, 8, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Driven d;
        auto& [target, effector] = d;
        d.Ramp();
        effector.SetMode(c.mode);
        effector.SetSmoothMode(1, c.smooth);
        EXPECT_TRUE(effector.IsPaused()) << "created stopped";
        effector.Play();
        EXPECT_FALSE(effector.IsPaused());
        // Play itself writes the start value, before any update. The backward rows prove it: a new
        // target stands at 0, yet x must already be 100 here.
        EXPECT_EQ(target.GetX(), (c.mode & CAnimationEffector::kBackward) ? 100.0f : 0.0f);
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            effector.Update(0.25f);
            EXPECT_EQ(target.GetX(), c.x[i]) << "update " << i + 1;
            if (i == 4) {
                EXPECT_EQ(effector.GetMode(), c.modeAfterTurn);
            }
        }
        EXPECT_EQ(effector.GetMode(), c.finalMode);
        EXPECT_EQ(effector.IsPaused(), c.pausedAtEnd);
        EXPECT_FALSE(effector.IsDestroyed());
    }
}

// Landing on the last key and ending are two separate updates. Four steps of 0.25 give a clock of
// exactly 1.0, which is still within the play; the fifth goes past it, and only then does the
// effector stop and mark itself destroyed.
TEST_F(EffectorTest, ForwardPlayReachesLastKeyThenStopsAndDestroysWhenAsked) {
    Driven d;
    auto& [target, effector] = d;
    d.Ramp();
    effector.SetDestroysOnEnd(true);
    effector.Play();
    for (int i = 0; i < 4; ++i)
        effector.Update(0.25f);
    EXPECT_EQ(effector.GetCurrentTime(), 1.0f);
    EXPECT_EQ(effector.GetChannel(1)->currentKey, 1);
    EXPECT_EQ(target.GetX(), 100.0f);
    EXPECT_FALSE(effector.IsDestroyed());

    // Update 4 already left x at 100, so the target is moved away first. Without this, the check
    // below could not tell a fresh write from the old value.
    target.SetX(-1.0f);
    effector.Update(0.25f);
    EXPECT_EQ(target.GetX(), 100.0f) << "the end writes the last value again";
    // The clock is held at the duration and does not run on to 1.25.
    EXPECT_EQ(effector.GetCurrentTime(), 1.0f);
    EXPECT_TRUE(effector.IsPaused());
    EXPECT_TRUE(effector.IsDestroyed());
}

// Ping-pong never ends; with the loop bit too, the mode reads 9, 8, 9 at the turns.
TEST_F(EffectorTest, PingPongWithLoopKeepsTurning) {
    // With keys at 0 and 0.5, updates 1 and 2 reach the far end and update 3 turns. Updates 4 and
    // 5 come back to 0 and update 6 turns again. The turns therefore fall on updates 3, 6, 9 and
    // 12, so twelve updates are just enough to see four of them.
    Driven d;
    auto& [target, effector] = d;
    effector.SetKey(3, 0.0f, 0.0f);
    effector.SetKey(3, 0.5f, 1.0f);
    effector.SetMode(12);
    effector.Play();
    std::vector<std::uint32_t> turns;
    std::uint32_t last = effector.GetMode();
    for (int i = 0; i < 12; ++i) {
        effector.Update(0.25f);
        // Records a mode only when it differs from the last one seen, and the assignment inside
        // push_back moves that reference on. The list then holds turns, not one entry per update.
        if (effector.GetMode() != last)
            turns.push_back(last = effector.GetMode());
    }
    EXPECT_EQ(turns, (std::vector<std::uint32_t>{9, 8, 9, 8}));
    EXPECT_FALSE(effector.IsPaused());
}

// A channel moves on at most one key per update, however far the clock went.
TEST_F(EffectorTest, LargeStepMovesOneKeyOrEndsThePlay) {
    Driven d;
    auto& [target, effector] = d;
    effector.SetKey(1, 0.0f, 0.0f);
    effector.SetKey(1, 0.1f, 10.0f);
    effector.SetKey(1, 0.2f, 20.0f);
    effector.Play();
    // One step of 0.5 passes both later keys and the duration. The end rule comes before the
    // one-key rule here: the last value, 20, is written although the channel had not yet moved to
    // key 1.
    effector.Update(0.5f);
    EXPECT_EQ(target.GetX(), 20.0f);
    EXPECT_TRUE(effector.IsPaused()) << "past the duration 0.2 the play ends at once";

    // A duration longer than the last key keeps the next steps inside the play, so the one-key
    // rule can be seen. Play keeps this value and does not cut it back to 0.2; otherwise the first
    // step of 0.5 would end the play again.
    effector.SetAnimationTime(1.0f);
    effector.Play();
    effector.Update(0.5f);
    // The clock stands at 0.5, past the keys at 0.1 and 0.2, yet the channel has moved only from
    // key 0 to key 1. The value is that key's own 10, not one extrapolated along the segment.
    EXPECT_EQ(target.GetX(), 10.0f);
    EXPECT_EQ(effector.GetChannel(1)->currentKey, 1);
    effector.Update(0.5f);
    EXPECT_EQ(target.GetX(), 20.0f);
    EXPECT_EQ(effector.GetChannel(1)->currentKey, 2);
    // The clock is now 1.0, equal to the duration and not beyond it, so the play has not ended.
    EXPECT_FALSE(effector.IsPaused());
}

TEST_F(EffectorTest, PrepareKeysSortsAndCutsAtZero) {
    struct Case {
        const char* name;
        std::vector<EffectorKey> in;
        std::vector<EffectorKey> out;
    };
    // The new key at zero lies on the line between its neighbours: from (-1, 0) to (1, 100), zero
    // is halfway, hence 50. Only the last key before zero counts for this, so (-2, 5) has no
    // effect. A key already at zero keeps its own value, 3. With no key at or after zero there is
    // nothing to interpolate towards, so an all-negative list is sorted and otherwise left whole.
    // Of two keys at 0.5 the one set later wins.
    const Case cases[] = {
        {"before zero interpolated", {{-1, 0}, {1, 100}}, {{0, 50}, {1, 100}}},
        {"earlier keys dropped", {{-2, 5}, {-1, 0}, {1, 100}}, {{0, 50}, {1, 100}}},
        {"key at zero kept", {{-1, 7}, {0, 3}, {1, 100}}, {{0, 3}, {1, 100}}},
        {"all negative stay", {{-1, 2}, {-2, 1}}, {{-2, 1}, {-1, 2}}},
        {"sorted by time", {{1, 100}, {0, 0}, {0.5f, 20}}, {{0, 0}, {0.5f, 20}, {1, 100}}},
        {"same time replaced", {{0.5f, 1}, {0.25f, 0}, {0.5f, 2}}, {{0.25f, 0}, {0.5f, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnimationEffectorEx effector;
        for (const EffectorKey& k : c.in)
            effector.SetKey(5, k.time, k.value);
        // Called directly because this effector has no parent, and Play does nothing without one.
        effector.PrepareKeys();
        EXPECT_EQ(Keys(effector, 5), c.out);
    }
}

TEST_F(EffectorTest, KeysAddedAfterPlayWaitForTheNextPlay) {
    Driven d;
    auto& [target, effector] = d;
    effector.SetKey(1, 0.5f, 5.0f);
    effector.Play();
    effector.SetKey(1, 0.25f, 2.0f);
    // The new key is simply at the back, although its time is earlier. The list stays unsorted
    // until the keys are prepared again.
    EXPECT_EQ(Keys(effector, 1), (std::vector<EffectorKey>{{0.5f, 5}, {0.25f, 2}}));
    // Resume prepares the keys too, so the late key is sorted in here without a second Play. The
    // duration stays 0.5, the time of the latest key.
    effector.Resume();
    EXPECT_EQ(Keys(effector, 1), (std::vector<EffectorKey>{{0.25f, 2}, {0.5f, 5}}));
    EXPECT_EQ(effector.GetAnimationTime(), 0.5f);
    effector.EraseAllKeys();
    EXPECT_TRUE(Keys(effector, 1).empty());
    EXPECT_EQ(effector.GetAnimationTime(), 0.5f) << "erasing keeps the duration";
}

TEST_F(EffectorTest, EachChannelWritesItsValueWithItsNotification) {
    struct Case {
        int channel;
        float key;
        // A pointer to the getter lets one loop check every channel. A getter used here must be
        // const, take no arguments and return a float.
        float (CEntity::*read)() const;
        float expected;
        int positionChanges;
        int scaleChanges;
    };
    // Channels 1 and 2 send one position notification, and channels 5 to 7 one scale notification.
    // Angle and opacity send neither. Opacity is clamped to the range 0 to 1, so a key of 1.5
    // gives 1 and -0.5 gives 0. Channel 5 has two rows because it writes both axes, and each row
    // still expects a single notification: the two writes share one.
    const Case cases[] = {
        {1, 12, &CEntity::GetX, 12, 1, 0},
        {2, 13, &CEntity::GetY, 13, 1, 0},
        {3, 0.5f, &CEntity::GetAngle, 0.5f, 0, 0},
        {4, 0.25f, &CEntity::GetOpacity, 0.25f, 0, 0},
        {4, 1.5f, &CEntity::GetOpacity, 1.0f, 0, 0},
        {4, -0.5f, &CEntity::GetOpacity, 0.0f, 0, 0},
        {5, 3, &CEntity::GetScaleX, 3, 0, 1},
        {5, 3, &CEntity::GetScaleY, 3, 0, 1},
        {6, 4, &CEntity::GetScaleX, 4, 0, 1},
        {7, 5, &CEntity::GetScaleY, 5, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.channel) + " key " + std::to_string(c.key));
        Driven d;
        auto& [target, effector] = d;
        // Cleared after the attachment, so the counts cover only what setting the key and going to
        // the start send.
        target.positionChanges = target.scaleChanges = 0;
        effector.SetKey(c.channel, 0.0f, c.key);
        // Writes the value at the start without Play or an update, so no clock step is involved in
        // these results.
        effector.SetToStart();
        EXPECT_EQ((target.*c.read)(), c.expected);
        EXPECT_EQ(target.positionChanges, c.positionChanges);
        EXPECT_EQ(target.scaleChanges, c.scaleChanges);
    }
    // Scale x and scale y leave the other axis alone.
    Driven d;
    auto& [target, effector] = d;
    effector.SetKey(6, 0.0f, 4.0f);
    effector.SetToStart();
    EXPECT_EQ(target.GetScaleY(), 1.0f);
}

TEST_F(EffectorTest, ChannelsOutsideOneToSevenAreIgnoredWithAWarning) {
    Driven d;
    auto& [target, effector] = d;
    // 0 and 8 lie just outside the two ends of the valid range, and -1 covers a negative number.
    for (int channel : {0, 8, -1}) {
        SCOPED_TRACE(channel);
        const std::size_t before = Warnings().size();
        effector.SetKey(channel, 0.5f, 9.0f);
        effector.SetSmoothMode(channel, false);
        EXPECT_FALSE(effector.IsSmoothMode(channel));
        EXPECT_EQ(effector.GetChannel(channel), nullptr);
        const std::vector<std::string> warnings = Warnings();
        // Four calls use the bad channel, but three warnings are expected, with SetKey's first. It
        // is an ASSERT because the next line indexes the list.
        ASSERT_EQ(warnings.size(), before + 3);
        EXPECT_TRUE(Contains(warnings[before], "SetKey on channel " + std::to_string(channel))) << warnings[before];
    }
    // A rejected call must not spill over into a valid channel: none may have received the key,
    // and none may have lost its default smooth mode.
    for (int channel = 1; channel <= CAnimationEffector::kChannelCount; ++channel) {
        EXPECT_TRUE(Keys(effector, channel).empty()) << channel;
        EXPECT_TRUE(effector.IsSmoothMode(channel)) << channel;
    }
    // The ignored key at 0.5 must not have lengthened the play either.
    EXPECT_EQ(effector.GetAnimationTime(), 0.0f);
    effector.Play();
    effector.Update(0.25f);
    EXPECT_EQ(target.GetX(), 0.0f);
    // x would read 0 even if 0 had been written, so the counter is what proves that a channel
    // without keys writes nothing at all.
    EXPECT_EQ(target.positionChanges, 0);
}

TEST_F(EffectorTest, NothingRunsWithoutAParent) {
    CAnimationEffectorEx effector;
    effector.SetKey(1, 0.0f, 0.0f);
    effector.SetKey(1, 1.0f, 100.0f);
    effector.Play();
    effector.PlayAt(0.5f);
    EXPECT_TRUE(effector.IsPaused());
    EXPECT_EQ(effector.GetStartDelay(), 0.5f) << "the delay alone is stored";
    // A step of 1.0 is twice the stored delay, so if it were counted the effector would no longer
    // be waiting.
    effector.Update(1.0f);
    EXPECT_EQ(effector.GetCurrentTime(), 0.0f);
    EXPECT_EQ(effector.GetStartDelay(), 0.5f) << "nor does the delay count down";
    // Attached later, it waits for its whole delay.
    Target target;
    effector.AttachTo(&target);
    // 0.375 is less than the delay of 0.5, so the effector still waits. Had the earlier step of
    // 1.0 been taken off the delay, it would be running by now.
    effector.Update(0.375f);
    EXPECT_TRUE(effector.IsWaitingForStart());
    EXPECT_EQ(effector.GetCurrentTime(), 0.0f);
    // Here the target is declared after the effector and so is destroyed first, the opposite of
    // Driven. The link is cut while both still exist.
    effector.Detach();
}

// Channel 1 in screen mode under a rotated, scaled parent keeps the screen y.
TEST_F(EffectorTest, ScreenPositionKeysUnderATransformedParent) {
    // Declared from the outside in: parent, target, effector. They are destroyed in reverse, so
    // each one goes before the entity it is attached to.
    CEntity parent;
    parent.SetXY(10, 20);
    parent.SetAngle(0.5f);
    parent.SetScale(2.0f);
    Target target;
    target.AttachTo(&parent);
    target.SetXY(3, 4);
    // Taken before the key is applied. Under a rotated parent, a move along the screen's x changes
    // both local coordinates, so an effector that wrote the local x alone would shift this value.
    const float screenY = target.GetScrY();
    CAnimationEffectorEx effector;
    effector.AttachTo(&target);
    effector.SetKeysMode(CAnimationEffector::kScreenPosition);
    effector.SetKey(1, 0.0f, 50.0f);
    effector.SetToStart();
    // The conversion between screen and local coordinates goes through a rotation and rounds,
    // hence a tolerance here where other tests compare exactly.
    EXPECT_NEAR(target.GetScrX(), 50.0f, 1e-3f);
    EXPECT_NEAR(target.GetScrY(), screenY, 1e-3f);
    // Shows that the key was converted: written directly as a local coordinate, x would be exactly
    // 50.
    EXPECT_NE(target.GetX(), 50.0f);
}

TEST_F(EffectorTest, StartDelayCountsDownThenTheClockGetsTheWholeStep) {
    Driven d;
    auto& [target, effector] = d;
    d.Ramp();
    effector.PlayAt(0.5f);
    effector.Update(0.375f);
    EXPECT_TRUE(effector.IsWaitingForStart());
    EXPECT_EQ(effector.GetStartDelay(), 0.125f);
    EXPECT_EQ(effector.GetCurrentTime(), 0.0f);
    effector.Update(0.375f);
    EXPECT_FALSE(effector.IsWaitingForStart());
    // The second step takes the delay from 0.125 to -0.25, and the negative rest stays readable.
    // The clock does not get only the 0.25 left over after the delay; it gets the full 0.375,
    // which puts x at 37.5.
    EXPECT_EQ(effector.GetStartDelay(), -0.25f);
    EXPECT_EQ(effector.GetCurrentTime(), 0.375f);
    EXPECT_EQ(target.GetX(), 37.5f);
}

TEST_F(EffectorTest, LifeWindowShowsARegisteredTargetOnlyInside) {
    CEntity* target = manager->Create<CEntity>();
    // A created entity waits in a queue until an update takes it in. This empty frame puts the
    // target in the render list, so its later removal can be observed.
    manager->Update(0.0f);
    ASSERT_TRUE(target->IsInRenderList());
    CAnimationEffectorEx effector;
    effector.AttachTo(target);
    effector.SetKey(1, 0.0f, 0.0f);
    effector.SetLifeTime(1.0f, 2.0f);
    EXPECT_EQ(effector.GetAnimationTime(), 2.0f);
    // The life window had raised the duration to its own end, 2.0. A longer play lets the clock
    // run beyond the window, so hiding again at 2.5 can be checked.
    effector.SetAnimationTime(3.0f);
    effector.Play();
    // The clock reads 0.5, 1.0, 1.5, 2.0, 2.5 and 3.0. Both ends of the window from 1 to 2 belong
    // to it.
    const bool inside[] = {false, true, true, true, false, false};
    for (std::size_t i = 0; i < std::size(inside); ++i) {
        effector.Update(0.5f);
        SCOPED_TRACE(effector.GetCurrentTime());
        EXPECT_EQ(target->IsVisible(), inside[i]);
        EXPECT_EQ(target->IsInRenderList(), inside[i]);
    }
}

// While an element drives its effector, the window switches the element's own flag; a target
// that is no element keeps to its entity flag.
TEST_F(EffectorTest, ElementDrivenWindowSwitchesTheElementsOwnFlag) {
    struct Case {
        const char* name;
        bool driven;
        bool element;
        bool elementVisible;
        bool entityVisible;
    };
    // One update of 0.5 leaves the clock before the window, so in each row exactly one flag must
    // go off, and which one shows the path taken. The element's own flag is used only when both
    // conditions hold: an element is driving and the target is an element. In the last row the
    // unattached element keeps its flag.
    const Case cases[] = {
        {"element driven by its element", true, true, false, true},
        {"element updated elsewhere", false, true, true, false},
        {"plain entity while an element drives", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ElementDouble element;
        CEntity plain;
        CEntity* target = c.element ? static_cast<CEntity*>(&element) : &plain;
        CAnimationEffectorEx effector;
        effector.AttachTo(target);
        effector.SetLifeTime(1.0f, 2.0f);
        effector.Play();
        // The setter returns the previous state, which is kept for restoring. The flag is shared
        // by all effectors, so a value left behind would change later rows and tests.
        const bool before = SetElementDrivenEffectorUpdate(c.driven);
        effector.Update(0.5f);
        // Restores the flag and at the same time checks that the update left it as set. EXPECT
        // carries on after a failure, so the restoring happens either way.
        EXPECT_EQ(SetElementDrivenEffectorUpdate(before), c.driven);
        EXPECT_EQ(element.elementVisible, c.elementVisible);
        EXPECT_EQ(target->IsVisible(), c.entityVisible);
    }
    EXPECT_FALSE(PelorinEngine::IsElementDrivenEffectorUpdate());
}

TEST_F(EffectorTest, EffectorIsNeverDrawnAndDestroyEffectorsFindsIt) {
    CEntity* target = manager->Create<CEntity>();
    // Created with plain new and never passed to the manager here: its constructor queues it
    // there, and the manager then deletes it.
    auto* effector = new CAutoRegisterAnimationEffector();
    effector->AttachTo(target);
    CEntity* other = manager->Create<CEntity>();
    other->AttachTo(target);
    manager->Update(0.0f);
    // The second child, attached to the same target and taken in by the same update, is in the
    // render list. The effector's absence is therefore due to its kind and not to its parent or to
    // timing.
    EXPECT_FALSE(effector->IsVisible());
    EXPECT_FALSE(effector->IsInRenderList());
    EXPECT_TRUE(other->IsInRenderList());
    target->DestroyEffectors();
    // Destroyed means marked: the object still exists and can be read. It has already left the
    // target's children, while the ordinary child stays.
    EXPECT_TRUE(effector->IsDestroyed());
    EXPECT_EQ(target->GetChildren(), std::vector<CEntity*>{other});
}

TEST_F(EffectorTest, AutoRegisteredEffectorIsDeletedAfterItsEnd) {
    CEntity* target = manager->Create<CEntity>();
    auto* effector = new CAutoRegisterAnimationEffector();
    EXPECT_EQ(manager->GetPendingCount(), 2u) << "queued by its constructor";
    // The manager deletes the effector during the loop, so its raw pointer must not be used to ask
    // whether it still exists. The token expires with the object and can be tested at any time.
    const std::weak_ptr<void> alive = effector->GetLifeToken();
    effector->AttachTo(target);
    effector->SetKey(2, 0.0f, 0.0f);
    effector->SetKey(2, 0.5f, 10.0f);
    effector->SetDestroysOnEnd(true);
    effector->Play();
    manager->Update(0.25f); // adopted after this frame's updates
    std::vector<float> y;
    for (int i = 0; i < 4 && !alive.expired(); ++i) {
        manager->Update(0.25f);
        y.push_back(target->GetY());
    }
    // The four updates run as follows: clock 0.25 gives 5, clock 0.5 gives 10, the third passes
    // the end, writes 10 again and marks the effector destroyed, and the fourth deletes it. Four
    // entries also prove that the token was still valid before the fourth update, so deletion does
    // not happen in the frame of the end itself.
    EXPECT_EQ(y, (std::vector<float>{5, 10, 10, 10}));
    EXPECT_TRUE(alive.expired());
    EXPECT_FALSE(target->HasChilds());
    EXPECT_EQ(manager->GetEntityCount(), 1u);
}

TEST_F(EffectorTest, AttachToByFullName) {
    CEntity* root = manager->Create<CEntity>();
    root->SetName("root");
    CEntity* kid = manager->Create<CEntity>();
    kid->SetName("kid");
    kid->AttachTo(root);
    auto* effector = new CAutoRegisterAnimationEffector();
    manager->Update(0.0f);

    // Tried while the effector has no parent, so a failed search must leave it at null. The last
    // attempt below covers the case where a parent is already set.
    effector->AttachTo(std::string("nowhere"));
    EXPECT_EQ(effector->GetParent(), nullptr);
    // A full name is the chain of names from the topmost parent down, joined by dots. The bare
    // "kid" fails further down because that entity has a parent.
    effector->AttachTo(std::string("root.kid"));
    EXPECT_EQ(effector->GetParent(), kid);
    effector->AttachTo(std::string("kid"));
    EXPECT_EQ(effector->GetParent(), kid) << "an unknown name keeps the parent";
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"Attaching to a NULL object, namenowhere",
                                                    "Attaching to a NULL object, namekid"}));
}

TEST_F(EffectorTest, SplineKeysRunFromStartToEnd) {
    CAnimationEffectorEx effector;
    // The second control point belongs to the end and is passed after it. The values match a cubic
    // Bézier curve with the points weighted in the order start, control1, control2, end.
    const pgeVector start(0, 0), control1(0, 100), end(100, 100), control2(100, 0);
    PelorinEngine::MakePositionKeysBySpline(&effector, start, control1, end, control2, 4, 2.0f, 1.0f);
    // Four steps give five keys, at times 1 + 2 × i / 4. At a quarter of the way, x is 3 × 0.75 ×
    // 0.0625 × 100 + 0.015625 × 100 = 15.625, and y is 3 × 0.5625 × 0.25 × 100 + 0.015625 × 100 =
    // 43.75.
    EXPECT_EQ(Keys(effector, 1), (std::vector<EffectorKey>{{1, 0}, {1.5f, 15.625f}, {2, 50}, {2.5f, 84.375f}, {3, 100}}));
    EXPECT_EQ(Keys(effector, 2), (std::vector<EffectorKey>{{1, 0}, {1.5f, 43.75f}, {2, 50}, {2.5f, 56.25f}, {3, 100}}));
    // The duration follows from the last key: start time 1 plus running time 2.
    EXPECT_EQ(effector.GetAnimationTime(), 3.0f);
    for (int channel = 3; channel <= CAnimationEffector::kChannelCount; ++channel)
        EXPECT_TRUE(Keys(effector, channel).empty());
}

// Fifteen single-precision steps of 1/15 sum to exactly 1: the sixteenth key is the end.
TEST_F(EffectorTest, SplineSixteenthSampleLandsOnTheEnd) {
    CAnimationEffectorEx effector;
    const pgeVector end(640, -20);
    PelorinEngine::MakePositionKeysBySpline(&effector, {1, 2}, {300, 400}, end, {-50, 7}, 15, 0.8f, 1.0f);
    const std::vector<EffectorKey> x = Keys(effector, 1);
    const std::vector<EffectorKey> y = Keys(effector, 2);
    // Fifteen steps need sixteen keys. ASSERT stops the test here if the list is shorter, since
    // front and back must not be called on an empty one.
    ASSERT_EQ(x.size(), 16u);
    ASSERT_EQ(y.size(), 16u);
    EXPECT_EQ(x.front(), (EffectorKey{1.0f, 1.0f}));
    EXPECT_EQ(y.front(), (EffectorKey{1.0f, 2.0f}));
    // 1.0f × 0.8f + 1.0f rounds to 1.8f.
    EXPECT_EQ(x.back(), (EffectorKey{1.8f, end.x}));
    EXPECT_EQ(y.back(), (EffectorKey{1.8f, end.y}));
}

TEST_F(EffectorTest, SplineEdgeCounts) {
    CAnimationEffectorEx single;
    // Zero steps leave the start point alone, as one key at the start time. The end and control
    // points play no part, and no warning is given.
    PelorinEngine::MakePositionKeysBySpline(&single, {3, 4}, {0, 0}, {9, 9}, {0, 0}, 0, 2.0f, 0.5f);
    EXPECT_EQ(Keys(single, 1), (std::vector<EffectorKey>{{0.5f, 3}}));
    EXPECT_EQ(Keys(single, 2), (std::vector<EffectorKey>{{0.5f, 4}}));
    EXPECT_TRUE(Warnings().empty());

    CAnimationEffectorEx capped;
    // This is the largest 32-bit unsigned number. One key more than that would wrap round to zero,
    // so the count has to be capped before one is added. The result is the maximum number of steps
    // plus the start key.
    PelorinEngine::MakePositionKeysBySpline(&capped, {0, 0}, {0, 0}, {1, 1}, {1, 1}, 4294967295u, 1.0f, 0.0f);
    EXPECT_EQ(Keys(capped, 1).size(), PelorinEngine::kMaxSplineSteps + 1);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"MakePositionKeysBySpline: too many steps; capped at 10000"});

    // A null effector is reported and nothing else happens. The warning about the cap is still in
    // the list, so this one is the second, at index 1.
    PelorinEngine::MakePositionKeysBySpline(nullptr, {0, 0}, {0, 0}, {1, 1}, {1, 1}, 4, 1.0f, 0.0f);
    ASSERT_EQ(Warnings().size(), 2u);
    EXPECT_TRUE(Contains(Warnings()[1], "no effector")) << Warnings()[1];
}

} // namespace
