/*
 * Checks how the game's start reconciles the windowed setting with the display it finds. Each row
 * of a table describes a desktop, its work area, the full screen modes and the setting, together
 * with the outcome. One parameterised test puts these into the sandbox, runs Init and compares the
 * message boxes, log entries and window states with the row. Where the game ends up in full
 * screen, it then asks for a window to see whether that is refused. Display, configuration and
 * player must all be in place before Init, which acts on them.
 */
#include "AppSandbox.h"

#include "application/GameApplication.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace apptest;

namespace {

// These texts are compared with the log character by character, line breaks included, so a change
// of wording in the game has to be made here too.
const std::string kForcingFullScreen =
    "Your current screen resolution is not supported for windowed game mode.\nGame will be switched to full screen "
    "mode.";
const std::string kForcingWindow =
    "Your current screen resolution is not supported for full screen game mode.\nGame will be switched to windowed "
    "mode.";
const std::string kCannotSwitchWindowed =
    "The game can't be switched to windowed mode.\nYour screen resolution is not supported.";
const std::string kNotSupported = "Your current screen resolution is not supported. The game will be closed.";

struct Box {
    std::string title;
    std::string text;
};

// The rows of kCases fill this by position, so a field added or moved here means changing every
// row.
struct FixupCase {
    const char* name;
    Size desktop;
    Size workArea;
    std::vector<Size> modes;
    bool edid1080;
    int windowedSetting;
    bool initResult;
    std::vector<Box> boxes;            // message boxes of Init, in order
    std::vector<std::string> entries;  // further log entries Init must write
    bool windowed;                     // state 1 after Init
    bool alternativeSize;              // state 8 after Init
    // What IsForcedFullScreen must answer; it also decides whether a later request for a window is
    // refused.
    bool forced;
};

// GoogleTest finds this by argument type and shows the case name in failures instead of the
// struct's raw bytes.
void PrintTo(const FixupCase& c, std::ostream* os) { *os << c.name; }

std::string Entry(const Box& box) { return "Info: Message box \"" + box.title + "\": " + box.text; }

// Rows one and four differ only in their modes: 740 free lines cannot hold a 768 line window, so
// the game goes full screen if 1024 x 768 is offered and refuses to start otherwise. A refused
// start leaves the windowed state as configured.
const FixupCase kCases[] = {
    {"TaskbarForcesFullScreen", {1024, 768}, {1024, 740}, {{1024, 768}}, false, 1, true,
     {{"Warning", kForcingFullScreen}}, {"Info: Resolution for widescreen selected: 1024 x 768"},
     false, false, true},
    {"WideMonitorUsesAlternativeSize", {1920, 1080}, {1920, 1040}, {{1920, 1080}, {1280, 720}}, true, 0, true,
     {}, {"Info: Resolution for widescreen selected: 1920 x 1080"},
     false, true, false},
    {"NoFullScreenModeForcesWindow", {1920, 1080}, {1920, 1040}, {}, false, 0, true,
     {{"Warning", kForcingWindow}}, {"Info: Resolution for widescreen selected: 1024 x 768"},
     true, false, false},
    {"TaskbarWithoutModeRefusesToStart", {1024, 768}, {1024, 740}, {}, false, 1, false,
     {{"Error", kNotSupported}}, {"Error: Resolution is not supported."},
     true, false, false},
    {"TooSmallWindowedRefusesToStart", {800, 600}, {800, 570}, {}, false, 1, false,
     {{"Error", kNotSupported}}, {"Error: Resolution is not supported."},
     true, false, false},
    {"TooSmallFullScreenRefusesToStart", {800, 600}, {800, 570}, {}, false, 0, false,
     {{"Error", kNotSupported}}, {"Error: Resolution is not supported."},
     false, false, false},
};

class DisplayFixupTest : public ::testing::TestWithParam<FixupCase> {
protected:
    AppSandbox sandbox;
};

TEST_P(DisplayFixupTest, InitAppliesDisplayRules) {
    const FixupCase& c = GetParam();
    sandbox.display.desktop = {c.desktop.width, c.desktop.height, host::PixelFormat::X8R8G8B8};
    sandbox.display.workArea = {c.workArea.width, c.workArea.height};
    sandbox.display.SetModes(c.modes);
    if (c.edid1080) {
        sandbox.display.edid = Edid(0, 0);
        // In the EDID's first detailed timing, the low eight bits of a size have their own byte
        // and the high four sit in the upper half of another: 0x7 and 0x80 give 0x780, 1920 wide;
        // 0x4 and 0x38 give 0x438, 1080 high.
        sandbox.display.edid[56] = 0x80;
        sandbox.display.edid[58] = 0x70;
        sandbox.display.edid[59] = 0x38;
        sandbox.display.edid[61] = 0x40;
    }
    sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=" + std::to_string(c.windowedSetting) + "\n");
    // A player content with what the rules make of the display, so that only they show here.
    sandbox.WritePlayer(!c.windowed, c.alternativeSize);

    auto app = std::make_unique<GameApplication>();
    // Fatal, since the states checked below mean little if Init went the other way.
    ASSERT_EQ(app->Init(), c.initResult);
    PGE* pge = app->GetPge();

    const std::string log = sandbox.Log();
    std::vector<std::string> expected;
    for (const Box& box : c.boxes)
        expected.push_back(Entry(box));
    EXPECT_EQ(FirstOutOfOrder(log, expected), "") << log;
    // The order check passes over additional boxes, and with none expected it has nothing to find;
    // the count catches both.
    EXPECT_EQ(Count(log, "Info: Message box "), c.boxes.size()) << log;
    // The tab ties the match to the start of an entry's text.
    for (const std::string& entry : c.entries)
        EXPECT_NE(log.find("\t" + entry), std::string::npos) << entry << "\n" << log;
    if (!c.initResult) {
        EXPECT_EQ(log.find("Initialization completed."), std::string::npos) << log;
    }

    EXPECT_EQ(pge->System_GetStateBool(PGE_WINDOWED), c.windowed);
    EXPECT_EQ(pge->System_GetStateBool(PGE_ALTERNATIVESIZE), c.alternativeSize);
    EXPECT_EQ(app->IsForcedFullScreen(), c.forced);

    // Only the first two rows get here: the forced one must stay full screen, the wide monitor
    // must change to a window.
    if (c.initResult && !c.windowed) {
        // A later request for a window is refused exactly when full screen is forced.
        app->SetFullScreenMode(false, false);
        EXPECT_EQ(pge->System_GetStateBool(PGE_WINDOWED), !c.forced);
        // The scripts are running by now, so the refusal is theirs to show.
        const std::string refusal = "Info: Lua: DisplayMessage Warning|" + std::string(kCannotSwitchWindowed);
        EXPECT_EQ(sandbox.Log().find(refusal) != std::string::npos, c.forced) << sandbox.Log();
    }
    app.reset();
}

// The case name becomes part of the test name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Displays, DisplayFixupTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FixupCase>& info) { return std::string(info.param.name); });

} // namespace
