/*
 * Checks how a screen mode is picked from a monitor's EDID, its mode list and the current desktop
 * size. A fake display is installed for the length of a test, and the test fills in its fields
 * just before calling the functions under test. The EDID is the first source of the aspect ratio,
 * the largest listed mode stands in when the EDID cannot be used, and that ratio then decides
 * which mode fits best. Where a call may leave its outputs alone they are preset to -1, so an
 * untouched output can be told from a written zero.
 */
#include "foundation/DisplayModes.h"
#include "support/FakeDisplay.h"

#include "host/window/DisplaySource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using namespace PelorinEngine;

namespace {

using testsupport::Edid;
using testsupport::FakeDisplay;
using testsupport::Modes;
using testsupport::Size;

class DisplayModesTest : public ::testing::Test {
protected:
    void SetUp() override {
        display.desktop = {};  // unknown unless a test sets it
        host::SetDisplay(&display);
    }
    // The fake is a member and dies with the fixture, so the host must let go of its address
    // before that.
    void TearDown() override { host::SetDisplay(nullptr); }

    // Registered by address: a test may change its fields after SetUp, even between two calls, and
    // the next call sees the new values.
    FakeDisplay display;
};

TEST_F(DisplayModesTest, NativeResolutionComesFromFirstDetailedTiming) {
    // The size is spelled out byte by byte here to check the split fields. The low eight bits and
    // the upper four sit in different bytes: 0x80 with the high nibble of 0x70 gives 0x780 = 1920,
    // and 0xB0 with the high nibble of 0x40 gives 0x4B0 = 1200.
    std::vector<uint8_t> edid = Edid(0, 0);
    edid[56] = 0x80;
    edid[58] = 0x70;
    edid[59] = 0xB0;
    edid[61] = 0x40;
    display.edid = edid;
    // The EDID wins over a larger mode list.
    display.modes = Modes({{2560, 1440}});

    int width = 0, height = 0;
    ASSERT_TRUE(GetMonitorNativeResolution(width, height));
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1200);
    EXPECT_FLOAT_EQ(GetDesktopAspectRatio(), 1.6f);
}

TEST_F(DisplayModesTest, UnusableEdidIsRejected) {
    struct Case {
        const char* name;
        std::vector<uint8_t> edid;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    std::vector<uint8_t> shortBlock = Edid(1920, 1080);
    // One byte less than the 128 of an EDID base block.
    shortBlock.resize(127);
    cases.push_back({"short", shortBlock});
    std::vector<uint8_t> noHeader = Edid(1920, 1080);
    noHeader[0] = 0xFF;
    cases.push_back({"no header", noHeader});
    std::vector<uint8_t> noClock = Edid(1920, 1080);
    // A zero pixel clock means that the descriptor holds no timing, so the size beside it must not
    // be used even though it looks valid.
    noClock[54] = noClock[55] = 0;
    cases.push_back({"no pixel clock", noClock});
    cases.push_back({"zero width", Edid(0, 1080)});
    cases.push_back({"zero height", Edid(1920, 0)});

    // The fallback for the ratio: 1280 / 1024 = 1.25. It differs from the 16:9 of the broken
    // blocks, so a size taken from one of them would show.
    display.modes = Modes({{1280, 1024}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display.edid = c.edid;
        int width = -1, height = -1;
        EXPECT_FALSE(GetMonitorNativeResolution(width, height));
        EXPECT_EQ(width, -1);
        EXPECT_EQ(height, -1);
        EXPECT_FLOAT_EQ(GetDesktopAspectRatio(), 1.25f);
    }
}

// The height as listed decides: 768x1366 beats 1600x900, which has more pixels and the longer
// side, because 1366 is more than 900 and 1024. The winner is then turned to 1366x768. The 0x2000
// entry is taller still but has no width, so it does not count.
TEST_F(DisplayModesTest, LargestModeIsKeptInLandscapeForm) {
    display.modes = Modes({{1280, 1024}, {1600, 900}, {768, 1366}, {0, 2000}});
    int width = -1, height = -1;
    GetLargestDisplayMode(width, height);
    EXPECT_EQ(width, 1366);
    EXPECT_EQ(height, 768);
    EXPECT_FLOAT_EQ(GetDesktopAspectRatio(), 1366.0f / 768.0f);

    // Without modes the outputs are written as zero, unlike those of GetMonitorNativeResolution on
    // failure, and a ratio of 0 stands for unknown.
    display.modes.clear();
    GetLargestDisplayMode(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(GetDesktopAspectRatio(), 0.0f);
}

TEST_F(DisplayModesTest, ModeAvailabilityNeedsExactSize) {
    display.modes = Modes({{0, 0}, {1024, 768}, {1366, 768}});
    // The pixel format plays no part in the match, so this mode is still found by its size.
    display.modes[1].format = host::PixelFormat::R5G6B5;
    EXPECT_TRUE(IsDisplayModeAvailable(1024, 768));
    EXPECT_TRUE(IsDisplayModeAvailable(1366, 768));
    // Neither a swapped size nor a matching height alone is enough, and 0x0 is refused although
    // the list holds it.
    EXPECT_FALSE(IsDisplayModeAvailable(768, 1024));
    EXPECT_FALSE(IsDisplayModeAvailable(1280, 768));
    EXPECT_FALSE(IsDisplayModeAvailable(0, 0));
}

// The nearest aspect is sought first. With a 16:9 monitor and target 1024x768, 1280x720 and
// 1920x1080 tie, and 720 is nearer to 768 than 1080 is. A wide result then gives way to the
// desktop size if the desktop is wide too; a 5:4 result on a wide desktop stays. In the case "no
// mode nearer than none" the sole mode has ratio 3.0, which is 1.75 away from 1.25, further than
// 1.25 is from zero, so nothing is chosen.
TEST_F(DisplayModesTest, ChooseDisplayModeFitsAspectThenTieThenDesktop) {
    struct Case {
        const char* name;
        Size native;  // 0x0: no EDID
        Size desktop;
        std::vector<host::DisplayMode> modes;
        Size target;
        Size expected; // -1x-1: outputs untouched
    };
    const std::vector<Case> cases = {
        {"height nearest the target breaks the tie, wide desktop replaces it",
         {1920, 1080}, {1920, 1080}, Modes({{1280, 720}, {1366, 768}, {1920, 1080}}),
         {1024, 768}, {1920, 1080}},
        {"height nearest the target breaks the tie, narrow desktop keeps it",
         {1920, 1080}, {1024, 768}, Modes({{1280, 720}, {1366, 768}, {1920, 1080}}),
         {1024, 768}, {1280, 720}},
        {"wide mode on a narrow desktop stays", {1920, 1080}, {1024, 768},
         Modes({{1366, 768}}), {1024, 768}, {1366, 768}},
        {"wide mode on a wide desktop becomes the desktop", {1920, 1080}, {1920, 1080},
         Modes({{1366, 768}}), {1024, 768}, {1920, 1080}},
        {"target at least as wide: the widest mode wins, even past the target",
         {1280, 1024}, {1920, 1080}, Modes({{1280, 1024}, {2560, 2048}, {640, 512}}),
         {1366, 768}, {2560, 2048}},
        {"portrait desktop inverts the aspect", {1920, 1080}, {1080, 1920},
         Modes({{1920, 1080}, {1080, 1920}}), {1024, 768}, {1080, 1920}},
        {"aspect from the largest mode without EDID", {0, 0}, {1024, 768},
         Modes({{800, 600}, {1600, 900}, {1280, 720}}), {1024, 768}, {1280, 720}},
        {"no modes", {1920, 1080}, {1920, 1080}, {}, {1024, 768}, {-1, -1}},
        {"no aspect known", {0, 0}, {1920, 1080}, {}, {1024, 768}, {-1, -1}},
        {"no mode nearer than none", {1280, 1024}, {1280, 1024}, Modes({{3000, 1000}}),
         {1024, 768}, {-1, -1}},
        {"zero-sized modes are ignored", {1920, 1080}, {1024, 768},
         Modes({{0, 768}, {1024, 0}}), {1024, 768}, {-1, -1}},
        {"unknown desktop keeps the mode", {1920, 1080}, {0, 0}, Modes({{1280, 720}}),
         {1024, 768}, {1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty EDID forces the ratio to come from the mode list, or to stay unknown when that
        // is empty too.
        display.edid = c.native.width ? Edid(c.native.width, c.native.height)
                                      : std::vector<uint8_t>{};
        display.desktop = {c.desktop.width, c.desktop.height, host::PixelFormat::X8R8G8B8};
        display.modes = c.modes;
        float width = -1.0f, height = -1.0f;
        ChooseDisplayMode(static_cast<float>(c.target.width),
                          static_cast<float>(c.target.height), width, height);
        EXPECT_EQ(width, static_cast<float>(c.expected.width));
        EXPECT_EQ(height, static_cast<float>(c.expected.height));
    }
}

// The comparison is strict, so of two equal modes the one met first stays. 1366x768 hits the
// target height exactly yet loses to 1280x720, since its ratio of about 1.7786 is slightly off
// 16:9. On equal ratios the tie value depends on the target: height distance if the target is
// narrower than the monitor, plain width otherwise.
TEST_F(DisplayModesTest, BetterModeComparesDistanceThenTieValue) {
    const DisplayModeTarget narrowTarget{16.0f / 9.0f, 1024.0f, 768.0f};
    const DisplayModeTarget wideTarget{1.25f, 1366.0f, 768.0f};
    struct Case {
        const char* name;
        DisplayModeTarget target;
        Size best;
        Size candidate;
        bool better;
    };
    const std::vector<Case> cases = {
        {"nearer aspect wins over height", narrowTarget, {1280, 720}, {1366, 768}, false},
        {"nearer aspect wins", narrowTarget, {1024, 768}, {1280, 720}, true},
        {"equal mode keeps the earlier", narrowTarget, {1280, 720}, {1280, 720}, false},
        {"tie: height nearer the target", narrowTarget, {1920, 1080}, {1280, 720}, true},
        {"tie: height further from the target", narrowTarget, {1280, 720}, {1920, 1080}, false},
        {"tie: wider mode", wideTarget, {1280, 1024}, {2560, 2048}, true},
        {"tie: narrower mode", wideTarget, {1280, 1024}, {640, 512}, false},
        {"any fitting mode beats none", narrowTarget, {0, 0}, {1024, 768}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsBetterDisplayMode(c.target, c.best.width, c.best.height,
                                      c.candidate.width, c.candidate.height),
                  c.better);
    }
}

} // namespace
