// Where the frame is shown in a window of another size, and pointer positions through it.
#include "host/gpu/PresentArea.h"

#include <gtest/gtest.h>

namespace {

using host::PresentArea;

TEST(PresentArea, FitsWithOneScaleCentredWithBars) {
    struct Case {
        int windowWidth, windowHeight;
        int x, y, width, height;
    };
    // A 1024×768 back buffer.
    const Case cases[] = {
        {1024, 768, 0, 0, 1024, 768},    // its own size: pixel for pixel
        {1200, 900, 0, 0, 1200, 900},    // the same shape: fills the window
        {1920, 1080, 240, 0, 1440, 1080},  // wider: bars left and right
        {1024, 1000, 0, 116, 1024, 768},   // taller: bars above and below
        {1366, 768, 171, 0, 1024, 768},    // as high: pixel for pixel, centred
        {512, 384, 0, 0, 512, 384},        // smaller: shrunk
        {101, 77, 0, 0, 101, 76},          // the shorter side rounded
        {0, 768, 0, 0, 1024, 768},         // no window size (minimised): as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));
        const PresentArea area = PresentArea::Fit(1024, 768, c.windowWidth, c.windowHeight);
        EXPECT_EQ(area.x, c.x);
        EXPECT_EQ(area.y, c.y);
        EXPECT_EQ(area.width, c.width);
        EXPECT_EQ(area.height, c.height);
        EXPECT_EQ(area.Scaled(), c.width != 1024);
    }
}

TEST(PresentArea, WindowPixelsToBackBufferPixelsAndBack) {
    struct Case {
        float wx, wy, bx, by;
    };
    const PresentArea area = PresentArea::Fit(1024, 768, 1920, 1080);  // scale 1.40625, x 240
    const Case cases[] = {
        {240, 0, 0, 0}, {960, 540, 512, 384}, {1680, 1080, 1024, 768}, {0, 540, -170.6667f, 384},
        {1919, 1079, 1193.9556f, 767.2889f},
    };
    for (const Case& c : cases) {
        float x = c.wx, y = c.wy;
        area.WindowToBack(x, y);
        EXPECT_NEAR(x, c.bx, 1e-3f) << c.wx;
        EXPECT_NEAR(y, c.by, 1e-3f) << c.wy;
        area.BackToWindow(x, y);
        EXPECT_NEAR(x, c.wx, 1e-3f);
        EXPECT_NEAR(y, c.wy, 1e-3f);
    }
    // Pixel for pixel, positions are kept exactly.
    const PresentArea same = PresentArea::Fit(1024, 768, 1024, 768);
    float x = 1023, y = -5;
    same.WindowToBack(x, y);
    EXPECT_EQ(x, 1023.0f);
    EXPECT_EQ(y, -5.0f);
}

} // namespace
