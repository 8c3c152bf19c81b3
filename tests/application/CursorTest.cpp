// The custom cursors: the one start-up sets, what each display mode shows, the timed switch,
// the cache, drawing at the mouse with the hot spot, and the mouse holder.
#include "RunningGame.h"
#include "EntityManager/EntityManager.h"
#include "application/MouseHolder.h"
#include "platform/PGEHost.h"
#include "platform/PGE_Impl.h"
#include "platform/ResourceFiles.h"
#include "platform/pgeAnimation.h"
#include "support/Pixels.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using namespace apptest;
using PelorinEngine::ECursorDisplayMode;

namespace {

class CursorTest : public RunningGame {
protected:
    void Prepare() override {
        // The cursor pictures the built-in resource script names.
        std::filesystem::copy(std::filesystem::path(PELORIN_SAMPLE_DIR) / "Data", sandbox.WorkDir() / "Data",
                              std::filesystem::copy_options::recursive);
        ResourceFiles::SetAppFolderForTests(sandbox.WorkDir().string());
    }
    void TearDown() override {
        RunningGame::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    std::string Current() const { return app->GetCurrentCursor() ? app->GetCurrentCursor()->GetName() : ""; }
    static pgeCursor Standard(pgeStandardCursor kind) { return pgeHost()->System_GetStandardCursor(kind); }
};

TEST_F(CursorTest, StartUpDrawsTheDefaultCursorAndMakesTheMouseHolder) {
    EXPECT_EQ(Current(), "CursorDefault");
    EXPECT_EQ(app->GetCursorMode(), PelorinEngine::DrawnCursor);
    EXPECT_TRUE(Pge()->System_GetStateBool(PGE_HIDEMOUSE));
    ASSERT_NE(app->GetCurrentCursor()->GetAnimation(), nullptr);
    EXPECT_TRUE(app->GetCurrentCursor()->GetAnimation()->IsPlaying());
    EXPECT_EQ(luabind::type(Global("MouseHolder")), LUA_TUSERDATA);
    EXPECT_EQ(luabind::type(Global("CMouseHolder")), LUA_TUSERDATA);
}

// A script may set a cursor before the engine loads its built-in resources: that record goes
// with the purge, and start-up's own cursor still gets its animation.
TEST(CursorStartupTest, ACursorSetBeforeTheResourcesLoadIsMadeAgainAfter) {
    AppSandbox sandbox;
    sandbox.display.SetModes({{1024, 768}});
    sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=1\n");
    sandbox.WritePlayer();
    std::filesystem::copy(std::filesystem::path(PELORIN_SAMPLE_DIR) / "Data", sandbox.WorkDir() / "Data",
                          std::filesystem::copy_options::recursive);
    ResourceFiles::SetAppFolderForTests(sandbox.WorkDir().string());
    auto app = std::make_unique<GameApplication>();
    ResetGameScripts();
    RunLua("function InitResources() APP:SetCustomCursor('CursorDefault') end");
    ASSERT_TRUE(app->Init());
    ASSERT_NE(app->GetCurrentCursor(), nullptr);
    EXPECT_EQ(app->GetCurrentCursor()->GetName(), "CursorDefault");
    EXPECT_NE(app->GetCurrentCursor()->GetAnimation(), nullptr);
    app.reset();
    ResourceFiles::SetAppFolderForTests("");
}

// Each display mode with a cursor: whether the system cursor hides, and which one it shows.
TEST_F(CursorTest, EachModeShowsItsSystemCursor) {
    const pgeCursor arrow = Standard(pgeStandardCursor::Arrow);
    const pgeCursor hand = Standard(pgeStandardCursor::Hand);
    const struct {
        ECursorDisplayMode mode;
        const char* cursor;
        bool hidden;
        pgeCursor shown;
    } cases[] = {
        {PelorinEngine::HiddenCursor, "CursorActive", true, nullptr},
        {PelorinEngine::SystemCursor, "CursorActive", false, arrow},
        {PelorinEngine::HardwareCursor, "CursorActive", false, hand},
        {PelorinEngine::HardwareCursor, "CursorDefault", false, arrow},
        {PelorinEngine::HardwareCursor, "CursorFoo", false, arrow},
        // No hardware cursor can be made without a display: the arrow stands in.
        {PelorinEngine::HardwareCursor, "CursorGlass", false, arrow},
        {PelorinEngine::HardwareCursor, "CursorLeft", false, arrow},
        {PelorinEngine::SystemCursorWithBadge, "CursorDefault", false, arrow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cursor) + " in mode " + std::to_string(c.mode));
        app->SetCursorMode(PelorinEngine::DrawnCursor);
        app->SetCustomCursor(c.cursor);
        app->SetCursorMode(c.mode);
        EXPECT_EQ(Pge()->System_GetStateBool(PGE_HIDEMOUSE), c.hidden);
        EXPECT_EQ(pgeHost()->System_GetCursor(), c.shown);
        // Switching cursors inside the mode shows the new one's at once.
        app->SetCustomCursor("CursorActive");
        app->SetCustomCursor(c.cursor);
        if (c.mode != PelorinEngine::HiddenCursor) {
            EXPECT_EQ(pgeHost()->System_GetCursor(), c.shown);
        }
    }
    // Said once, however many cursors could not be made.
    EXPECT_EQ(Count(Log(), "Warning: Hardware cursors cannot be made here"), 1u) << Log();
}

TEST_F(CursorTest, ATimedCursorSwitchesWhenItsTimeRunsOut) {
    RunLua("APP:SetCustomCursor('CursorGlass', 0.5)");
    Tick(*app, 0.25f);
    EXPECT_EQ(Current(), "CursorDefault");
    Tick(*app, 0.25f);
    EXPECT_EQ(Current(), "CursorGlass");
    RunLua("APP:SetCustomCursor('CursorActive')");
    EXPECT_EQ(Current(), "CursorActive");
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
}

// A cursor made once is kept: switching back finds it as it was, its animation's frame too.
TEST_F(CursorTest, CursorsAreMadeOnceAndKept) {
    app->SetCustomCursor("CursorGlass");
    const auto glass = app->GetCurrentCursor();
    ASSERT_NE(glass->GetAnimation(), nullptr);
    for (int i = 0; i < 3; ++i)
        Tick(*app, 0.1f);
    const int frame = glass->GetAnimation()->GetFrame();
    EXPECT_GT(frame, 0) << "the animation plays while current";
    app->SetCustomCursor("CursorActive");
    app->SetCustomCursor("CursorGlass");
    EXPECT_EQ(app->GetCurrentCursor(), glass);
    EXPECT_EQ(glass->GetAnimation()->GetFrame(), frame);
    app->SetCustomCursor("CursorUnknown");
    EXPECT_EQ(app->GetCurrentCursor()->GetAnimation(), nullptr) << "an unknown name has nothing to draw";
}

// In the drawn mode the cursor's picture lies at the mouse, its hot spot on the mouse point.
TEST_F(CursorTest, TheDrawnCursorSitsWithItsHotSpotOnTheMouse) {
    app->SetCursorMode(PelorinEngine::DrawnCursor);
    app->SetMousePosition(300.0f, 200.0f);
    CallPlatform(*app, PGE_RENDERFUNC);
    int width = 0, height = 0;
    std::vector<uint8_t> frame;
    ASSERT_TRUE(pgeHost()->ReadBackBuffer(width, height, frame));

    // The arrow's picture: its first opaque pixel, and where the hot spot (4, 4) puts it.
    const std::string picture = (sandbox.WorkDir() / "Data" / "Textures" / "Cursors" / "Arrow.png").string();
    FIBITMAP* loaded = FreeImage_Load(FIF_PNG, picture.c_str());
    ASSERT_NE(loaded, nullptr);
    FIBITMAP* image = FreeImage_ConvertTo32Bits(loaded);
    FreeImage_Unload(loaded);
    int px = -1, py = -1;
    RGBQUAD colour{};
    const int imageHeight = static_cast<int>(FreeImage_GetHeight(image));
    for (int y = 0; y < imageHeight && px < 0; ++y)
        for (int x = 0; x < static_cast<int>(FreeImage_GetWidth(image)) && px < 0; ++x) {
            RGBQUAD c{};
            FreeImage_GetPixelColor(image, static_cast<unsigned>(x), static_cast<unsigned>(imageHeight - 1 - y), &c);
            if (c.rgbReserved == 255 && (c.rgbRed | c.rgbGreen | c.rgbBlue) != 0) {
                px = x, py = y, colour = c;
            }
        }
    FreeImage_Unload(image);
    ASSERT_GE(px, 0) << "the arrow has an opaque, non-black pixel";
    const int sx = 300 - 4 + px, sy = 200 - 4 + py;
    ASSERT_LT(sx, width);
    ASSERT_LT(sy, height);
    const size_t at = (static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(sx)) * 4;
    const testsupport::Rgb got{frame[at + 2], frame[at + 1], frame[at]};
    EXPECT_TRUE(testsupport::Near(got, {colour.rgbRed, colour.rgbGreen, colour.rgbBlue}, 2));
    // Away from the cursor the screen is clear.
    const size_t away = (static_cast<size_t>(600) * static_cast<size_t>(width) + 900) * 4;
    EXPECT_EQ((testsupport::Rgb{frame[away + 2], frame[away + 1], frame[away]}), testsupport::kBlack);

    // Hidden mode draws nothing there.
    app->SetCursorMode(PelorinEngine::HiddenCursor);
    CallPlatform(*app, PGE_RENDERFUNC);
    ASSERT_TRUE(pgeHost()->ReadBackBuffer(width, height, frame));
    EXPECT_EQ((testsupport::Rgb{frame[at + 2], frame[at + 1], frame[at]}), testsupport::kBlack);
}

// Outside the window the system's arrow shows while the stored mode is hidden; coming back
// brings the mode from before.
TEST_F(CursorTest, OutsideTheWindowTheArrowShowsAndTheModeComesBack) {
    PGE_Impl* platform = PGE_Impl::Instance();
    platform->SetMouseOver(true);
    Tick(*app);
    EXPECT_EQ(app->GetCursorMode(), PelorinEngine::DrawnCursor);

    platform->SetMouseOver(false);
    Tick(*app);
    EXPECT_EQ(app->GetCursorMode(), PelorinEngine::HiddenCursor);
    EXPECT_FALSE(Pge()->System_GetStateBool(PGE_HIDEMOUSE));
    EXPECT_EQ(pgeHost()->System_GetCursor(), Standard(pgeStandardCursor::Arrow));
    Tick(*app);
    EXPECT_EQ(app->GetCursorMode(), PelorinEngine::HiddenCursor) << "the mode from before is kept";

    platform->SetMouseOver(true);
    Tick(*app);
    EXPECT_EQ(app->GetCursorMode(), PelorinEngine::DrawnCursor);
    EXPECT_TRUE(Pge()->System_GetStateBool(PGE_HIDEMOUSE));

    // Hidden before leaving: hidden again on return, though the stored mode never changed.
    app->SetCursorMode(PelorinEngine::HiddenCursor);
    platform->SetMouseOver(false);
    Tick(*app);
    EXPECT_FALSE(Pge()->System_GetStateBool(PGE_HIDEMOUSE)) << "the arrow outside";
    platform->SetMouseOver(true);
    Tick(*app);
    EXPECT_EQ(app->GetCursorMode(), PelorinEngine::HiddenCursor);
    EXPECT_TRUE(Pge()->System_GetStateBool(PGE_HIDEMOUSE));
    EXPECT_EQ(pgeHost()->System_GetCursor(), nullptr);
    app->SetCursorMode(PelorinEngine::DrawnCursor);

    // Not tracking: leaving changes nothing.
    app->SetTrackMouseNotOverWindow(false);
    platform->SetMouseOver(false);
    Tick(*app);
    EXPECT_EQ(app->GetCursorMode(), PelorinEngine::DrawnCursor);
}

// Where the system makes colour cursors, a registered cursor's hardware cursor is cut from
// its own art at its hot spot; it is freed with the application.
TEST_F(CursorTest, HardwareCursorsAreMadeFromTheCursorsArt) {
    struct Made {
        int width, height, hotX, hotY;
        std::vector<uint8_t> bgra;
    };
    std::vector<Made> made;
    std::vector<void*> freed;
    static int token = 0;
    PGE_Impl::Instance()->UseCursorFunctions(
        [&made](const uint8_t* bgra, int w, int h, int hx, int hy) {
            made.push_back({w, h, hx, hy, std::vector<uint8_t>(bgra, bgra + static_cast<size_t>(w) * h * 4)});
            return static_cast<void*>(&token);
        },
        [&freed](void* cursor) { freed.push_back(cursor); });
    app->SetCursorMode(PelorinEngine::HardwareCursor);
    app->SetCustomCursor("CursorGlass");
    EXPECT_EQ(pgeHost()->System_GetCursor(), static_cast<void*>(&token));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ((std::vector<int>{made[0].width, made[0].height, made[0].hotX, made[0].hotY}),
              (std::vector<int>{80, 80, 22, 22}));
    // The pixels are the art's own, row by row from the top.
    const std::string art = (sandbox.WorkDir() / "Data" / "Textures" / "Cursors" / "MagnifyingGlass.png").string();
    FIBITMAP* loaded = FreeImage_Load(FIF_PNG, art.c_str());
    ASSERT_NE(loaded, nullptr);
    FIBITMAP* image = FreeImage_ConvertTo32Bits(loaded);
    FreeImage_Unload(loaded);
    std::vector<uint8_t> expected;
    for (int y = 0; y < 80; ++y) {
        const uint8_t* row = FreeImage_GetScanLine(image, static_cast<int>(FreeImage_GetHeight(image)) - 1 - y);
        expected.insert(expected.end(), row, row + 80 * 4);
    }
    FreeImage_Unload(image);
    EXPECT_TRUE(made[0].bgra == expected);
    // Unregistered: no hardware cursor is made, the arrow shows.
    app->SetCustomCursor("CursorTalk");
    EXPECT_EQ(pgeHost()->System_GetCursor(), Standard(pgeStandardCursor::Arrow));
    EXPECT_EQ(made.size(), 1u);
    app.reset();
    EXPECT_EQ(freed, std::vector<void*>{&token});
}

// A script that moves the mouse holder moves the game's mouse; the next frame the holder
// follows the real mouse again.
TEST_F(CursorTest, TheMouseHolderMovesTheMouseWhenAScriptMovesIt) {
    RunFrame(*app);  // the holder joins the entity manager's lists
    RunLua("MouseHolder:SetXY(100, 200)");
    EXPECT_EQ(app->GetMouseX(), 100.0f);
    EXPECT_EQ(app->GetMouseY(), 200.0f);
    PelorinEngine::CMouseHolder* holder = PelorinEngine::CMouseHolder::GetInstance();
    ASSERT_NE(holder, nullptr);
    RunFrame(*app);
    float x = 0, y = 0;
    Pge()->Input_GetMousePos(&x, &y);
    EXPECT_EQ(holder->GetX(), x);
    EXPECT_EQ(holder->GetY(), y);
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();

    // What hangs on the holder is not told of its moves.
    struct Probe : PelorinEngine::CEntity {
        int moves = 0;
        void OnPositionChanged() override { ++moves; }
    };
    auto* probe = app->GetEntityManager()->Create<Probe>();
    probe->AttachTo(holder);
    probe->moves = 0;
    RunLua("MouseHolder:SetXY(5, 6)");
    RunFrame(*app);
    EXPECT_EQ(probe->moves, 0);
}

// The system pointer follows a scripted move of the holder only while the window is active;
// the engine's mouse follows it either way, and the holder then follows the real mouse.
TEST_F(CursorTest, TheMouseHolderWarpsThePointerOnlyWhileTheWindowIsActive) {
    RunLoopFrame(*Pge());  // the holder joins the entity manager's lists
    PelorinEngine::CMouseHolder* holder = PelorinEngine::CMouseHolder::GetInstance();
    ASSERT_NE(holder, nullptr);
    const auto pointer = [this] {
        float x = 0, y = 0;
        Pge()->Input_GetMousePos(&x, &y);
        return std::vector<float>{x, y};
    };

    // Active: inside the frame loop.
    RunLoopFrame(*Pge(), [] { RunLua("MouseHolder:SetXY(100, 200)"); });
    EXPECT_EQ((std::vector<float>{app->GetMouseX(), app->GetMouseY()}), (std::vector<float>{100, 200}));
    RunLoopFrame(*Pge());
    EXPECT_EQ(pointer(), (std::vector<float>{100, 200})) << "the warp's move came back";
    EXPECT_EQ((std::vector<float>{holder->GetX(), holder->GetY()}), (std::vector<float>{100, 200}));

    // Inactive: outside the loop the pointer stays where it is.
    ASSERT_FALSE(Pge()->System_IsActive());
    RunLua("MouseHolder:SetXY(300, 400)");
    EXPECT_EQ((std::vector<float>{app->GetMouseX(), app->GetMouseY()}), (std::vector<float>{300, 400}));
    RunLoopFrame(*Pge());
    EXPECT_EQ(pointer(), (std::vector<float>{100, 200}));
    EXPECT_EQ((std::vector<float>{holder->GetX(), holder->GetY()}), (std::vector<float>{100, 200}))
        << "the holder follows the real mouse again";
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
}

// The bounds of what is not black: [x0, x1) × [y0, y1); all zero when everything is black.
struct Bounds {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

std::ostream& operator<<(std::ostream& out, const Bounds& b) {
    return out << "[" << b.x0 << "," << b.x1 << ")x[" << b.y0 << "," << b.y1 << ")";
}

template <typename Lit>
Bounds BoundsOf(int width, int height, Lit lit) {
    Bounds b{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (lit(x, y)) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
            }
    return b.Empty() ? Bounds{} : b;
}

// The visible part of a w × h region of a picture at (0, 0): pixels that would show on black.
Bounds PictureBounds(const std::string& path, int w, int h) {
    FIBITMAP* loaded = FreeImage_Load(FIF_PNG, path.c_str());
    if (!loaded)
        return {};
    FIBITMAP* image = FreeImage_ConvertTo32Bits(loaded);
    FreeImage_Unload(loaded);
    const int imageHeight = static_cast<int>(FreeImage_GetHeight(image));
    const Bounds b = BoundsOf(w, h, [&](int x, int y) {
        RGBQUAD c{};
        FreeImage_GetPixelColor(image, static_cast<unsigned>(x), static_cast<unsigned>(imageHeight - 1 - y), &c);
        return c.rgbReserved * std::max({c.rgbRed, c.rgbGreen, c.rgbBlue}) > 16 * 255;
    });
    FreeImage_Unload(image);
    return b;
}

Bounds ScreenBounds() {
    testsupport::Image frame;
    if (!pgeHost()->ReadBackBuffer(frame.width, frame.height, frame.bgra))
        return {};
    return BoundsOf(frame.width, frame.height, [&](int x, int y) {
        const testsupport::Rgb c = frame.At(x, y);
        return std::max({c.r, c.g, c.b}) > 16;
    });
}

// Where each mode draws the cursor: at the mouse with its hot spot, as a badge beside the
// system's arrow at 0.7 of its size, or nowhere; and nothing while the window has no focus.
TEST_F(CursorTest, EachModeDrawsTheCursorWhereItBelongs) {
    // The hand: 70 × 70 frames, hot spot (22, 22).
    const Bounds hand =
        PictureBounds((sandbox.WorkDir() / "Data" / "Textures" / "Cursors" / "Hand.png").string(), 70, 70);
    ASSERT_FALSE(hand.Empty());
    const float mx = 300, my = 200;
    const auto placed = [&](float x, float y, float scale) {
        return Bounds{static_cast<int>(x + scale * (hand.x0 - 22)), static_cast<int>(y + scale * (hand.y0 - 22)),
                      static_cast<int>(x + scale * (hand.x1 - 22)), static_cast<int>(y + scale * (hand.y1 - 22))};
    };
    const struct {
        ECursorDisplayMode mode;
        const char* cursor;
        Bounds expected;
    } cases[] = {
        {PelorinEngine::DrawnCursor, "CursorActive", placed(mx, my, 1.0f)},
        {PelorinEngine::SystemCursorWithBadge, "CursorActive", placed(mx + 20, my + 15, 0.7f)},
        {PelorinEngine::SystemCursorWithBadge, "CursorDefault", {}},
        {PelorinEngine::DrawnCursor, "CursorUnknown", {}},
        {PelorinEngine::SystemCursorWithBadge, "CursorUnknown", {}},
        {PelorinEngine::HiddenCursor, "CursorActive", {}},
        {PelorinEngine::SystemCursor, "CursorActive", {}},
    };
    app->SetMousePosition(mx, my);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cursor) + " in mode " + std::to_string(c.mode));
        app->SetCursorMode(c.mode);
        app->SetCustomCursor(c.cursor);
        CallPlatform(*app, PGE_RENDERFUNC);
        const Bounds got = ScreenBounds();
        if (c.expected.Empty()) {
            EXPECT_TRUE(got.Empty()) << got;
            continue;
        }
        // Filtering may light or drop one pixel at each edge.
        EXPECT_NEAR(got.x0, c.expected.x0, 1) << got;
        EXPECT_NEAR(got.y0, c.expected.y0, 1) << got;
        EXPECT_NEAR(got.x1, c.expected.x1, 1) << got;
        EXPECT_NEAR(got.y1, c.expected.y1, 1) << got;
    }

    app->SetCursorMode(PelorinEngine::DrawnCursor);
    app->SetCustomCursor("CursorActive");
    CallPlatform(*app, PGE_FOCUSLOSTFUNC);
    CallPlatform(*app, PGE_RENDERFUNC);
    EXPECT_TRUE(ScreenBounds().Empty()) << "no drawn cursor without the focus";
    CallPlatform(*app, PGE_FOCUSGAINFUNC);
    CallPlatform(*app, PGE_RENDERFUNC);
    EXPECT_FALSE(ScreenBounds().Empty()) << "drawn again with the focus back";
}

} // namespace
