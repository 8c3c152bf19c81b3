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

#include <filesystem>
#include <string>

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
    };
    std::vector<Made> made;
    std::vector<void*> freed;
    static int token = 0;
    PGE_Impl::Instance()->UseCursorFunctions(
        [&made](const uint8_t*, int w, int h, int hx, int hy) {
            made.push_back({w, h, hx, hy});
            return static_cast<void*>(&token);
        },
        [&freed](void* cursor) { freed.push_back(cursor); });
    app->SetCursorMode(PelorinEngine::HardwareCursor);
    app->SetCustomCursor("CursorGlass");
    EXPECT_EQ(pgeHost()->System_GetCursor(), static_cast<void*>(&token));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ((std::vector<int>{made[0].width, made[0].height, made[0].hotX, made[0].hotY}),
              (std::vector<int>{80, 80, 22, 22}));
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

} // namespace
