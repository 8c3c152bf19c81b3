// The frame-rate governor's smoothing and extra wait.
#include "platform/FrameRateGovernor.h"

#include <gtest/gtest.h>

namespace {

// From s = 0, one frame of 400 ms lands exactly on s = 20 (0.05 × 400).
void StartAtTwenty(FrameRateGovernor& governor) {
    governor.Reset();
    EXPECT_EQ(governor.Update(400, 2), 18u);
    ASSERT_EQ(governor.Smoothed(), 20.0f);
}

TEST(Governor, OneStepFromTwenty) {
    struct Case {
        uint32_t m, f;
        float s;
        uint32_t extra;
    };
    const Case cases[] = {
        {30, 2, 24.0f, 22},     // slower than 1.1 s above 15: gain 0.4; 24 ms → 24
        {18, 2, 19.998f, 17},   // a little faster: gain 0.001; 19 ms → 19
        {10, 2, 19.5f, 17},     // much faster: gain 0.05
        {22, 2, 20.1f, 18},     // not above 1.1 s: gain 0.05
        {20, 30, 20.0f, 0},     // the wait does not exceed the frame time
    };
    FrameRateGovernor governor;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "m=" << c.m << " f=" << c.f);
        StartAtTwenty(governor);
        EXPECT_EQ(governor.Update(c.m, c.f), c.extra);
        EXPECT_EQ(governor.Smoothed(), c.s);
    }
}

TEST(Governor, SmallAndHugeAverages) {
    FrameRateGovernor governor;
    EXPECT_EQ(governor.Smoothed(), 0.0f);
    EXPECT_EQ(governor.Update(10, 2), 0u);  // s = 0.5 truncates to 0
    EXPECT_EQ(governor.Smoothed(), 0.5f);

    governor.Reset();
    EXPECT_EQ(governor.Update(0, 2), 0u);  // s stays 0
    EXPECT_EQ(governor.Smoothed(), 0.0f);

    governor.Reset();
    EXPECT_EQ(governor.Update(30000, 2), 0u);  // s = 1500: above a second, no extra wait
    EXPECT_EQ(governor.Smoothed(), 1500.0f);
}

} // namespace
