// Choosing a full-screen mode from the display's list, alone and through System_Initiate.
#include "PgeTestSupport.h"

#include "platform/ModeSearch.h"

#include <string>
#include <vector>

namespace {

using host::DisplayMode;
using host::PixelFormat;
using pgetest::LogCapture;
using pgetest::TempDir;

// Checks how a full-screen mode is picked from a list: first by calling SearchDisplayMode,
// FormatRank and FormatDepth directly, then through an engine whose display is given a list of its
// own. The engine tests fill display_.modes and any alternative size before Initiate(), then
// compare the error text, the log and Gfx_IsModeAvailable. The list below serves both kinds of
// test: 1024x768 in one 16-bit and two 32-bit formats, 800x600 in a single 32-bit format.
const std::vector<DisplayMode> kModes = {
    {1024, 768, PixelFormat::R5G6B5},
    {1024, 768, PixelFormat::X8R8G8B8},
    {1024, 768, PixelFormat::A8R8G8B8},
    {800, 600, PixelFormat::A8R8G8B8},
};

TEST(ModeSearch, BestRankedFormatOfExactlyThatSize) {
    struct Case {
        std::vector<DisplayMode> modes;
        int width, height;
        bool only16;
        PixelFormat expected;  // Unknown = not found
    };
    const Case cases[] = {
        {kModes, 1024, 768, false, PixelFormat::A8R8G8B8},
        {kModes, 1024, 768, true, PixelFormat::R5G6B5},
        {kModes, 1366, 768, false, PixelFormat::Unknown},
        {kModes, 1024, 600, false, PixelFormat::Unknown},
        {kModes, 800, 600, true, PixelFormat::Unknown},  // only 32-bit there
        {{{640, 480, PixelFormat::A1R5G5B5}, {640, 480, PixelFormat::X8R8G8B8}}, 640, 480, false,
         PixelFormat::X8R8G8B8},
        {{{640, 480, PixelFormat::X1R5G5B5}, {640, 480, PixelFormat::A1R5G5B5}, {640, 480, PixelFormat::R5G6B5}},
         640, 480, true, PixelFormat::A1R5G5B5},
        {{{640, 480, PixelFormat::R5G6B5}, {640, 480, PixelFormat::X1R5G5B5}}, 640, 480, true,
         PixelFormat::X1R5G5B5},
        {{{640, 480, PixelFormat::Unknown}}, 640, 480, false, PixelFormat::Unknown},  // rank 0 never wins
        {{}, 640, 480, false, PixelFormat::Unknown},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        ModeRecord record{PixelFormat::A8R8G8B8, 1, 2, true};  // stale contents must go
        const bool found = SearchDisplayMode(c.modes, c.width, c.height, c.only16, record);
        // A failed search rewrites the record too: its format becomes Unknown and windowed becomes
        // false. Width and height are compared on success only, so this test sets no rule for them
        // after a failure.
        EXPECT_EQ(found, c.expected != PixelFormat::Unknown);
        EXPECT_EQ(record.format, c.expected);
        EXPECT_FALSE(record.windowed);
        if (found) {
            EXPECT_EQ(record.width, c.width);
            EXPECT_EQ(record.height, c.height);
        }
    }
}

TEST(ModeSearch, RankAndDepthOfEachFormat) {
    struct Case {
        PixelFormat format;
        int rank, depth;
    };
    // Unknown has depth 16 like the real 16-bit formats, so only its rank of 0 sets it apart.
    const Case cases[] = {{PixelFormat::A8R8G8B8, 5, 32}, {PixelFormat::X8R8G8B8, 4, 32},
                          {PixelFormat::A1R5G5B5, 3, 16}, {PixelFormat::X1R5G5B5, 2, 16},
                          {PixelFormat::R5G6B5, 1, 16},   {PixelFormat::Unknown, 0, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatRank(c.format), c.rank);
        EXPECT_EQ(FormatDepth(c.format), c.depth);
    }
}

class ModeSearchPge : public pgetest::PgeFixture {
protected:
    // dir_ must stay declared before log_, because members are built in declaration order and log_
    // is built from dir_.
    TempDir dir_;
    LogCapture log_{dir_};
};

TEST_F(ModeSearchPge, MissingAlternativeSizeIsReportedAndUnavailable) {
    display_.modes = kModes;
    pge_->System_SetStateInt(PGE_ALTSCREENWIDTH, 1366);
    pge_->System_SetStateInt(PGE_ALTSCREENHEIGHT, 768);
    Initiate();
    const std::string error = pge_->System_GetErrorMessage();
    EXPECT_EQ(error.rfind("SetParametrs: ", 0), 0u) << error;
    // The expected tail is 15 characters long, hence the 15 in the next check.
    EXPECT_GT(error.size(), std::string(", 1366, 768, 0.").size());
    EXPECT_EQ(error.substr(error.size() - 15), ", 1366, 768, 0.") << error;
    EXPECT_NE(log_.Text().find("Info: " + error), std::string::npos);

    // Only full screen at the alternative size is lost; 800x600 is in kModes, so the design size
    // still works.
    EXPECT_FALSE(pge_->Gfx_IsModeAvailable(false, true));
    EXPECT_TRUE(pge_->Gfx_IsModeAvailable(false, false));
    EXPECT_TRUE(pge_->Gfx_IsModeAvailable(true, false));
}

// Without a full-screen mode of the design size, leaving windowed mode is refused.
TEST_F(ModeSearchPge, WindowedStaysOnWhenNoFullScreenMode) {
    // The format is usable but the size differs from 800x600, and no near size is taken instead.
    display_.modes = {{1024, 768, PixelFormat::A8R8G8B8}};
    Initiate();
    EXPECT_FALSE(pge_->Gfx_IsModeAvailable(false, false));
    EXPECT_NE(log_.Text().find(", 800, 600, 0."), std::string::npos);
    pge_->System_SetStateBool(PGE_WINDOWED, false);
    EXPECT_TRUE(pge_->System_GetStateBool(PGE_WINDOWED));
}

} // namespace
