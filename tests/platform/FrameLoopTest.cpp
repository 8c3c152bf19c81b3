// The frame loop on a scripted clock: frame time, stall rule, closing, focus, key filtering.
#include "PgeTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using pgetest::PgeFixture;

// Callbacks are plain functions, so the loop's observations live here.
struct LoopLog {
    // Counted before the script runs, so inside onFrame it already equals the number passed in.
    int frames = 0;
    int renders = 0;
    int exits = 0;
    int focusLost = 0;
    int focusGained = 0;
    // The per-frame vectors gain one entry per call of Frame, so index i belongs to frame i + 1:
    // deltas[4] is the fifth frame.
    std::vector<float> deltas;           // Timer_GetDelta per frame
    std::vector<float> times;            // Timer_GetTime per frame
    std::vector<uint32_t> starts;        // clock reading when the frame function runs
    std::vector<int> sleepsBefore;       // clock sleeps before each frame
    std::vector<std::vector<pgeInputEvent>> events;  // input seen by each frame
    // When empty, Frame keeps returning false and the loop goes on until something else ends it.
    std::function<bool(int)> onFrame;    // frame number from 1; true ends the loop
};

// SetUp replaces the whole object, so no counter or script carries over from the test before.
LoopLog g;
PGE* g_pge = nullptr;
pgetest::ScriptClock* g_clock = nullptr;

// Records the frame first and runs the test's script last. Input pushed by the script in frame n
// therefore shows up in the record of frame n + 1, which is events[n].
bool Frame() {
    ++g.frames;
    g.deltas.push_back(g_pge->Timer_GetDelta());
    g.times.push_back(g_pge->Timer_GetTime());
    g.starts.push_back(g_clock->now);
    g.sleepsBefore.push_back(g_clock->sleeps);
    std::vector<pgeInputEvent> seen;
    pgeInputEvent e{};
    // Drains the queue, so an event is credited to one frame.
    while (g_pge->Input_GetEvent(&e))
        seen.push_back(e);
    g.events.push_back(seen);
    // A loop that misses its end condition would hang the test run; this turns it into a failure
    // and stops it.
    if (g.frames > 20000) {
        ADD_FAILURE() << "frame loop did not end";
        return true;
    }
    return g.onFrame ? g.onFrame(g.frames) : false;
}
bool Render() { ++g.renders; return false; }
// False refuses the close request and the loop carries on; ExitAllow returns true and lets it end.
// Both count the call, so a test can tell whether the loop asked at all.
bool ExitVeto() { ++g.exits; return false; }
bool ExitAllow() { ++g.exits; return true; }
bool FocusLost() { ++g.focusLost; return false; }
bool FocusGained() { ++g.focusGained; return false; }

class FrameLoop : public PgeFixture {
protected:
    // The base set-up comes first because pge_ is used right after it. No exit function is
    // installed here: the closing tests choose one per case, and its absence is a case of its own.
    void SetUp() override {
        PgeFixture::SetUp();
        g = LoopLog{};
        g_pge = pge_;
        g_clock = &clock_;
        pge_->System_SetStateFunc(PGE_FRAMEFUNC, Frame);
        pge_->System_SetStateFunc(PGE_RENDERFUNC, Render);
        pge_->System_SetStateFunc(PGE_FOCUSLOSTFUNC, FocusLost);
        pge_->System_SetStateFunc(PGE_FOCUSGAINFUNC, FocusGained);
    }
    // The pointers are cleared after the base teardown, so a callback running during it would
    // still find them set.
    void TearDown() override {
        PgeFixture::TearDown();
        g_pge = nullptr;
        g_clock = nullptr;
        g.onFrame = nullptr;
    }
};

TEST_F(FrameLoop, TrueOnFirstFrameEndsAfterOneFrameWithoutRender) {
    Initiate();
    // True from the frame function ends the loop before the render function gets its turn, hence
    // one frame and no render.
    g.onFrame = [](int) { return true; };
    EXPECT_TRUE(pge_->System_Start());
    EXPECT_EQ(g.frames, 1);
    EXPECT_EQ(g.renders, 0);
    EXPECT_FALSE(pge_->System_IsActive());
}

TEST_F(FrameLoop, RenderFollowsEveryFrameThatContinues) {
    Initiate();
    g.onFrame = [](int n) {
        // Frame n must find n - 1 renders behind it: frame 1 sees 0, frame 4 sees 3. Frame 4 ends
        // the loop unrendered, so the total stays at 3.
        EXPECT_EQ(g.renders, n - 1);
        return n == 4;
    };
    EXPECT_TRUE(pge_->System_Start());
    EXPECT_EQ(g.frames, 4);
    EXPECT_EQ(g.renders, 3);
}

// Frame time from the Fps state, seen twice: the steady delta on a clock that ticks 1 ms
// per reading, and the delta that replaces a 250 ms stall.
std::string FpsName(int fps) { return fps < 0 ? "FpsMinus" + std::to_string(-fps) : "Fps" + std::to_string(fps); }

// The frame time is in whole milliseconds, rounded down: 1000 / 400 gives 2 and 1000 / 60 gives
// 16. Rates of 1001, 0 and -1 yield no whole millisecond; they run as fast as the clock ticks and
// use 0.01 s after a stall.
struct FpsCase {
    int fps;
    uint32_t frameMs;   // minimum steady delta in ms
    float stallDelta;
};

class FrameLoopFps : public FrameLoop, public ::testing::WithParamInterface<FpsCase> {};

TEST_P(FrameLoopFps, FrameTimeAndStallDelta) {
    const FpsCase c = GetParam();
    pge_->System_SetStateInt(PGE_FPS, c.fps);
    EXPECT_EQ(pge_->System_GetStateInt(PGE_FPS), c.fps);
    Initiate();
    g.onFrame = [](int n) {
        // The jump happens inside frame 4, so it is frame 5, at deltas[4], that measures more than
        // 200 ms and gets the replacement value.
        if (n == 4)
            g_clock->now += 250;
        return n == 5;
    };
    ASSERT_TRUE(pge_->System_Start());
    ASSERT_EQ(g.frames, 5);
    // These are frames 2 to 4, before the jump. deltas[0] is left out because it measures from the
    // start of the loop and not from another frame.
    for (int i : {1, 2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_GE(g.deltas[i], c.frameMs / 1000.0f);
        EXPECT_LE(g.deltas[i], (c.frameMs + 1) / 1000.0f);  // the loop does not overshoot
    }
    // Exact equality holds because the stalled delta is a substituted constant, not a measured
    // time.
    EXPECT_EQ(g.deltas[4], c.stallDelta);
}

INSTANTIATE_TEST_SUITE_P(FrameLoopFps, FrameLoopFps,
                         ::testing::Values(FpsCase{400, 2, 0.002f}, FpsCase{60, 16, 0.016f},
                                           FpsCase{1000, 1, 0.001f}, FpsCase{1001, 1, 0.01f},
                                           FpsCase{0, 1, 0.01f}, FpsCase{-1, 1, 0.01f}),
                         [](const auto& info) { return FpsName(info.param.fps); });

// On a frozen clock each frame's delta is exactly the time its predecessor advanced it.
struct StallCase {
    int fps;
    std::vector<uint32_t> advances;  // by frames 1..n
    std::vector<float> deltas;       // of frames 2..n+1 (frame 1 measures from the start)
};

class FrameLoopStall : public FrameLoop, public ::testing::WithParamInterface<StallCase> {};

TEST_P(FrameLoopStall, DeltaIsElapsedUnlessOverFifthOfASecondAndTimeIsTheirSum) {
    // A static is visible to the lambda without a capture. It is initialised once for the whole
    // run, so each parameter has to be assigned separately.
    static const StallCase* c = nullptr;
    c = &GetParam();
    pge_->System_SetStateInt(PGE_FPS, c->fps);
    Initiate();
    // With no tick per reading, nothing but the script moves the clock, and the deltas can be
    // compared exactly. The advances in the table are therefore at least one frame time long, such
    // as 16 ms at 60 fps; a shorter one would leave the loop waiting on a clock that stands still.
    clock_.step = 0;
    clock_.now += 20;  // a frozen clock must already be past the frame time
    g.onFrame = [](int n) {
        // Frame n + 1 does not advance the clock; it exists to record the delta left by the last
        // advance.
        if (n > static_cast<int>(c->advances.size()))
            return true;
        g_clock->now += c->advances[n - 1];
        return false;
    };
    ASSERT_TRUE(pge_->System_Start());
    ASSERT_EQ(g.deltas.size(), c->advances.size() + 1);
    // Added up as floats in the same order as the frames, so rounding matches the loop's own
    // running total and equality can be exact.
    float sum = 0.0f;
    for (size_t i = 0; i < g.deltas.size(); ++i) {
        sum += g.deltas[i];
        EXPECT_EQ(g.times[i], sum) << "frame " << i + 1;
        // Frame 1 has no expected value, but its delta still counts towards the sum.
        if (i > 0) {
            EXPECT_EQ(g.deltas[i], c->deltas[i - 1]) << "frame " << i + 1;
        }
    }
    // The total stays readable after the loop has ended.
    EXPECT_EQ(pge_->Timer_GetTime(), sum);
}

// 200 and 201 sit on either side of the stall limit: 200 ms is still reported as 0.2, while 201 ms
// becomes the frame time, 0.002 at 400 fps.
INSTANTIATE_TEST_SUITE_P(
    FrameLoopStall, FrameLoopStall,
    ::testing::Values(StallCase{400, {5, 200, 201, 250, 5000, 3}, {0.005f, 0.2f, 0.002f, 0.002f, 0.002f, 0.003f}},
                      StallCase{60, {16, 201}, {0.016f, 0.016f}},
                      StallCase{0, {5, 200, 201, 5000}, {0.005f, 0.2f, 0.01f, 0.01f}},
                      StallCase{-1, {7, 201}, {0.007f, 0.01f}}),
    [](const auto& info) { return FpsName(info.param.fps); });

// Compares clock readings taken inside the frame function instead of the reported deltas, so a
// delta that looks right cannot hide frames that start too close together. At 400 fps the gap is 2
// ms.
TEST_F(FrameLoop, FramesNeverStartLessThanFrameTimeApart) {
    pge_->System_SetStateInt(PGE_FPS, 400);
    Initiate();
    g.onFrame = [](int n) { return n == 50; };
    ASSERT_TRUE(pge_->System_Start());
    for (size_t i = 1; i < g.starts.size(); ++i)
        EXPECT_GE(g.starts[i] - g.starts[i - 1], 2u) << "frame " << i + 1;
}

TEST_F(FrameLoop, MeasuredRateAppearsAfterHalfASecond) {
    pge_->System_SetStateInt(PGE_FPS, 400);
    Initiate();
    static uint32_t first = 0;
    static float early = -1.0f, late = -1.0f;
    g.onFrame = [](int n) {
        if (n == 1)
            first = g_clock->now;
        // Ten frames of 2 to 3 ms take about 30 ms, well inside the first half-second window, so
        // no rate exists yet and 0 is expected.
        if (n == 10)
            early = g_pge->Timer_GetFPS();
        // 1200 ms is long enough for two half-second windows to close before the rate is read.
        if (g_clock->now - first > 1200) {
            late = g_pge->Timer_GetFPS();
            return true;
        }
        return false;
    };
    ASSERT_TRUE(pge_->System_Start());
    EXPECT_EQ(early, 0.0f);
    // Frames at least 2 ms apart on a clock that never stalls: between 250 and 500 per second.
    EXPECT_GT(late, 250.0f);
    EXPECT_LE(late, 500.0f);
}

// How the window is asked to close, with and without an exit function.
enum class CloseBy { Quit, WindowClose, AltF4 };
// None leaves the exit function unset, in which case a close request ends the loop without asking.
enum class Exit { None, Veto, Allow };
struct CloseCase {
    CloseBy by;
    Exit exit;
};

// The enum values index the name arrays, so both must stay in the same order or the tests run
// under wrong names.
std::string CloseName(const ::testing::TestParamInfo<CloseCase>& info) {
    static const char* by[] = {"Quit", "WindowClose", "AltF4"};
    static const char* exit[] = {"NoExitFunc", "ExitVetoes", "ExitAllows"};
    return std::string(by[static_cast<int>(info.param.by)]) + "_" + exit[static_cast<int>(info.param.exit)];
}

class FrameLoopClose : public FrameLoop, public ::testing::WithParamInterface<CloseCase> {
public:
    // Public because the test body calls it through a FrameLoopClose pointer, and C++ refuses a
    // derived class protected access to a non-static member through a base pointer.
    void RequestClose(CloseBy by) {
        switch (by) {
        case CloseBy::Quit: PushQuit(); break;
        case CloseBy::WindowClose: PushWindowEvent(SDL_WINDOWEVENT_CLOSE); break;
        // This request arrives as a key press with the left Alt modifier, so the loop itself has
        // to recognise it as a close.
        case CloseBy::AltF4: PushKeyDown(SDL_SCANCODE_F4, KMOD_LALT); break;
        }
    }
};

TEST_P(FrameLoopClose, VetoKeepsRunningOtherwiseLoopEnds) {
    const CloseCase c = GetParam();
    if (c.exit == Exit::Veto)
        pge_->System_SetStateFunc(PGE_EXITFUNC, ExitVeto);
    if (c.exit == Exit::Allow)
        pge_->System_SetStateFunc(PGE_EXITFUNC, ExitAllow);
    Initiate();
    static FrameLoopClose* self = nullptr;
    static CloseBy by;
    // Each parameter runs on a new fixture object, so the static must be pointed at the current
    // one.
    self = this;
    by = c.by;
    g.onFrame = [](int n) {
        // The second request checks that a veto does not wear off. Without a veto the loop ends on
        // the first one, before frame 3.
        if (n == 2 || n == 4)
            self->RequestClose(by);
        return n == 6;
    };
    EXPECT_TRUE(pge_->System_Start());
    if (c.exit == Exit::Veto) {
        ASSERT_EQ(g.frames, 6);
        EXPECT_EQ(g.exits, 2);  // once per close request
        // A vetoed Alt+F4 is not also a key press.
        EXPECT_TRUE(g.events[2].empty());
        EXPECT_TRUE(g.events[4].empty());
    } else {
        EXPECT_EQ(g.frames, 2);
        // With ExitAllow the function is asked once; with no function the counter has nothing to
        // count.
        EXPECT_EQ(g.exits, c.exit == Exit::Allow ? 1 : 0);
    }
    EXPECT_FALSE(pge_->System_IsActive());
}

INSTANTIATE_TEST_SUITE_P(
    FrameLoopClose, FrameLoopClose,
    ::testing::Values(CloseCase{CloseBy::Quit, Exit::None}, CloseCase{CloseBy::Quit, Exit::Veto},
                      CloseCase{CloseBy::Quit, Exit::Allow}, CloseCase{CloseBy::WindowClose, Exit::None},
                      CloseCase{CloseBy::WindowClose, Exit::Veto}, CloseCase{CloseBy::WindowClose, Exit::Allow},
                      CloseCase{CloseBy::AltF4, Exit::None}, CloseCase{CloseBy::AltF4, Exit::Veto},
                      CloseCase{CloseBy::AltF4, Exit::Allow}),
    CloseName);

TEST_F(FrameLoop, WindowsKeysProduceNoEventOtherKeysDo) {
    struct KeyCase {
        SDL_Scancode code;
        int key;  // 0 = no event
    };
    // F4 without Alt is here to show that the close shortcut does not swallow the plain key.
    static const KeyCase cases[] = {
        {SDL_SCANCODE_LGUI, 0}, {SDL_SCANCODE_RGUI, 0}, {SDL_SCANCODE_A, 'A'}, {SDL_SCANCODE_F4, 115}};
    static FrameLoop* self = nullptr;
    self = this;
    Initiate();
    g.onFrame = [](int n) {
        if (n <= 4)
            self->PushKeyDown(cases[n - 1].code);
        return n == 5;
    };
    ASSERT_TRUE(pge_->System_Start());
    ASSERT_EQ(g.frames, 5);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Case i is pushed in frame i + 1 and read in frame i + 2, whose record has index i + 1.
        const auto& seen = g.events[i + 1];
        if (cases[i].key == 0) {
            EXPECT_TRUE(seen.empty());
        } else {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].type, PGE_INPUT_KEYDOWN);
            EXPECT_EQ(seen[0].key, cases[i].key);
        }
    }
}

// Losing the window (focus or minimise) suspends frames and time; coming back counts the
// gap as one frame time.
struct FocusCase {
    SDL_WindowEventID lose;
    SDL_WindowEventID regain;
};

class FrameLoopFocus : public FrameLoop, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FrameLoopFocus, SuspendedWithoutDontSuspend) {
    static FrameLoopFocus* self = nullptr;
    static bool activeWhileAway = false;
    static FocusCase c;
    self = this;
    c = GetParam();
    activeWhileAway = false;
    pge_->System_SetStateInt(PGE_FPS, 400);
    Initiate();
    // While suspended the loop sleeps instead of running frames, so the sleep hook is the one
    // place from which the script can bring the window back.
    clock_.onSleep = [] {
        // Latched: a single active reading while away is enough to fail the test later.
        activeWhileAway = activeWhileAway || g_pge->System_IsActive();
        if (g_clock->sleeps == 300)
            self->PushWindowEvent(c.regain);
        // Without the quit a loop that missed the return event would sleep forever.
        if (g_clock->sleeps == 5000) {
            ADD_FAILURE() << "focus never came back";
            PgeFixture::PushQuit();
        }
    };
    g.onFrame = [](int n) {
        if (n == 3)
            self->PushWindowEvent(c.lose);
        return n == 5;
    };
    ASSERT_TRUE(pge_->System_Start());
    ASSERT_EQ(g.frames, 5);
    EXPECT_FALSE(activeWhileAway);
    EXPECT_EQ(g.focusLost, 1);
    EXPECT_EQ(g.focusGained, 1);
    // Frame 3 is the one that pushes the loss, so no sleep may have happened by then.
    EXPECT_EQ(g.sleepsBefore[2], 0);
    EXPECT_GE(g.sleepsBefore[3], 300);  // no frame ran while away
    // However long the absence lasted, frame 4 sees one frame time, 2 ms at 400 fps, and the total
    // time grows by the same amount.
    EXPECT_EQ(g.deltas[3], 0.002f);
    EXPECT_EQ(g.times[3], g.times[2] + 0.002f);
}

INSTANTIATE_TEST_SUITE_P(FrameLoopFocus, FrameLoopFocus,
                         ::testing::Values(FocusCase{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                                           FocusCase{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}),
                         [](const auto& info) {
                             return std::string(info.param.lose == SDL_WINDOWEVENT_MINIMIZED ? "Minimized" : "FocusLost");
                         });

TEST_F(FrameLoop, DontSuspendKeepsFramesRunningWhileInactive) {
    static FrameLoop* self = nullptr;
    static std::vector<bool> active;
    self = this;
    active.clear();
    pge_->System_SetStateInt(PGE_FPS, 400);
    pge_->System_SetStateBool(PGE_DONTSUSPEND, true);
    Initiate();
    g.onFrame = [](int n) {
        // The loss pushed in frame 2 is handled before frame 3, so the list turns false at its
        // third entry while frames keep coming.
        active.push_back(g_pge->System_IsActive());
        if (n == 2)
            self->PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        return n == 6;
    };
    ASSERT_TRUE(pge_->System_Start());
    EXPECT_EQ(g.frames, 6);
    EXPECT_EQ(active, (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_EQ(g.focusLost, 1);
    // Sleeping belongs to the suspended state, so a count of zero shows that the loop never
    // entered it.
    EXPECT_EQ(clock_.sleeps, 0);
}

TEST_F(FrameLoop, NestedStartLeavesOuterLoopActive) {
    static bool activeAfterInner = false;
    static bool innerResult = false;
    Initiate();
    g.onFrame = [](int n) {
        if (n == 1) {
            innerResult = g_pge->System_Start();  // runs frames 2 and 3
            activeAfterInner = g_pge->System_IsActive();
            return false;
        }
        // Frame 3 ends the inner loop. Frame 1 then returns false, so the outer loop continues
        // with frames 4 and 5; both loops share one frame counter.
        return n == 3 || n == 5;
    };
    ASSERT_TRUE(pge_->System_Start());
    EXPECT_TRUE(innerResult);
    EXPECT_TRUE(activeAfterInner);
    EXPECT_EQ(g.frames, 5);
    EXPECT_FALSE(pge_->System_IsActive());
}

// A long frame makes the governor stretch the following short ones; switching it off
// drops the extra wait at once.
TEST_F(FrameLoop, GovernorStretchesFramesUntilSwitchedOff) {
    pge_->System_SetStateInt(PGE_FPS, 400);
    pge_->System_SetStateBool(PGE_FRAMEGOVERNOR, true);
    Initiate();
    g.onFrame = [](int n) {
        // Starting from zero, a 400 ms frame moves the governor's average to 0.05 × 400 = 20 ms,
        // which against a 2 ms frame time means about 18 ms of extra wait. The lower bound of 15
        // leaves some slack.
        if (n == 1)
            g_clock->now += 400;
        // Switched off inside frame 4, so the gap from frame 4 to frame 5 must already be short
        // again.
        if (n == 4)
            g_pge->System_SetStateBool(PGE_FRAMEGOVERNOR, false);
        return n == 6;
    };
    ASSERT_TRUE(pge_->System_Start());
    ASSERT_EQ(g.frames, 6);
    EXPECT_GE(g.starts[2] - g.starts[1], 15u);
    EXPECT_GE(g.starts[3] - g.starts[2], 15u);
    EXPECT_LE(g.starts[4] - g.starts[3], 4u);
}

} // namespace
