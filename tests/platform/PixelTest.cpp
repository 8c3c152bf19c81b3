// What the platform actually puts on the screen: drawn through PGE, the renderer and the
// OpenGL backend, then read back pixel by pixel.
#include "support/Pixels.h"
#include "PgeTestSupport.h"

#include "platform/pgeSprite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>

namespace pgetest {
namespace {

using testsupport::FilledExactly;
using testsupport::Image;
using testsupport::kBlack;
using testsupport::kBlue;
using testsupport::kGreen;
using testsupport::kRed;
using testsupport::kWhite;
using testsupport::Matches;
using testsupport::Near;
using testsupport::Rgb;

// Draws small scenes through the PGE interface and compares the pixels read back with colours
// worked out by hand. A test opens the window with Start or StartLetterboxed, makes its textures
// after that, and draws through DrawnFrame, which clears, draws and reads the back buffer in one
// go. Quad supplies flat or textured rectangles, and FromArgb turns packed colours into the Rgb
// values the image checks use, dropping the alpha. Placement, clipping, flips and stencil are
// checked exactly, while blended colours may be off by one per channel.
Rgb FromArgb(uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

// Corners run clockwise from the top-left, and texture coordinates go from 0 to 1, so the whole
// texture is stretched over the rectangle. InitRenderQuad comes first so that nothing it writes
// can replace the values set here.
pgeQuad Quad(float x, float y, float w, float h, uint32_t color, pgeTexture tex = 0, int blend = BLEND_DEFAULT) {
    pgeQuad q{};
    InitRenderQuad(q);
    q.v[0] = {x, y, 0.5f, color, 0, 0, 0, 0};
    // The right and bottom edges are exclusive: x = 10 and w = 10 cover pixels 10 to 19.
    q.v[1] = {x + w, y, 0.5f, color, 1, 0, 0, 0};
    q.v[2] = {x + w, y + h, 0.5f, color, 1, 1, 0, 0};
    q.v[3] = {x, y + h, 0.5f, color, 0, 1, 0, 0};
    q.tex = tex;
    q.blend = blend;
    return q;
}

// The window is not opened in SetUp, so a test can still set states such as the z buffer or the
// stencil before it calls one of the two start helpers.
class PixelTest : public PgeFixture {
protected:
    // Windowed at the design size 1024×768.
    void Start() {
        pge_->System_SetStateInt(PGE_SCREENWIDTH, 1024);
        pge_->System_SetStateInt(PGE_SCREENHEIGHT, 768);
        Initiate();
    }

    // Full screen at `width`×`height` with letter-boxing, wide view 1366×768.
    void StartLetterboxed(int width, int height) {
        // The display has to offer the requested size, so the fixture's own mode list is replaced
        // before the window opens.
        display_.modes = {{1024, 768, host::PixelFormat::X8R8G8B8}, {width, height, host::PixelFormat::X8R8G8B8}};
        pge_->System_SetStateInt(PGE_SCREENWIDTH, 1024);
        pge_->System_SetStateInt(PGE_SCREENHEIGHT, 768);
        // A wide view of 1366 around a design width of 1024 leaves (1366 - 1024) / 2 = 171 game
        // units on each side.
        pge_->System_SetStateInt(PGE_WIDEVIEWWIDTH, 1366);
        pge_->System_SetStateInt(PGE_WIDEVIEWHEIGHT, 768);
        pge_->System_SetStateInt(PGE_ALTSCREENWIDTH, width);
        pge_->System_SetStateInt(PGE_ALTSCREENHEIGHT, height);
        pge_->System_SetStateBool(PGE_WINDOWED, false);
        pge_->System_SetStateBool(PGE_ALTERNATIVESIZE, true);
        // System_Initiate is called directly because Initiate would force windowed mode. A failed
        // ASSERT here leaves only this helper; the test that called it carries on.
        ASSERT_TRUE(pge_->System_Initiate()) << pge_->System_GetErrorMessage();
    }

    void Render(const pgeQuad& quad) { pge_->Gfx_RenderQuad(&quad); }

    // A texture holding `pixels` (0xAARRGGBB, rows top first).
    pgeTexture MakeTexture(int width, int height, const std::vector<uint32_t>& pixels) {
        // The pixels are copied as one unbroken run, so `pixels` must hold no more than width ×
        // height entries, and the locked rows must follow each other without padding.
        const pgeTexture tex = pge_->Texture_Create(width, height);
        EXPECT_NE(tex, 0u);
        uint32_t* p = pge_->Texture_Lock(tex, false);
        EXPECT_NE(p, nullptr);
        // A failed EXPECT does not stop the helper, so the copy needs its own null check.
        if (p)
            std::copy(pixels.begin(), pixels.end(), p);
        pge_->Texture_Unlock(tex);
        return tex;
    }
};

TEST_F(PixelTest, TexelsAndQuadEdgesLandOnWholePixelsAtOneToOne) {
    Start();
    // Filtering has to be on for this to prove much: a half-pixel shift would then mix
    // neighbouring texels, while unfiltered sampling could hide it.
    ASSERT_TRUE(pge_->System_GetStateBool(PGE_TEXTUREFILTER));
    const pgeTexture tex = MakeTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    {
        pgeSprite sprite(tex, 0, 0, 2, 2);
        const Image image = DrawnFrame(0xFF000000, [&] { sprite.Render(10, 10); });
        EXPECT_TRUE(Matches(image, [](int x, int y) {
            if (x == 10 && y == 10) return kRed;
            if (x == 11 && y == 10) return kGreen;
            if (x == 10 && y == 11) return kBlue;
            if (x == 11 && y == 11) return kWhite;
            return kBlack;
        }));
    }
    // The same rule for an untextured quad: 10 + 10 = 20 is the first column and row left black.
    const Image image = DrawnFrame(0xFF000000, [&] { Render(Quad(10, 10, 10, 10, 0xFFFFFFFF)); });
    EXPECT_TRUE(FilledExactly(image, 10, 10, 20, 20, kWhite, kBlack));
}

TEST_F(PixelTest, BlendWordsMixColoursAsTheyName) {
    Start();  // no z buffer: the z-write bit has nothing to write to
    // All four texels are equal, so filtering cannot change the colour that is sampled.
    const pgeTexture grey = MakeTexture(2, 2, std::vector<uint32_t>(4, 0xFF404040));
    struct Case {
        const char* what;
        int blend;
        uint32_t background;
        pgeTexture tex;
        uint32_t diffuse;
        Rgb expected;
    };
    // The source is texel times or plus diffuse, capped at 255, and an absent texture counts as
    // white. It is scaled by its alpha and laid over the whole background (add) or over what the
    // alpha leaves of it (blend). Diffuse 0x80FF0000 on 0x40 grey gives red 128 + 64 = 192 with
    // add, and 128 + 64 × 127 / 255 ≈ 160 with blend. Grey texel times 0x20 is 64 × 32 / 255 ≈ 8;
    // the sum is 64 + 32 = 96.
    const Case cases[] = {
        {"mul, add: half red onto grey", BLEND_COLORMUL | BLEND_ALPHAADD, 0xFF404040, 0, 0x80FF0000, {192, 64, 64}},
        {"add, add: half white onto grey", BLEND_COLORADD | BLEND_ALPHAADD, 0xFF404040, 0, 0x80FF0000,
         {192, 192, 192}},
        {"mul, blend: half red onto black", BLEND_COLORMUL | BLEND_ALPHABLEND, 0xFF000000, 0, 0x80FF0000,
         {128, 0, 0}},
        {"mul, blend: half red onto grey", BLEND_COLORMUL | BLEND_ALPHABLEND, 0xFF404040, 0, 0x80FF0000,
         {160, 32, 32}},
        {"add, blend: no texture adds to white", BLEND_COLORADD | BLEND_ALPHABLEND, 0xFF000000, 0, 0xFFFF0000,
         kWhite},
        {"mul, blend: texel times diffuse", BLEND_COLORMUL | BLEND_ALPHABLEND, 0xFF000000, grey, 0xFF202020,
         {8, 8, 8}},
        {"add, blend: texel plus diffuse", BLEND_COLORADD | BLEND_ALPHABLEND, 0xFF000000, grey, 0xFF202020,
         {96, 96, 96}},
        {"mul, add: texel times diffuse onto grey", BLEND_COLORMUL | BLEND_ALPHAADD, 0xFF404040, grey, 0xFF202020,
         {72, 72, 72}},
        {"add, add: half of texel plus diffuse onto grey", BLEND_COLORADD | BLEND_ALPHAADD, 0xFF404040, grey,
         0x80202020, {112, 112, 112}},
    };
    // Each case runs with and without the z-write bit and must give the same colour both times.
    for (const int zwrite : {0, BLEND_ZWRITE})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (zwrite ? " (z write)" : ""));
            const Image image =
                DrawnFrame(c.background, [&] { Render(Quad(100, 100, 50, 50, c.diffuse, c.tex, c.blend | zwrite)); });
            // The quad covers pixels 100 to 149, so these are its first and last pixels. The
            // tolerance of 1 allows for rounding of results such as 159.9.
            EXPECT_TRUE(Near(image.At(100, 100), c.expected, 1));
            EXPECT_TRUE(Near(image.At(149, 149), c.expected, 1));
            // Just outside the quad nothing is blended, so the background must match exactly.
            EXPECT_EQ(image.At(99, 100), FromArgb(c.background));
            EXPECT_EQ(image.At(150, 149), FromArgb(c.background));
        }
}

TEST_F(PixelTest, ClippingBoundsDrawingUntilTheNextClear) {
    Start();
    struct Case {
        int x, y, w, h;
        int x0, y0, x1, y1;  // the pixels that get drawn
    };
    // The end bounds are exclusive, and a clip that starts off screen loses the part outside: x =
    // -50 with w = 150 ends at 100, y = -20 with h = 100 ends at 80.
    const Case cases[] = {
        {100, 50, 200, 100, 100, 50, 300, 150},
        {-50, -20, 150, 100, 0, 0, 100, 80},       // cut at the top-left
        {900, 700, 400, 400, 900, 700, 1024, 768},  // cut at the bottom-right
        {2000, 10, 50, 50, 0, 0, 0, 0},             // wholly outside: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "clip " << c.x << "," << c.y << " " << c.w << "x" << c.h);
        // The clip is set inside the callback, after DrawnFrame has cleared, because the clear
        // would lift it. The quad fills the whole design area, so the white pixels show the clip
        // itself.
        const Image clipped = DrawnFrame(0xFF000000, [&] {
            pge_->Gfx_SetClipping(c.x, c.y, c.w, c.h);
            Render(Quad(0, 0, 1024, 768, 0xFFFFFFFF));
        });
        EXPECT_TRUE(FilledExactly(clipped, c.x0, c.y0, c.x1, c.y1, kWhite, kBlack));
    }

    // The last clip is still set when this frame starts; its clear lifts it.
    const Image cleared = DrawnFrame(0xFF000000, [&] { Render(Quad(0, 0, 1024, 768, 0xFFFFFFFF)); });
    EXPECT_TRUE(FilledExactly(cleared, 0, 0, 1024, 768, kWhite, kBlack));
}

TEST_F(PixelTest, TallerScreenPutsBarsAboveAndBelow) {
    // The width limits the scale: 1280 / 1024 = 1.25, while 1024 / 768 would allow 1.33. The
    // picture is 768 × 1.25 = 960 rows high, and the 64 rows left over are split into two bars of
    // 32.
    StartLetterboxed(1280, 1024);
    const Image image = DrawnFrame(0xFF0000FF, [&] { Render(Quad(0, 0, 1024, 768, 0xFFFFFFFF)); });
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 1024);
    // Scale 1.25, top bar 32.
    EXPECT_EQ(image.At(640, 31), kBlue);
    // The picture takes rows 32 to 991, since 32 + 960 = 992 is the first row of the lower bar.
    EXPECT_EQ(image.At(640, 32), kWhite);
    EXPECT_EQ(image.At(640, 991), kWhite);
    EXPECT_EQ(image.At(640, 992), kBlue);
    EXPECT_EQ(image.At(0, 500), kWhite);
    EXPECT_EQ(image.At(1279, 500), kWhite);

    // Drawing beyond the design area never reaches the bars, clipped or not.
    const Image oversized = DrawnFrame(0xFF0000FF, [&] { Render(Quad(-100, -100, 1300, 1000, 0xFFFFFFFF)); });
    EXPECT_TRUE(FilledExactly(oversized, 0, 32, 1280, 992, kWhite, kBlue));
    const Image clipped = DrawnFrame(0xFF0000FF, [&] {
        // Game y 700 lands at 700 × 1.25 + 32 = 907. The clip would end at game y 900 but is cut
        // at the design edge, 768, which is row 992.
        pge_->Gfx_SetClipping(0, 700, 1024, 200);
        Render(Quad(-100, -100, 1300, 1000, 0xFFFFFFFF));
    });
    EXPECT_TRUE(FilledExactly(clipped, 0, 907, 1280, 992, kWhite, kBlue));
}

TEST_F(PixelTest, WiderScreenShowsTheWideViewInTheSideBars) {
    // The height limits the scale here: 1080 / 768 = 1.40625. The design area becomes 1440 pixels
    // wide, leaving 240 on each side, or about 170.7 game units.
    StartLetterboxed(1920, 1080);
    // Scale 1.40625, left bar 240; game x -170 is inside the wide view's left margin.
    const Image image = DrawnFrame(0xFF0000FF, [&] {
        Render(Quad(-170, 100, 70, 100, 0xFFFFFFFF));
        Render(Quad(0, 300, 1024, 100, 0xFF00FF00));
    });
    ASSERT_EQ(image.width, 1920);
    ASSERT_EQ(image.height, 1080);
    // Game -170 lands at 0.94 and -100 at 99.38 (pixel edges).
    const int row = 210;  // game y 150
    // A pixel is filled when its centre lies inside the quad. Centre 0.5 is left of 0.94 and 1.5
    // is right of it; 98.5 is left of 99.38 and 99.5 is past it.
    EXPECT_EQ(image.At(0, row), kBlue);
    EXPECT_EQ(image.At(1, row), kWhite);
    EXPECT_EQ(image.At(98, row), kWhite);
    EXPECT_EQ(image.At(99, row), kBlue);
    // The design area runs from pixel 240 to 1680.
    const int designRow = 492;  // game y 350
    // The green quad is exactly as wide as the design area, so the pixels beside it must show the
    // clear colour, which reaches into the side bars.
    EXPECT_EQ(image.At(239, designRow), kBlue);
    EXPECT_EQ(image.At(240, designRow), kGreen);
    EXPECT_EQ(image.At(1679, designRow), kGreen);
    EXPECT_EQ(image.At(1680, designRow), kBlue);
}

TEST_F(PixelTest, FlipsMirrorTexelsAndHotSpotsMoveTheSprite) {
    Start();
    // Texel (i, j) of a 4×2 texture, each one different.
    const auto texel = [](int i, int j) {
        // Red tells the column (30, 90, 150, 210) and green the row (60, 180), so a misplaced
        // texel shows which way it moved. Texel (1, 1) is 0xFF5AB420.
        return 0xFF000000u | uint32_t(30 + 60 * i) << 16 | uint32_t(60 + 120 * j) << 8 | 0x20;
    };
    std::vector<uint32_t> pixels;
    // Rows are the outer loop because MakeTexture expects the top row first.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            pixels.push_back(texel(i, j));
    const pgeTexture tex = MakeTexture(4, 2, pixels);

    struct Case {
        const char* what;
        bool flipX, flipY, hotSpotFlip;
        float hotX, hotY;
        int left, top;  // where the sprite's top-left lands when rendered at (50, 50)
    };
    // The top-left lands at 50 minus the hot spot. Mirroring replaces the hot spot by size minus
    // hot spot: on a sprite 4 wide, 1 becomes 3 and the left edge moves from 49 to 47. On a height
    // of 2, 0 becomes 2 and the top is 48.
    const Case cases[] = {
        {"plain", false, false, false, 0, 0, 50, 50},
        {"x flip", true, false, false, 0, 0, 50, 50},
        {"y flip", false, true, false, 0, 0, 50, 50},
        {"both flips", true, true, false, 0, 0, 50, 50},
        {"hot spot", false, false, false, 1, 1, 49, 49},
        {"x flip, hot spot stays", true, false, false, 1, 1, 49, 49},
        {"x flip, hot spot mirrored", true, false, true, 1, 1, 47, 49},
        {"y flip, hot spot mirrored", false, true, true, 1, 0, 49, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pgeSprite sprite(tex, 0, 0, 4, 2);
        sprite.SetHotSpot(c.hotX, c.hotY);
        sprite.SetFlip(c.flipX, c.flipY, c.hotSpotFlip);
        const Image image = DrawnFrame(0xFF000000, [&] { sprite.Render(50, 50); });
        EXPECT_TRUE(Matches(image, [&](int x, int y) {
            // Each screen pixel is traced back to the texel it should show. With an x flip, column
            // 0 shows texel 3.
            const int i = x - c.left, j = y - c.top;
            if (i < 0 || i >= 4 || j < 0 || j >= 2)
                return kBlack;
            return FromArgb(texel(c.flipX ? 3 - i : i, c.flipY ? 1 - j : j));
        }));
    }
}

TEST_F(PixelTest, RenderTargetSceneDrawsUprightThroughASprite) {
    Start();
    const pgeTarget target = pge_->Target_Create(64, 64, false);
    ASSERT_NE(target, 0u);
    // The target's scene is closed before its texture is used on the screen. The red square sits
    // in one corner only, so an upside-down result would show it at the bottom.
    ASSERT_TRUE(pge_->Gfx_BeginScene(target));
    pge_->Gfx_Clear(0xFF00FF00);
    Render(Quad(0, 0, 8, 8, 0xFFFF0000));
    pge_->Gfx_EndScene();

    const pgeTexture tex = pge_->Target_GetTexture(target);
    ASSERT_NE(tex, 0u);
    pgeSprite sprite(tex, 0, 0, 64, 64);
    const Image image = DrawnFrame(0xFF000000, [&] { sprite.Render(100, 100); });
    // Red in the sprite's top-left 8×8, the target's clear colour over the rest.
    EXPECT_TRUE(Matches(image, [](int x, int y) {
        if (x < 100 || x >= 164 || y < 100 || y >= 164)
            return kBlack;
        return x < 108 && y < 108 ? kRed : kGreen;
    }));
    EXPECT_EQ(image.At(101, 101), kRed);
    EXPECT_EQ(image.At(140, 140), kGreen);
    // The texture belongs to the target, so the target is freed only after the sprite has been
    // drawn.
    pge_->Target_Free(target);
}

TEST_F(PixelTest, TransparentPixelsLeaveTheStencilUnmarked) {
    // These states are set before Start because the window is opened with them.
    pge_->System_SetStateBool(PGE_ZBUFFER, true);
    pge_->System_SetStateBool(PGE_STENCIL, true);
    pge_->System_SetStateBool(PGE_TEXTUREFILTER, false);  // a sharp line between the halves
    Start();
    // Both texels are white and differ only in alpha, so alpha alone decides which half touches
    // the stencil.
    const pgeTexture halves = MakeTexture(2, 1, {0x00FFFFFF, 0xFFFFFFFF});

    // Both colour operations: the alpha test holds for each.
    for (const int blend : {BLEND_COLORMUL | BLEND_ALPHABLEND, BLEND_COLORADD | BLEND_ALPHABLEND}) {
        SCOPED_TRACE(testing::Message() << "blend " << blend);
        const Image image = DrawnFrame(0xFF000000, [&] {
            // The quad spans x 200 to 399, so the two texels meet at x = 300.
            pgeQuad hide = Quad(200, 200, 200, 100, 0xFFFFFFFF, halves, blend);
            hide.stencilMode = PGE_STENCIL_UNMARK;
            Render(hide);
            pgeQuad fill = Quad(0, 0, 1024, 768, 0xFFFF0000);
            // The masked fill draws only where the stencil is still 1, so it has to come after the
            // quad that unmarks. The white of the opaque half survives where the fill is kept out.
            fill.stencilMode = PGE_STENCIL_MASKED;
            Render(fill);
        });
        // The clear marked everything 1; only the opaque right half was unmarked.
        EXPECT_TRUE(FilledExactly(image, 300, 200, 400, 300, kWhite, kRed));
    }
}

} // namespace
} // namespace pgetest
