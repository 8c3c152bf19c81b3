// The frame timer on its own: the rate measured over half-second windows, on a clock that
// may wrap round.
#include "platform/FrameTimer.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTimer, RateIsFramesOverTheWindowThatTheyClosed) {
    struct Case {
        uint32_t start;
        uint32_t interval;  // between frame starts, ms
        int closingFrame;   // the first frame at least 500 ms after the start
        float fps;
    };
    const Case cases[] = {
        {1000, 100, 5, 10.0f},
        {1000, 120, 5, 5000.0f / 600.0f},
        {1000, 501, 1, 1000.0f / 501.0f},
        {0xFFFFFF00u, 100, 5, 10.0f},  // the clock wraps inside the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        FrameTimer timer;
        timer.Reset(c.start);
        uint32_t now = c.start;
        for (int frame = 1; frame <= c.closingFrame; ++frame) {
            now += c.interval;
            EXPECT_EQ(timer.Measure(now), c.interval);
            EXPECT_EQ(timer.StartFrame(now), frame == c.closingFrame) << "frame " << frame;
        }
        EXPECT_EQ(timer.Fps(), c.fps);
        // The next window starts at the frame that closed this one, and the rate holds until it ends.
        now += 499;
        timer.Measure(now);
        EXPECT_FALSE(timer.StartFrame(now));
        EXPECT_EQ(timer.Fps(), c.fps);
        timer.Reset(now);
        EXPECT_EQ(timer.Fps(), 0.0f);
        EXPECT_EQ(timer.Time(), 0.0f);
    }
}

} // namespace
