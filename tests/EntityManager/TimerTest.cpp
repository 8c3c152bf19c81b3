#include "EntityManager/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using PelorinEngine::Action;
using PelorinEngine::IAction;
using PelorinEngine::Timer;

namespace {

// One-shot actions as the engine creates them: no repeat, interval 0, duration -1.
std::shared_ptr<Action> AddOnce(Timer& timer, float delay, std::function<void()> f) {
    return timer.AddAction(delay, false, 0.0f, -1.0f, std::move(f));
}

// Per update: the delay left afterwards, the calls so far, whether the action is still held.
struct Tick {
    float delayAfter;
    int callsAfter;
    bool present;
};

struct Timeline {
    const char* name;
    float delay;
    float dt;
    std::vector<Tick> ticks;
};

TEST(TimerTest, OneShotActionRunsOnceAfterItsDelayAndLeavesOneUpdateLater) {
    const Timeline timelines[] = {
        {"dt 0.125", 0.5f, 0.125f,
         {{0.375f, 0, true}, {0.25f, 0, true}, {0.125f, 0, true}, {0.0f, 0, true}, {0.0f, 1, true}, {0.0f, 1, false}}},
        // In floats, five steps of 0.1 leave 2^-26 of a 0.5 delay: one more countdown step
        // before the update that begins at or below 0.
        {"dt 0.1", 0.5f, 0.1f,
         {{0x1.99999ap-2f, 0, true},
          {0x1.333334p-2f, 0, true},
          {0x1.99999cp-3f, 0, true},
          {0x1.99999ep-4f, 0, true},
          {0x1p-26f, 0, true},
          {-0x1.999996p-4f, 0, true},
          {-0x1.999996p-4f, 1, true},
          {-0x1.999996p-4f, 1, false}}},
        {"no delay", 0.0f, 0.125f, {{0.0f, 1, true}, {0.0f, 1, false}, {0.0f, 1, false}}},
        {"overdue", -1.0f, 0.125f, {{-1.0f, 1, true}, {-1.0f, 1, false}}},
    };
    for (const Timeline& t : timelines) {
        SCOPED_TRACE(t.name);
        Timer timer;
        int calls = 0;
        const std::shared_ptr<Action> action = AddOnce(timer, t.delay, [&] { ++calls; });
        EXPECT_EQ(action->GetDuration(), 0.0f);
        for (std::size_t i = 0; i < t.ticks.size(); ++i) {
            SCOPED_TRACE("update " + std::to_string(i + 1));
            timer.Update(t.dt);
            EXPECT_EQ(action->GetDelay(), t.ticks[i].delayAfter);
            EXPECT_EQ(calls, t.ticks[i].callsAfter);
            EXPECT_EQ(timer.Contains(action.get()), t.ticks[i].present);
            EXPECT_EQ(timer.GetActionCount(), t.ticks[i].present ? 1u : 0u);
        }
    }
}

// One character per update at dt 0.125: 'x' the function ran, '.' it did not.
struct DurationCase {
    float duration;
    float storedDuration;
    const char* runs;
    std::size_t leftAfter; // actions still in the timer at the end
};

TEST(TimerTest, DurationDecidesHowLongARunLasts) {
    const DurationCase cases[] = {
        {-1.0f, 0.0f, "x...", 0},
        {0.0f, 0.0f, "x...", 0},
        {0.25f, 0.25f, "xxx...", 0},
        {0.2f, 0.2f, "xx...", 0},
        {-8.0f, -8.0f, "xxxxxxxx", 1},
        {-2.0f, -2.0f, "....", 0},
        {-0.5f, -0.5f, "....", 0},
    };
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(c.duration);
        Timer timer;
        std::string runs;
        bool ran = false;
        const auto action = timer.AddAction(0.0f, false, 0.0f, c.duration, [&] { ran = true; });
        EXPECT_EQ(action->GetDuration(), c.storedDuration);
        for (std::size_t i = 0; c.runs[i] != '\0'; ++i) {
            ran = false;
            timer.Update(0.125f);
            runs += ran ? 'x' : '.';
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(timer.GetActionCount(), c.leftAfter);
    }
}

// A never-running action finishes in its first tick after the delay.
TEST(TimerTest, NegativeDurationFinishesWithoutRunning) {
    Timer timer;
    int calls = 0;
    const auto action = timer.AddAction(0.25f, false, 0.0f, -3.0f, [&] { ++calls; });
    timer.Update(0.125f);
    timer.Update(0.125f);
    EXPECT_TRUE(timer.Contains(action.get()));
    timer.Update(0.125f);
    EXPECT_FALSE(timer.Contains(action.get()));
    EXPECT_EQ(calls, 0);
}

struct RepeatCase {
    const char* name;
    float interval;
    float duration;
    const char* runs;
};

TEST(TimerTest, RepeatingActionRunsAgainAfterEachIntervalOvershoot) {
    const RepeatCase cases[] = {
        // 0.3125 counts down 0.1875, 0.0625, -0.0625; the overshoot update re-arms, the next runs.
        {"one tick", 0.3125f, -1.0f, "x....x....x....x"},
        // The first run lasts the duration; later runs are re-armed to one tick.
        {"duration 0.25", 0.3125f, 0.25f, "xxx....x....x"},
        {"unlimited", 0.3125f, -8.0f, "xxxxxxxxxx"},
        // A countdown that lands exactly on 0 only re-arms the interval: no run follows.
        {"exact interval", 0.25f, -1.0f, "x..........."},
        {"no interval", 0.0f, -1.0f, "x..........."},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        Timer timer;
        std::string runs;
        bool ran = false;
        const auto action = timer.AddAction(0.0f, true, c.interval, c.duration, [&] { ran = true; });
        for (std::size_t i = 0; c.runs[i] != '\0'; ++i) {
            ran = false;
            timer.Update(0.125f);
            runs += ran ? 'x' : '.';
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(timer.Contains(action.get()));
        EXPECT_EQ(action->GetInitialInterval(), c.interval);
    }
}

TEST(TimerTest, OvershootBecomesADelayThatIsAlreadyDue) {
    Timer timer;
    const auto action = timer.AddAction(0.0f, true, 0.3125f, -1.0f, [] {});
    for (int i = 0; i < 4; ++i)
        timer.Update(0.125f);
    EXPECT_EQ(action->GetInterval(), -0.0625f);
    EXPECT_EQ(action->GetDuration(), -0.125f);
    timer.Update(0.125f);
    EXPECT_EQ(action->GetDelay(), -0.0625f);
    EXPECT_EQ(action->GetInterval(), 0.3125f);
    EXPECT_EQ(action->GetDuration(), 0.0f);
}

TEST(TimerTest, ActionsRunInOrderOfAddition) {
    Timer timer;
    std::string order;
    AddOnce(timer, 0.125f, [&] { order += 'a'; });
    AddOnce(timer, 0.0f, [&] { order += 'b'; });
    AddOnce(timer, 0.125f, [&] { order += 'c'; });
    AddOnce(timer, 0.0f, [&] { order += 'd'; });
    timer.Update(0.125f);
    timer.Update(0.125f);
    EXPECT_EQ(order, "bdac");
}

TEST(TimerTest, ActionAddedInsideAFunctionWaitsForTheNextUpdate) {
    Timer timer;
    std::string log;
    AddOnce(timer, 0.0f, [&] {
        log += 'a';
        AddOnce(timer, 0.0f, [&] { log += 'b'; });
    });
    timer.Update(0.125f);
    EXPECT_EQ(log, "a");
    EXPECT_EQ(timer.GetActionCount(), 2u);
    timer.Update(0.125f);
    EXPECT_EQ(log, "ab");
    timer.Update(0.125f);
    EXPECT_EQ(timer.GetActionCount(), 0u);
}

// Removed actions keep this update's tick; an action may remove itself while it runs.
TEST(TimerTest, ActionRemovedInsideAFunctionIsStillTickedInThatPass) {
    Timer timer;
    std::string log;
    std::shared_ptr<Action> later;
    std::weak_ptr<Action> self;
    auto first = AddOnce(timer, 0.0f, [&] {
        log += 'a';
        later->Finish();
        self.lock()->Finish();
    });
    self = first;
    first.reset();
    later = AddOnce(timer, 0.0f, [&] { log += 'b'; });
    AddOnce(timer, 0.125f, [&] { log += 'c'; });

    timer.Update(0.125f);
    EXPECT_EQ(log, "ab");
    EXPECT_TRUE(self.expired());
    EXPECT_FALSE(timer.Contains(later.get()));
    EXPECT_EQ(timer.GetActionCount(), 1u);
    timer.Update(0.125f);
    timer.Update(0.125f);
    EXPECT_EQ(log, "abc");
    EXPECT_EQ(timer.GetActionCount(), 0u);
}

TEST(TimerTest, ClearInsideAFunctionRemovesAllButLetsTheRestOfThePassTick) {
    Timer timer;
    std::string log;
    AddOnce(timer, 0.0f, [&] { log += 'a'; });
    AddOnce(timer, 0.0f, [&] {
        log += 'b';
        timer.Clear();
        AddOnce(timer, 0.0f, [&] { log += 'n'; });
    });
    AddOnce(timer, 0.0f, [&] { log += 'c'; });
    const auto waiting = AddOnce(timer, 0.25f, [&] { log += 'w'; });
    const auto forever = timer.AddAction(0.0f, false, 0.0f, -8.0f, [&] { log += 'f'; });

    timer.Update(0.125f);
    // c and f still tick in this pass; the action added after Clear waits.
    EXPECT_EQ(log, "abcf");
    EXPECT_EQ(timer.GetActionCount(), 1u);
    EXPECT_FALSE(waiting->HasCompletion());
    EXPECT_FALSE(forever->HasCompletion());
    for (int i = 0; i < 4; ++i)
        timer.Update(0.125f);
    EXPECT_EQ(log, "abcfn");
    EXPECT_EQ(timer.GetActionCount(), 0u);
}

TEST(TimerTest, ClearRemovesEveryActionWithoutRunningIt) {
    Timer timer;
    int calls = 0;
    const auto kept = AddOnce(timer, 0.0f, [&] { ++calls; });
    timer.AddAction(0.0f, true, 0.3125f, -8.0f, [&] { ++calls; });
    AddOnce(timer, 1.0f, [&] { ++calls; });
    timer.Clear();
    EXPECT_EQ(timer.GetActionCount(), 0u);
    timer.Update(0.125f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(kept->HasCompletion());
    kept->Finish(); // finishing twice does nothing
    EXPECT_EQ(timer.GetActionCount(), 0u);
}

// The list is the last owner: Finish erases it and must not touch the action afterwards.
// (A weak pointer would keep the memory and hide a late write from the sanitizer.)
TEST(TimerTest, FinishingAnActionOnlyTheTimerOwnsDeletesIt) {
    Timer timer;
    const auto token = std::make_shared<int>(0);
    IAction* raw = AddOnce(timer, 0.0f, [token] {}).get();
    ASSERT_EQ(token.use_count(), 2);
    raw->Finish();
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(timer.GetActionCount(), 0u);
}

TEST(TimerTest, ActionsKeptByCallersOutliveTheirTimer) {
    int calls = 0;
    std::shared_ptr<Action> kept;
    {
        Timer timer;
        kept = AddOnce(timer, 0.5f, [&] { ++calls; });
    }
    EXPECT_FALSE(kept->HasCompletion());
    kept->Finish();
    EXPECT_EQ(calls, 0);
}

// An owner (a screen) may be destroyed by its own timer's action.
TEST(TimerTest, TimerDestroyedInsideAFunctionEndsThePassSafely) {
    auto timer = std::make_unique<Timer>();
    std::string log;
    AddOnce(*timer, 0.0f, [&] {
        log += 'a';
        timer.reset();
    });
    AddOnce(*timer, 0.0f, [&] { log += 'b'; });
    timer->Update(0.125f);
    EXPECT_EQ(log, "ab");
    EXPECT_FALSE(timer);
}

TEST(TimerTest, ResetRestoresTheInitialInterval) {
    Timer timer;
    const auto action = timer.AddAction(0.0f, true, 0.5f, -2.0f, [] {});
    timer.Update(0.125f);
    timer.Update(0.125f);
    EXPECT_EQ(action->GetInterval(), 0.25f);
    action->Reset();
    EXPECT_EQ(action->GetInterval(), 0.5f);
    EXPECT_EQ(action->GetInitialInterval(), 0.5f);
}

} // namespace
