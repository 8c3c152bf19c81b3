// The numbered states: defaults, read rules, write-only and read-only states, and what
// stops changing once the window and device exist.
#include "PgeTestSupport.h"

#include <string>

namespace {

using pgetest::TempDir;

class PgeStates : public pgetest::PgeFixture {
protected:
    // Holds only while no int state has been changed and no device exists. It covers 17 to 30
    // without a gap, so a write that lands in the wrong state is noticed too.
    void ExpectIntDefaults() {
        const std::pair<int, int> ints[] = {{17, 800}, {18, 600}, {19, 32},  {20, 44100}, {21, 100},
                                            {22, 100}, {23, 100}, {24, 0},   {25, -2},    {26, 800},
                                            {27, 600}, {28, -1},  {29, -1},  {30, 0}};
        for (const auto& [state, value] : ints)
            EXPECT_EQ(pge_->System_GetStateInt(static_cast<pgeIntState>(state)), value) << "int state " << state;
    }
};

TEST_F(PgeStates, DefaultsOfAFreshInstance) {
    const std::pair<int, bool> bools[] = {{1, false}, {2, false},  {3, true},   {4, true},  {5, false},
                                          {6, true},  {7, false},  {8, false},  {51, false}, {52, false},
                                          {53, false}};
    for (const auto& [state, value] : bools)
        EXPECT_EQ(pge_->System_GetStateBool(static_cast<pgeBoolState>(state)), value) << "bool state " << state;
    ExpectIntDefaults();
    // Includes the states that never read back, so null here does not by itself prove that nothing
    // is stored.
    for (int state : {8, 9, 10, 11, 12, 13, 14, 53, 54, 55})
        EXPECT_EQ(pge_->System_GetStateFunc(static_cast<pgeFuncState>(state)), nullptr) << "func state " << state;
    EXPECT_EQ(pge_->System_GetStateHwnd(PGE_HWND), nullptr);
    EXPECT_EQ(pge_->System_GetStateHwnd(PGE_HWNDPARENT), nullptr);
    EXPECT_STREQ(pge_->System_GetStateString(PGE_TITLE), "PLN");
    EXPECT_EQ(pge_->System_GetStateString(PGE_ICON), nullptr);
    EXPECT_EQ(pge_->System_GetStateString(PGE_INIFILE), nullptr);
    EXPECT_EQ(pge_->System_GetStateString(PGE_LOGFILE), nullptr);
    EXPECT_STREQ(pge_->System_GetErrorMessage(), "");
    EXPECT_FALSE(pge_->System_IsActive());
    EXPECT_EQ(pge_->Timer_GetTime(), 0.0f);
    EXPECT_EQ(pge_->Timer_GetDelta(), 0.0f);
    EXPECT_EQ(pge_->Timer_GetFPS(), 0.0f);
}

// Serves as a known address to store and compare.
bool Callback() { return true; }

TEST_F(PgeStates, BoolStatesStoreOrReadOff) {
    struct Case {
        int state;
        bool readsBack;
    };
    const Case cases[] = {{1, true}, {2, true},  {3, true},  {4, true},   {5, true},   {6, true},  {8, true},
                          {51, true}, {53, true}, {7, false}, {9, false}, {50, false}, {52, false}, {99, false}};
    for (const Case& c : cases) {
        const auto state = static_cast<pgeBoolState>(c.state);
        // Flipping the present value rather than writing true makes each write a real change:
        // states 3, 4 and 6 start as true and are set to false. A state that reads off gets true
        // and must still answer false.
        const bool flipped = !pge_->System_GetStateBool(state);
        pge_->System_SetStateBool(state, flipped);
        EXPECT_EQ(pge_->System_GetStateBool(state), c.readsBack ? flipped : false) << "bool state " << c.state;
    }
}

TEST_F(PgeStates, OnlySomeFunctionStatesReadBack) {
    struct Case {
        int state;
        bool readsBack;
    };
    // The last five rows, from 7 to 1000, lie outside the two runs 8 to 14 and 53 to 55. Setting
    // them must do no harm, and they read as null.
    const Case cases[] = {{8, true},   {9, true},   {10, true},  {11, true},  {13, true}, {12, false},
                          {14, false}, {53, false}, {54, false}, {55, false}, {7, false}, {15, false},
                          {56, false}, {-1, false}, {1000, false}};
    for (const Case& c : cases) {
        const auto state = static_cast<pgeFuncState>(c.state);
        pge_->System_SetStateFunc(state, Callback);
        EXPECT_EQ(pge_->System_GetStateFunc(state), c.readsBack ? &Callback : nullptr) << "func state " << c.state;
    }
}

// The callbacks take no arguments, so their counts and the answer they give have to live outside
// the test.
int g_before = 0, g_after = 0;
bool g_beforeAnswer = true;
bool BeforeToggle() { ++g_before; return g_beforeAnswer; }
bool AfterToggle() { ++g_after; return true; }

// States 14 and 53 read as none but are kept: the toggle calls them.
TEST_F(PgeStates, WriteOnlyToggleCallbacksAreKept) {
    // The counters outlast a single test, so they start from zero here.
    g_before = g_after = 0;
    pge_->System_SetStateFunc(PGE_BEFORETOGGLEFUNC, BeforeToggle);
    pge_->System_SetStateFunc(PGE_AFTERTOGGLEFUNC, AfterToggle);
    // A false answer from the first callback vetoes the toggle: the call returns false, the second
    // callback is not run and the windowed state stays off.
    g_beforeAnswer = false;
    EXPECT_FALSE(pge_->System_ToggleWindowed());
    EXPECT_EQ(g_before, 1);
    EXPECT_EQ(g_after, 0);
    EXPECT_FALSE(pge_->System_GetStateBool(PGE_WINDOWED));
    g_beforeAnswer = true;
    // The first callback is asked again, which brings its count to 2. Now the switch happens and
    // the second callback runs once. No device is needed for this.
    EXPECT_TRUE(pge_->System_ToggleWindowed());
    EXPECT_EQ(g_before, 2);
    EXPECT_EQ(g_after, 1);
    EXPECT_TRUE(pge_->System_GetStateBool(PGE_WINDOWED));
}

TEST_F(PgeStates, IntStatesBeforeTheDevice) {
    struct Case {
        int state, value, reads;
    };
    // Each row is a state, the value written and the value read afterwards. The rows that refuse a
    // write expect their default, such as -2 for state 25, not the 50 written.
    const Case cases[] = {
        {17, 1024, 1024}, {18, 768, 768}, {19, 16, 16},    {20, 22050, 22050}, {21, 50, 50},
        {22, 40, 40},     {23, 30, 30},   {24, 60, 60},    {26, 1366, 1366},   {27, 768, 768},
        {28, 1280, 1280}, {29, 720, 720},
        {25, 50, -2},  // read only
        {30, 3, 0},    // stencil mode always reads 0
        {31, 5, 0},    {99, 5, 0},  // unknown
    };
    for (const Case& c : cases) {
        pge_->System_SetStateInt(static_cast<pgeIntState>(c.state), c.value);
        EXPECT_EQ(pge_->System_GetStateInt(static_cast<pgeIntState>(c.state)), c.reads) << "int state " << c.state;
    }
}

TEST_F(PgeStates, UnknownStatesChangeNothing) {
    pge_->System_SetStateInt(static_cast<pgeIntState>(99), 5);
    pge_->System_SetStateInt(static_cast<pgeIntState>(0), 5);
    pge_->System_SetStateBool(static_cast<pgeBoolState>(99), true);
    pge_->System_SetStateString(static_cast<pgeStringState>(99), "x");
    // A made-up handle that is not null, so it would be seen if either call stored it.
    pge_->System_SetStateHwnd(static_cast<pgeHwndState>(99), reinterpret_cast<pgeHwnd>(1));
    pge_->System_SetStateHwnd(PGE_HWND, reinterpret_cast<pgeHwnd>(1));  // read only
    // The writes of 5 above must not have leaked into a known state.
    ExpectIntDefaults();
    EXPECT_EQ(pge_->System_GetStateString(static_cast<pgeStringState>(99)), nullptr);
    EXPECT_EQ(pge_->System_GetStateHwnd(static_cast<pgeHwndState>(99)), nullptr);
    EXPECT_EQ(pge_->System_GetStateHwnd(PGE_HWND), nullptr);
    EXPECT_STREQ(pge_->System_GetStateString(PGE_TITLE), "PLN");
}

TEST_F(PgeStates, ParentWindowBlocksTheWindowedSwitch) {
    const auto parent = reinterpret_cast<pgeHwnd>(0x1234);
    pge_->System_SetStateHwnd(PGE_HWNDPARENT, parent);
    EXPECT_EQ(pge_->System_GetStateHwnd(PGE_HWNDPARENT), parent);
    // With a parent set the write is dropped without an error, and the state keeps its default of
    // false.
    pge_->System_SetStateBool(PGE_WINDOWED, true);
    EXPECT_FALSE(pge_->System_GetStateBool(PGE_WINDOWED));
    // Takes the made-up handle out again, so it is not still set when the fixture tears down.
    pge_->System_SetStateHwnd(PGE_HWNDPARENT, nullptr);
}

TEST_F(PgeStates, SizesAndDepthAreFixedOnceTheDeviceExists) {
    pge_->System_SetStateInt(PGE_SCREENWIDTH, 640);
    pge_->System_SetStateInt(PGE_SCREENHEIGHT, 480);
    // The width keeps its default of -1, so the pair counts as unset: the 300 is dropped, and
    // starting turns -1 x 300 into 640 x 480.
    pge_->System_SetStateInt(PGE_WIDEVIEWHEIGHT, 300);  // one negative: both become the design size
    Initiate();
    EXPECT_NE(pge_->System_GetStateHwnd(PGE_HWND), nullptr);
    EXPECT_EQ(pge_->System_GetStateInt(PGE_WIDEVIEWWIDTH), 640);
    EXPECT_EQ(pge_->System_GetStateInt(PGE_WIDEVIEWHEIGHT), 480);
    EXPECT_EQ(pge_->System_GetStateInt(PGE_SCREENBPP), 32);  // the X8R8G8B8 desktop
    // States 26 and 27 were never set here and hold their defaults; 28 and 29 hold the sizes
    // worked out at the start. None of the expected values is 1024, so a write that got through
    // would show.
    const std::pair<int, int> fixed[] = {{17, 640}, {18, 480}, {19, 32}, {26, 800}, {27, 600}, {28, 640}, {29, 480}};
    for (const auto& [state, value] : fixed) {
        pge_->System_SetStateInt(static_cast<pgeIntState>(state), 1024);
        EXPECT_EQ(pge_->System_GetStateInt(static_cast<pgeIntState>(state)), value) << "int state " << state;
    }
    pge_->System_SetStateInt(PGE_STENCILMODE, 3);
    EXPECT_EQ(pge_->System_GetStateInt(PGE_STENCILMODE), 0);
    // The parent window is fixed by now as well: the handle is ignored and the state still reads
    // null.
    pge_->System_SetStateHwnd(PGE_HWNDPARENT, reinterpret_cast<pgeHwnd>(0x1234));
    EXPECT_EQ(pge_->System_GetStateHwnd(PGE_HWNDPARENT), nullptr);
}

TEST_F(PgeStates, DepthReportsTheModeInUse) {
    // Has to be set before Initiate, which takes the depth from the desktop. 5 + 6 + 5 bits give
    // 16, although the state's default is 32.
    display_.desktop.format = host::PixelFormat::R5G6B5;
    Initiate();
    EXPECT_EQ(pge_->System_GetStateInt(PGE_SCREENBPP), 16);
}

int g_restores = 0;
bool Restore() { ++g_restores; return true; }

// With a device, only an Fps change across zero switches presentation (and restores).
TEST_F(PgeStates, FpsAcrossZeroRestoresTheDevice) {
    g_restores = 0;
    pge_->System_SetStateFunc(PGE_GFXRESTOREFUNC, Restore);
    // Goes from the default 0 to a negative value, a change that would restore if a device
    // existed.
    pge_->System_SetStateInt(PGE_FPS, -1);  // before the device: stored only
    EXPECT_EQ(g_restores, 0);
    // Back to 0, so that the steps below start from a known side.
    pge_->System_SetStateInt(PGE_FPS, 0);
    Initiate();
    struct Step {
        int fps, restores;
    };
    // Zero belongs with the positive values. 0 to 60 stays on one side, 60 to -1 crosses (1), -1
    // to -2 stays, -2 to 400 crosses (2), and 400 to 0 stays. The counts are running totals, so
    // the order of the steps matters.
    const Step steps[] = {{60, 0}, {-1, 1}, {-2, 1}, {400, 2}, {0, 2}};
    for (const Step& s : steps) {
        pge_->System_SetStateInt(PGE_FPS, s.fps);
        EXPECT_EQ(pge_->System_GetStateInt(PGE_FPS), s.fps);
        EXPECT_EQ(g_restores, s.restores) << "after Fps " << s.fps;
    }
}

TEST_F(PgeStates, OpenSceneFreezesFpsAndWindowed) {
    Initiate();
    // 60 and 400 are on the same side of zero, so the later refusal comes from the open scene and
    // not from a switch of presentation.
    pge_->System_SetStateInt(PGE_FPS, 60);
    ASSERT_TRUE(pge_->Gfx_BeginScene());
    pge_->System_SetStateInt(PGE_FPS, 400);
    pge_->System_SetStateBool(PGE_WINDOWED, false);
    pge_->Gfx_EndScene();
    // Read after the scene has ended: the writes were dropped, not put off until then.
    EXPECT_EQ(pge_->System_GetStateInt(PGE_FPS), 60);
    EXPECT_TRUE(pge_->System_GetStateBool(PGE_WINDOWED));
}

TEST_F(PgeStates, TitleAndIniPath) {
    // The two escaped bytes are one UTF-8 letter; the title must come back byte for byte.
    pge_->System_SetStateString(PGE_TITLE, "Wyld\xC3\xA9re");
    EXPECT_STREQ(pge_->System_GetStateString(PGE_TITLE), "Wyld\xC3\xA9re");

    // A null name gives the folder itself, ending in its separator, so a file name can be appended
    // directly. A relative ini name is stored with this folder in front.
    const std::string appFolder = pge_->Resource_MakePath(nullptr);
    pge_->System_SetStateString(PGE_INIFILE, "game.ini");
    ASSERT_NE(pge_->System_GetStateString(PGE_INIFILE), nullptr);
    EXPECT_EQ(pge_->System_GetStateString(PGE_INIFILE), appFolder + "game.ini");
    pge_->System_SetStateString(PGE_INIFILE, nullptr);
    EXPECT_EQ(pge_->System_GetStateString(PGE_INIFILE), nullptr);
}

TEST_F(PgeStates, LogFileIsCreatedEmptyOrForgotten) {
    TempDir dir;
    const std::string log = dir / "x.log";
    // Old content, so that emptying the file can be told from merely opening it.
    pgetest::WriteFile(log, "old run");
    pge_->System_SetStateString(PGE_LOGFILE, log.c_str());
    ASSERT_NE(pge_->System_GetStateString(PGE_LOGFILE), nullptr);
    EXPECT_EQ(pge_->System_GetStateString(PGE_LOGFILE), log);
    EXPECT_EQ(pgetest::ReadFile(log), "");  // truncated

    // Empty or null clears the state and leaves the file alone.
    pgetest::WriteFile(log, "kept");
    // The cast gives both elements one type; a bare nullptr beside "" would leave the list's type
    // undeducible.
    for (const char* value : {"", static_cast<const char*>(nullptr)}) {
        pge_->System_SetStateString(PGE_LOGFILE, log.c_str());
        // Setting the path on the line above has just emptied the file, so the text is written
        // again before the state is cleared.
        pgetest::WriteFile(log, "kept");
        pge_->System_SetStateString(PGE_LOGFILE, value);
        EXPECT_EQ(pge_->System_GetStateString(PGE_LOGFILE), nullptr);
        EXPECT_EQ(pgetest::ReadFile(log), "kept");
    }

    // A working path comes first, so the null below shows that a failed path also drops the
    // earlier one instead of falling back to it.
    pge_->System_SetStateString(PGE_LOGFILE, log.c_str());
    pge_->System_SetStateString(PGE_LOGFILE, "/nonexistent/dir/x.log");
    EXPECT_EQ(pge_->System_GetStateString(PGE_LOGFILE), nullptr);
    EXPECT_FALSE(std::filesystem::exists("/nonexistent/dir/x.log"));
}

} // namespace
