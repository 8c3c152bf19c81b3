/*
 * Sends real draws, clears and texture calls through the GL backend and compares the pixels read
 * back with values worked out by hand. A typical case clears the frame, adjusts a screen-space
 * DrawState, draws a few quads and checks the image from Read(). The order of setup matters: the
 * buffers are requested before the window exists, the backend is created on that window, and the
 * back buffer is sized before anything is drawn. A separate test at the end covers a window whose
 * swap loses the frame.
 */
#include "support/Pixels.h"
#include "host/GpuDrawSupport.h"
#include "host/gpu/GlBackend.h"
#include "host/window/Window.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ostream>
#include <vector>

using host::BlendFactor;
using host::DrawState;
using host::GpuRect;
using host::GpuVertex;
using host::Primitive;
using host::StencilPass;
using host::StencilTest;

namespace {

using testsupport::Image;
using testsupport::kBlack;
using testsupport::kBlue;
using testsupport::kGreen;
using testsupport::kRed;
using testsupport::kWhite;
using testsupport::Near;
using testsupport::Rgb;

using gpudraw::Quad;
using gpudraw::Texels;

// Window and back buffer share this size in the fixture, so a pixel of the frame is a pixel of the
// window.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// `inside` exactly on the rectangle's pixels, `outside` everywhere else.
testing::AssertionResult FilledExactly(const Image& image, const GpuRect& rect, Rgb inside, Rgb outside) {
    // The helper takes edges rather than a size, with right and bottom exclusive: {10, 10, 10, 10}
    // becomes 10, 10, 20, 20 and covers pixels 10 to 19.
    return testsupport::FilledExactly(image, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, inside,
                                      outside);
}

// The size has to be that of the surface drawn into; draws into a 64 × 64 target or a 320 × 200
// back buffer pass their own.
DrawState ScreenState(int width = kWidth, int height = kHeight) { return gpudraw::ScreenState(width, height); }

// Every case runs twice: drawn straight into the window, whose buffers match the back
// buffer, and into the offscreen back buffer that a window without depth and stencil needs.
// Both must give the same pixels.
class GlBackendTest : public testing::TestWithParam<bool> {
protected:
    // The parameter is true for drawing straight into the window and false for the offscreen
    // buffer. Each step needs the one before it, so ASSERT stops at the first that fails.
    void SetUp() override {
        const bool direct = GetParam();
        // This has to come before the window is created, because a window's GL pixel format is
        // fixed at creation.
        host::GlBackend::RequestWindowBuffers(direct);
        ASSERT_TRUE(window_.Create("GlBackendTest", kWidth, kHeight, false)) << window_.Error();
        ASSERT_TRUE(gpu_.Create(window_, false)) << gpu_.Error();
        ASSERT_TRUE(gpu_.ResizeBackBuffer(kWidth, kHeight, true));
        // Without this check a driver that gave other window buffers than requested would run the
        // same path twice, and one of the two would go untested.
        ASSERT_EQ(gpu_.DrawsToWindow(), direct);
    }
    // GL keeps an error recorded until it is asked for, so this one check covers the GL calls of
    // the test body. It needs a current context, hence the test for IsReady, which also covers a
    // SetUp that failed early.
    void TearDown() override {
        if (gpu_.IsReady()) {
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }

    // Flag 1 clears colour and flag 2 depth; the default 7 takes in stencil as well. Values for
    // buffers whose flag is absent must have no effect.
    void ClearAll(uint32_t argb, float z = 1, uint32_t stencil = 0, uint32_t flags = 7) {
        gpu_.Clear({0, 0, kWidth, kHeight}, argb, z, stencil, flags);
    }
    // The count passed to Draw is in primitives, not vertices: 1 stands for four corners.
    void DrawQuad(const std::array<GpuVertex, 4>& quad, const DrawState& state) {
        gpu_.Draw(Primitive::Quads, quad.data(), 1, state);
    }
    // Words are 0xAARRGGBB, row by row from the top. A failure is reported with EXPECT because
    // ASSERT returns without a value and cannot be used in a function that returns one.
    uint32_t Texture(int width, int height, std::initializer_list<uint32_t> words) {
        const std::vector<uint8_t> bytes = Texels(words);
        const uint32_t id = gpu_.CreateTexture(width, height, bytes.data());
        EXPECT_NE(id, 0u);
        return id;
    }
    // The buffer must be sized beforehand, four bytes per pixel, as ReadBackBuffer only fills what
    // it is given and fails if that is too small. It sets the image's width and height itself.
    Image Read() {
        Image image;
        image.bgra.resize(static_cast<size_t>(kWidth) * kHeight * 4);
        EXPECT_TRUE(gpu_.ReadBackBuffer(image.width, image.height, image.bgra.data(), image.bgra.size()));
        return image;
    }

    host::Window window_;  // outlives the backend
    host::GlBackend gpu_;
};

// Four different texels on four pixels, with linear filtering on: a shift of even part of a texel
// would mix neighbouring colours and fail the exact comparisons. The order of the colours also
// shows that the first row of data is the upper one.
TEST_P(GlBackendTest, TexelsLandOnWholePixels) {
    ClearAll(0xFF000000);
    DrawState state = ScreenState();
    state.texture0 = Texture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    state.linearFilter = true;
    DrawQuad(Quad(10, 10, 12, 12, 0xFFFFFFFF), state);

    const Image image = Read();
    EXPECT_EQ(image.At(10, 10), kRed);
    EXPECT_EQ(image.At(11, 10), kGreen);
    EXPECT_EQ(image.At(10, 11), kBlue);
    EXPECT_EQ(image.At(11, 11), kWhite);
    // The quad from 10 to 12 covers pixels 10 and 11 only, so the pixels just left, right, above,
    // below and diagonally beyond must still be background.
    for (auto [x, y] : {std::pair{9, 10}, {12, 10}, {10, 9}, {10, 12}, {12, 12}})
        EXPECT_EQ(image.At(x, y), kBlack) << x << "," << y;
}

// Edges at 10 and 20 cover pixels 10 to 19 in both directions. The whole image is compared, so a
// stray row or column anywhere fails too.
TEST_P(GlBackendTest, UntexturedQuadCoversExactlyItsPixels) {
    ClearAll(0xFF000000);
    DrawQuad(Quad(10, 10, 20, 20, 0xFFFFFFFF), ScreenState());
    EXPECT_TRUE(FilledExactly(Read(), {10, 10, 10, 10}, kWhite, kBlack));
}

// Edges through pixel centres: the pixel belongs to the rectangle at its top and left
// edges only, on the window as in the offscreen buffer, so rectangles that share an edge
// never both draw the row between them.
TEST_P(GlBackendTest, EdgesThroughPixelCentresKeepTheTopLeftRule) {
    ClearAll(0xFF000000);
    const DrawState state = ScreenState();
    DrawQuad(Quad(2.5f, 10.5f, 6.5f, 20.5f, 0xFFFF0000), state);
    DrawQuad(Quad(2.5f, 20.5f, 6.5f, 24.5f, 0xFF00FF00), state);
    const Image image = Read();
    // Pixel 2 has its centre at 2.5, on the left edge, and is drawn; pixel 6 has its centre at
    // 6.5, on the right edge, and is not. In the same way row 20 lies on the shared edge and
    // belongs to the lower, green quad alone.
    EXPECT_TRUE(testsupport::Matches(image, [](int x, int y) {
        if (x < 2 || x >= 6)
            return kBlack;
        return y >= 10 && y < 20 ? kRed : y >= 20 && y < 24 ? kGreen : kBlack;
    }));
}

// The shaded colour is diffuse × texel, or diffuse + texel with colorAdd, and the blend then
// combines it with the background. An untextured draw behaves as if its texel were opaque white.
TEST_P(GlBackendTest, BlendWordsAndColourOperations) {
    struct Case {
        const char* name;
        BlendFactor source, destination;
        uint32_t background, diffuse, texel;  // texel 0: untextured
        bool colorAdd;
        Rgb want;
    };
    // Some results by hand: additive gives 64 + 128 = 192 in red; modulate gives 32 × 64 / 255 =
    // 8, and colour add 32 + 64 = 96. Untextured colour add is 32 + 255, held at 255. With
    // destination alpha at one, InvDestAlpha is 0 and DestAlpha 1, so the background's 64 stays.
    // Source colour squares 128 to 64, and inverse destination colour gives 255 - 64 = 191.
    const Case cases[] = {
        {"alpha over black", BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, 0xFF000000, 0x80FF0000, 0, false,
         {128, 0, 0}},
        {"additive", BlendFactor::SrcAlpha, BlendFactor::One, 0xFF404040, 0x80FF0000, 0, false, {192, 64, 64}},
        {"modulate", BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, 0xFF000000, 0xFF202020, 0xFF404040, false,
         {8, 8, 8}},
        {"colour add", BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, 0xFF000000, 0xFF202020, 0xFF404040, true,
         {96, 96, 96}},
        {"untextured colour add", BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, 0xFF000000, 0xFF202020, 0, true,
         {255, 255, 255}},
        {"destination alpha is one", BlendFactor::InvDestAlpha, BlendFactor::DestAlpha, 0xFF404040, 0xFFFF0000, 0,
         false, {64, 64, 64}},
        {"source colour", BlendFactor::SrcColor, BlendFactor::Zero, 0xFF000000, 0xFF808080, 0, false, {64, 64, 64}},
        {"inverse source colour", BlendFactor::Zero, BlendFactor::InvSrcColor, 0xFFFFFFFF, 0xFF00FF80, 0, false,
         {255, 0, 127}},
        {"destination colour", BlendFactor::DestColor, BlendFactor::Zero, 0xFF404040, 0xFF808080, 0, false,
         {32, 32, 32}},
        {"inverse destination colour", BlendFactor::InvDestColor, BlendFactor::Zero, 0xFF404040, 0xFFFFFFFF, 0,
         false, {191, 191, 191}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAll(c.background);
        DrawState state = ScreenState();
        state.source = c.source;
        state.destination = c.destination;
        state.colorAdd = c.colorAdd;
        state.texture0 = c.texel ? Texture(1, 1, {c.texel}) : 0;
        DrawQuad(Quad(0, 0, 16, 16, c.diffuse), state);
        // The tolerance of 1 allows for rounding, as products such as 128 × 128 / 255 are not
        // whole numbers.
        EXPECT_TRUE(Near(Read().At(8, 8), c.want, 1));
        // For the untextured cases this passes 0, which DeleteTexture has to accept.
        gpu_.DeleteTexture(state.texture0);
    }
}

// A transparent fragment leaves the pixel as it was under every blend, even those that
// would write the source colour whatever its alpha.
TEST_P(GlBackendTest, TransparentFragmentsChangeNothingUnderAnyBlend) {
    // The first two blends leave the pixel alone by their own arithmetic at alpha 0. The others
    // would not: One/Zero writes plain red, DestColor/Zero multiplies the background by red, and
    // InvSrcAlpha/SrcAlpha becomes source × 1 + destination × 0.
    const std::pair<BlendFactor, BlendFactor> blends[] = {
        {BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha}, {BlendFactor::SrcAlpha, BlendFactor::One},
        {BlendFactor::One, BlendFactor::Zero},             {BlendFactor::DestColor, BlendFactor::Zero},
        {BlendFactor::InvSrcAlpha, BlendFactor::SrcAlpha},
    };
    for (const auto& [source, destination] : blends) {
        ClearAll(0xFF406080);
        DrawState state = ScreenState();
        state.source = source;
        state.destination = destination;
        DrawQuad(Quad(4, 4, 12, 12, 0x00FF0000), state);
        const Image image = Read();
        EXPECT_EQ(image.At(8, 8), (Rgb{0x40, 0x60, 0x80})) << static_cast<int>(source) << "/" << static_cast<int>(destination);
    }
}

TEST_P(GlBackendTest, ViewportClipsDrawingAndClearsOnlyItsRectangle) {
    const GpuRect viewport{100, 50, 200, 100};
    DrawState state = ScreenState();
    state.viewport = viewport;

    ClearAll(0xFF000000);
    // The quad is as large as the window, so only the viewport can hold it back to 200 × 100
    // pixels.
    DrawQuad(Quad(0, 0, kWidth, kHeight, 0xFFFF0000), state);
    EXPECT_TRUE(FilledExactly(Read(), viewport, kRed, kBlack));

    // A clear of another rectangle in between must not leave its scissor behind.
    ClearAll(0xFF000000);
    // Black on black: this clear changes no pixel itself, and only a scissor rectangle it left
    // behind could show, by cutting the next draw down to 10 × 10.
    gpu_.Clear({0, 0, 10, 10}, 0xFF000000, 1, 0, 1);
    DrawQuad(Quad(0, 0, kWidth, kHeight, 0xFFFF0000), state);
    EXPECT_TRUE(FilledExactly(Read(), viewport, kRed, kBlack));

    ClearAll(0xFF000000);
    gpu_.Clear(viewport, 0xFF00FF00, 1, 0, 1);
    EXPECT_TRUE(FilledExactly(Read(), viewport, kGreen, kBlack));

    ClearAll(0xFF000000);
    // An empty viewport or clear rectangle means that nothing is touched, not that the limit is
    // off, so the frame must stay black throughout.
    state.viewport = {100, 50, 0, 100};
    DrawQuad(Quad(0, 0, kWidth, kHeight, 0xFFFF0000), state);
    gpu_.Clear({100, 50, 200, 0}, 0xFF00FF00, 1, 0, 1);
    EXPECT_TRUE(FilledExactly(Read(), {}, kBlack, kBlack));
}

// GL applies the depth write mask to clears as well as draws, so a depth clear after a draw
// without depth writes does nothing unless the backend opens the mask first.
TEST_P(GlBackendTest, DepthClearIgnoresTheDrawWriteMask) {
    ClearAll(0xFF000000, 1.0f);
    DrawState state = ScreenState();
    state.depthTest = true;
    state.depthWrite = false;
    DrawQuad(Quad(0, 0, 4, 4, 0xFF0000FF, 0, 0, 1, 1, 0.9f), state);  // leaves the depth mask closed
    // Flag 2 sets only depth, and only in the left half: 0.25 there, while the right half keeps 1.
    gpu_.Clear({0, 0, kWidth / 2, kHeight}, 0, 0.25f, 0, 2);
    // A clear of colour alone: if the depth of 0 given here were written too, the next quad would
    // fail everywhere.
    ClearAll(0xFF000000, 0, 0, 1);
    // At depth 0.5 the quad is hidden behind 0.25 on the left and passes in front of 1 on the
    // right. Had the depth clear been lost, the left half would be red as well.
    DrawQuad(Quad(0, 0, kWidth, kHeight, 0xFFFF0000, 0, 0, 1, 1, 0.5f), state);
    EXPECT_TRUE(FilledExactly(Read(), {kWidth / 2, 0, kWidth / 2, kHeight}, kRed, kBlack));
}

// Stencil starts at 1 and the first draw replaces it with 0 wherever a fragment survives. The
// invisible left half must be discarded before the stencil operation, not merely blended away, so
// that 1 remains there.
TEST_P(GlBackendTest, AlphaTestedFragmentsLeaveStencilAlone) {
    ClearAll(0xFF000000, 1, 1);
    DrawState state = ScreenState();
    state.texture0 = Texture(2, 1, {0x00FFFFFF, 0xFFFFFFFF});  // invisible left, white right
    state.linearFilter = false;
    state.source = BlendFactor::One;  // without the alpha test the left half would show
    state.destination = BlendFactor::Zero;
    state.stencilTest = true;
    state.stencilFunc = StencilTest::Always;
    state.stencilRef = 0;
    state.stencilPass = StencilPass::Replace;
    DrawQuad(Quad(0, 0, kWidth, kHeight, 0xFFFFFFFF), state);

    DrawState red = ScreenState();
    red.stencilTest = true;
    red.stencilFunc = StencilTest::Equal;
    red.stencilRef = 1;
    red.stencilPass = StencilPass::Keep;
    // Red lands only where stencil still holds 1, which turns the stencil contents into visible
    // pixels: red on the left, the first draw's white on the right.
    DrawQuad(Quad(0, 0, kWidth, kHeight, 0xFFFF0000), red);
    EXPECT_TRUE(FilledExactly(Read(), {0, 0, kWidth / 2, kHeight}, kRed, kWhite));
}

// Three steps from one short of the limit tell saturating from wrapping: 254 must stop at 255,
// where wrapping would end at 1, and 1 must stop at 0, where wrapping would end at 254.
TEST_P(GlBackendTest, StencilIncrementAndDecrementSaturate) {
    struct Case {
        uint32_t cleared;
        StencilPass pass;
        int expected;
    };
    for (const Case& c : {Case{254, StencilPass::Increment, 255}, Case{1, StencilPass::Decrement, 0}}) {
        SCOPED_TRACE(c.expected);
        ClearAll(0xFF000000, 1, c.cleared);
        DrawState state = ScreenState();
        state.stencilTest = true;
        state.stencilFunc = StencilTest::Always;
        state.stencilPass = c.pass;
        // Zero and One keep the destination colour, so these draws alter stencil only and the
        // frame stays black for the probe.
        state.source = BlendFactor::Zero;
        state.destination = BlendFactor::One;
        for (int i = 0; i < 3; ++i)
            DrawQuad(Quad(0, 0, 8, 8, 0xFFFFFFFF), state);
        DrawState probe = ScreenState();
        probe.stencilTest = true;
        probe.stencilFunc = StencilTest::Equal;
        probe.stencilRef = c.expected;
        probe.stencilPass = StencilPass::Keep;
        // The probe is larger than the quad drawn before it. Outside the 8 × 8 area stencil still
        // holds the cleared value, which differs from the expected one, so red there would be
        // wrong.
        DrawQuad(Quad(0, 0, 16, 16, 0xFFFF0000), probe);
        EXPECT_TRUE(FilledExactly(Read(), {0, 0, 8, 8}, kRed, kBlack));
    }
}

// GL counts framebuffer rows from the bottom, while the draws here count from the top. One quarter
// of the target is marked so that a flip in either direction would move it.
TEST_P(GlBackendTest, RenderTargetIsSampledTheRightWayUp) {
    const uint32_t target = gpu_.CreateTarget(64, 64, true);
    ASSERT_NE(target, 0u);
    ASSERT_NE(gpu_.TargetTexture(target), 0u);
    ASSERT_TRUE(gpu_.BindTarget(target));
    gpu_.Clear({0, 0, 64, 64}, 0xFF0000FF, 1, 0, 3);
    DrawQuad(Quad(0, 0, 32, 32, 0xFFFF0000), ScreenState(64, 64));  // top-left quarter red

    ASSERT_TRUE(gpu_.BindTarget(0));
    ClearAll(0xFF00FF00);
    DrawState state = ScreenState();
    state.texture0 = gpu_.TargetTexture(target);
    state.linearFilter = false;  // blended with source alpha: the target must sample opaque
    DrawQuad(Quad(100, 100, 164, 164, 0xFFFFFFFF), state);

    // The target is shown texel for pixel from (100, 100), so red must end at 131 and blue begin
    // at 132. Upside down, (100, 132) would be red instead. The two green pixels lie just outside
    // the quad.
    const Image image = Read();
    EXPECT_EQ(image.At(100, 100), kRed);
    EXPECT_EQ(image.At(131, 131), kRed);
    EXPECT_EQ(image.At(132, 100), kBlue);
    EXPECT_EQ(image.At(100, 132), kBlue);
    EXPECT_EQ(image.At(163, 163), kBlue);
    EXPECT_EQ(image.At(99, 100), kGreen);
    EXPECT_EQ(image.At(164, 164), kGreen);

    // Unknown and deleted ids get a plain refusal: false from BindTarget and 0 from TargetTexture.
    EXPECT_FALSE(gpu_.BindTarget(target + 1000));
    EXPECT_EQ(gpu_.TargetTexture(target + 1000), 0u);
    gpu_.DeleteTarget(target);
    EXPECT_FALSE(gpu_.BindTarget(target));
    EXPECT_EQ(gpu_.TargetTexture(target), 0u);
}

TEST_P(GlBackendTest, UpdateTextureCopiesASubRectangleWithPitch) {
    ClearAll(0xFF00FF00);
    const uint32_t texture = gpu_.CreateTexture(4, 4, nullptr);  // zeros: fully transparent
    ASSERT_NE(texture, 0u);
    // Three pixels per source row; the third must not be copied.
    const std::vector<uint8_t> source = Texels({0xFFFF0000, 0xFF00FF00, 0xFFFF00FF, 0xFF0000FF, 0xFFFFFFFF, 0xFFFF00FF});
    // The pitch of 12 bytes is three texels of four bytes, so the second row starts at the fourth
    // word, blue. A copy that ignored the pitch would begin it with the magenta third word.
    gpu_.UpdateTexture(texture, 1, 1, 2, 2, source.data(), 12);
    // From 3, two more texels reach 5 in a texture of 4. The update is dropped as a whole, and
    // texel (3, 3) must stay transparent.
    gpu_.UpdateTexture(texture, 3, 3, 2, 2, source.data(), 12);  // out of bounds: ignored
    gpu_.UpdateTexture(texture + 1000, 0, 0, 1, 1, source.data(), 4);

    ClearAll(0xFF000000);
    DrawState state = ScreenState();
    state.texture0 = texture;
    state.linearFilter = false;
    DrawQuad(Quad(200, 200, 204, 204, 0xFFFFFFFF), state);
    const Image image = Read();
    // Only the inner 2 × 2 texels were written. The rest are still transparent, so the black
    // background shows through them.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            Rgb want = kBlack;
            if (y == 1)
                want = x == 1 ? kRed : x == 2 ? kGreen : kBlack;
            if (y == 2)
                want = x == 1 ? kBlue : x == 2 ? kWhite : kBlack;
            EXPECT_EQ(image.At(200 + x, 200 + y), want) << x << "," << y;
        }
}

// Draws that cover what they touch skip blending: their pixels must be the same as blended
// ones, and anything translucent (a texel, a vertex, a later update, another blend) must
// still blend. All cases go into one frame, side by side, so each follows the one before.
TEST_P(GlBackendTest, OpaqueDrawsAndTranslucentOnesSideBySide) {
    constexpr uint32_t kOpaque = 0xFF2080C0, kHalf = 0x80FF0000;
    const uint32_t opaque = Texture(1, 1, {kOpaque});
    // These three textures change after creation, and what the backend knows of their opacity has
    // to follow: one translucent texel is enough to lose it, replacing every texel gains it, and
    // replacing one of two translucent texels does not.
    const uint32_t madeTranslucent = Texture(2, 1, {kOpaque, kOpaque});
    const std::vector<uint8_t> half = Texels({kHalf});
    gpu_.UpdateTexture(madeTranslucent, 1, 0, 1, 1, half.data(), 4);
    const uint32_t madeOpaque = Texture(2, 1, {kHalf, kHalf});
    const std::vector<uint8_t> whole = Texels({kOpaque, kOpaque});
    gpu_.UpdateTexture(madeOpaque, 0, 0, 2, 1, whole.data(), 8);
    const uint32_t partlyOpaque = Texture(2, 1, {kHalf, kHalf});
    const std::vector<uint8_t> one = Texels({kOpaque});
    gpu_.UpdateTexture(partlyOpaque, 0, 0, 1, 1, one.data(), 4);

    struct Case {
        const char* name;
        uint32_t texture;
        float u;  // the texel's centre
        uint32_t diffuse;
        BlendFactor source, destination;
        Rgb want;  // over a background of 0x404040
    };
    const Rgb texel{0x20, 0x80, 0xC0};
    // Over 0x40, half-transparent red gives 128 + 32 = 0xA0 in red and 0x20 elsewhere. The
    // translucent vertex averages texel and background: (0x20 + 0x40) / 2 = 0x30. Additive sums
    // them, and blue, 0xC0 + 0x40, is held at 0xFF.
    const Case cases[] = {
        {"opaque texel", opaque, 0.5f, 0xFFFFFFFF, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, texel},
        {"translucent vertex", opaque, 0.5f, 0x80FFFFFF, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha,
         {0x30, 0x60, 0x80}},
        {"copy", opaque, 0.5f, 0xFFFFFFFF, BlendFactor::One, BlendFactor::Zero, texel},
        {"additive", opaque, 0.5f, 0xFFFFFFFF, BlendFactor::SrcAlpha, BlendFactor::One, {0x60, 0xC0, 0xFF}},
        {"untextured", 0, 0.5f, 0xFF2080C0, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, texel},
        {"texel updated translucent", madeTranslucent, 0.75f, 0xFFFFFFFF, BlendFactor::SrcAlpha,
         BlendFactor::InvSrcAlpha, {0xA0, 0x20, 0x20}},
        {"texel beside it", madeTranslucent, 0.25f, 0xFFFFFFFF, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha,
         texel},
        {"updated opaque in whole", madeOpaque, 0.25f, 0xFFFFFFFF, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha,
         texel},
        {"updated opaque in part", partlyOpaque, 0.75f, 0xFFFFFFFF, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha,
         {0xA0, 0x20, 0x20}},
    };
    ClearAll(0xFF404040);
    int x = 0;
    for (const Case& c : cases) {
        DrawState state = ScreenState();
        state.texture0 = c.texture;
        state.linearFilter = false;
        state.source = c.source;
        state.destination = c.destination;
        // Both corners get the same u and v, so the whole quad shows one texel: 0.25 and 0.75 are
        // the two centres in a texture two texels wide. Quads are 8 pixels wide and start 10
        // apart, which keeps them from touching.
        DrawQuad(Quad(x, 0, x + 8, 8, c.diffuse, c.u, 0.5f, c.u, 0.5f), state);
        x += 10;
    }
    // One batch of two quads, the second translucent: the whole batch blends.
    DrawState state = ScreenState();
    state.texture0 = opaque;
    const auto first = Quad(x, 0, x + 8, 8, 0xFFFFFFFF), second = Quad(x + 10, 0, x + 18, 8, 0x80FFFFFF);
    std::vector<GpuVertex> batch(first.begin(), first.end());
    batch.insert(batch.end(), second.begin(), second.end());
    gpu_.Draw(Primitive::Quads, batch.data(), 2, state);

    const Image image = Read();
    // Walks the same positions as the drawing loop, so both must advance by the same step; x ends
    // at the batch's first quad.
    x = 0;
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(image.At(x + 4, 4), c.want, 1)) << c.name;
        x += 10;
    }
    EXPECT_EQ(image.At(x + 4, 4), texel) << "batch, opaque quad";
    EXPECT_TRUE(Near(image.At(x + 14, 4), {0x30, 0x60, 0x80}, 1)) << "batch, translucent quad";
    EXPECT_EQ(image.At(x + 4, 12), (Rgb{0x40, 0x40, 0x40})) << "below the quads";
}

// Linear filtering of a texture shown at its own size lands every pixel on a texel; shifted by
// half a pixel, scaled, or in a batch with such a quad, it must still mix neighbouring texels.
TEST_P(GlBackendTest, LinearFilteringAtTheTexturesOwnSizeAndOffIt) {
    ClearAll(0xFF000000);
    DrawState state = ScreenState();
    state.linearFilter = true;
    state.texture0 = Texture(2, 1, {0xFF000000, 0xFFFFFFFF});
    DrawQuad(Quad(10, 10, 12, 11, 0xFFFFFFFF), state);
    DrawQuad(Quad(20, 10, 22, 11, 0xFFFFFFFF, 1, 0, 0, 1), state);  // mirrored
    // The quad covers pixels 30 and 31. The centre of pixel 31 lies one pixel inside the left
    // edge, at u = 0.5, exactly between black and white. Pixel 30 samples at the texture's edge,
    // where the result depends on wrapping, and is not checked.
    DrawQuad(Quad(30.5f, 10, 32.5f, 11, 0xFFFFFFFF), state);        // half a pixel off
    DrawQuad(Quad(40, 10, 44, 11, 0xFFFFFFFF), state);              // twice its size
    const auto exact = Quad(50, 10, 52, 11, 0xFFFFFFFF), off = Quad(60.5f, 10, 62.5f, 11, 0xFFFFFFFF);
    std::vector<GpuVertex> batch(exact.begin(), exact.end());
    batch.insert(batch.end(), off.begin(), off.end());
    // Filtering is set per draw call, so one quad off the pixels makes the whole batch filter
    // linearly. The exact quad still comes out unmixed, as its samples fall on texel centres.
    gpu_.Draw(Primitive::Quads, batch.data(), 2, state);
    DrawState column = state;
    column.texture0 = Texture(1, 2, {0xFF000000, 0xFFFFFFFF});
    DrawQuad(Quad(70, 10.5f, 71, 12.5f, 0xFFFFFFFF), column);       // half a pixel down

    const Image image = Read();
    const Rgb grey{128, 128, 128};
    struct Expect {
        int x, y;
        Rgb want;
    };
    // At twice the size, pixel 41 samples at texel position 0.75 and pixel 42 at 1.25. With texel
    // centres at 0.5 and 1.5 that is a quarter and three quarters of white: 64 and 191.
    const Expect expects[] = {
        {10, 10, kBlack}, {11, 10, kWhite},              // its own size
        {20, 10, kWhite}, {21, 10, kBlack},              // mirrored
        {31, 10, grey},                                  // half a pixel off: half of each
        {41, 10, {64, 64, 64}}, {42, 10, {191, 191, 191}},  // twice its size
        {50, 10, kBlack}, {51, 10, kWhite}, {61, 10, grey},  // one batch
        {70, 11, grey},
    };
    for (const Expect& e : expects)
        EXPECT_TRUE(Near(image.At(e.x, e.y), e.want, 2)) << e.x << "," << e.y;
}

// A size is valid from 1 up to MaxTextureSize in both directions, for textures and targets alike.
// A refused size must not leave a GL error recorded either, since TearDown would report it.
TEST_P(GlBackendTest, CreateTextureRefusesBadSizes) {
    const int max = gpu_.MaxTextureSize();
    ASSERT_GE(max, 2048);
    for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-1, 4}, {max + 1, 1}, {1, max + 1}}) {
        EXPECT_EQ(gpu_.CreateTexture(w, h, nullptr), 0u) << w << "x" << h;
        EXPECT_EQ(gpu_.CreateTarget(w, h, false), 0u) << w << "x" << h;
    }
    // Deleting 0 or an id that was never handed out must do nothing.
    gpu_.DeleteTexture(0);
    gpu_.DeleteTexture(12345);
    gpu_.DeleteTarget(12345);
}

TEST_P(GlBackendTest, NearestAndLinearFiltering) {
    struct Case {
        bool linear;
        int want[8];
    };
    // A black and a white texel stretched over eight pixels, clamped at the edges.
    const Case cases[] = {
        {false, {0, 0, 0, 0, 255, 255, 255, 255}},
        {true, {0, 0, 32, 96, 159, 223, 255, 255}},
    };
    const uint32_t texture = Texture(2, 1, {0xFF000000, 0xFFFFFFFF});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linear ? "linear" : "nearest");
        ClearAll(0xFF000000);
        DrawState state = ScreenState();
        state.texture0 = texture;
        state.linearFilter = c.linear;
        DrawQuad(Quad(300, 300, 308, 301, 0xFFFFFFFF), state);
        const Image image = Read();
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(Near(image.At(300 + i, 300), {c.want[i], c.want[i], c.want[i]}, 2)) << i;
    }
}

TEST_P(GlBackendTest, WrapAndClampBeyondOne) {
    // Two texels over four pixels with u from 0 to 2: the last two sample at 1.25 and 1.75.
    const uint32_t texture = Texture(2, 1, {0xFFFF0000, 0xFF0000FF});
    for (bool clamp : {false, true}) {
        SCOPED_TRACE(clamp ? "clamp" : "wrap");
        ClearAll(0xFF000000);
        DrawState state = ScreenState();
        state.texture0 = texture;
        state.clamp = clamp;
        DrawQuad(Quad(300, 310, 304, 311, 0xFFFFFFFF, 0, 0, 2, 1), state);
        const Image image = Read();
        // The samples at u = 0.25, 0.75, 1.25 and 1.75 all fall on texel centres, so the colours
        // are exact under either filter. Only the third pixel tells the modes apart: wrapped, 1.25
        // becomes 0.25 and is red; clamped, it stays on the last texel, blue.
        EXPECT_EQ(image.At(300, 310), kRed);
        EXPECT_EQ(image.At(301, 310), kBlue);
        EXPECT_EQ(image.At(302, 310), clamp ? kBlue : kRed);
        EXPECT_EQ(image.At(303, 310), kBlue);
    }
}

TEST_P(GlBackendTest, SecondStageUsesItsMatrixNearestAndClamped) {
    ClearAll(0xFF000000);
    DrawState state = ScreenState();
    state.texture1 = Texture(1, 2, {0xFFFF0000, 0xFF0000FF});  // red above blue
    state.linearFilter = true;  // stage 0 settings must not reach stage 1
    state.clamp = false;
    // u' = 0, v' = u + 0.25: across four pixels v' = 0.375, 0.625, 0.875, 1.125.
    const float matrix[6] = {0, 1, 0, 0, 0, 0.25f};
    std::copy(std::begin(matrix), std::end(matrix), state.texture1Matrix);
    DrawQuad(Quad(400, 400, 404, 401, 0xFF808080), state);
    const Image image = Read();
    // Each pixel is the diffuse 0x80 times the second stage's texel. At v' = 0.375 linear
    // filtering would mix in blue, so pure red shows nearest sampling; at 1.125 wrapping would
    // return to red, so blue shows clamping.
    const Rgb darkRed{128, 0, 0}, darkBlue{0, 0, 128};
    EXPECT_EQ(image.At(400, 400), darkRed);
    EXPECT_EQ(image.At(401, 400), darkBlue);
    EXPECT_EQ(image.At(402, 400), darkBlue);
    EXPECT_EQ(image.At(403, 400), darkBlue);
}

TEST_P(GlBackendTest, TrianglesAndLines) {
    ClearAll(0xFF000000);
    const DrawState state = ScreenState();
    const uint32_t white = 0xFFFFFFFF;
    // Two triangles that share the diagonal from (600, 100) to (610, 110); together they must fill
    // the square with no gap along it.
    const GpuVertex triangles[] = {{600, 100, 0, white, 0, 0, 0, 0},  {610, 100, 0, white, 0, 0, 0, 0},
                                   {610, 110, 0, white, 0, 0, 0, 0},  {600, 100, 0, white, 0, 0, 0, 0},
                                   {610, 110, 0, white, 0, 0, 0, 0},  {600, 110, 0, white, 0, 0, 0, 0}};
    gpu_.Draw(Primitive::Triangles, triangles, 2, state);
    EXPECT_TRUE(FilledExactly(Read(), {600, 100, 10, 10}, kWhite, kBlack));

    ClearAll(0xFF000000);
    // At y = 50.5 the line runs through the centres of row 50, so only that row may light up.
    const GpuVertex line[] = {{700, 50.5f, 0, white, 0, 0, 0, 0}, {710, 50.5f, 0, white, 0, 0, 0, 0}};
    gpu_.Draw(Primitive::Lines, line, 1, state);
    const Image image = Read();
    // The ends are left out: whether the first and last pixels of a line are drawn depends on the
    // rasteriser.
    for (int x = 702; x < 708; ++x)
        EXPECT_EQ(image.At(x, 50), kWhite) << x;
    EXPECT_EQ(image.At(705, 49), kBlack);
    EXPECT_EQ(image.At(705, 51), kBlack);
}

TEST_P(GlBackendTest, LargeBatchesAreDrawnInFull) {
    // 2500 one-pixel quads per call: several index-buffer chunks, and enough calls to
    // cycle the streaming vertex buffer.
    constexpr int kSide = 50;
    std::vector<GpuVertex> vertices;
    ClearAll(0xFF000000);
    for (int round = 0; round < 8; ++round) {
        // Red grows by 30 with each round, so each call has its own colour: the eighth has 7 × 30
        // = 210.
        const uint32_t colour = 0xFF000000u | static_cast<uint32_t>(round * 30) << 16 | 0xFF;
        vertices.clear();
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const auto quad = Quad(500.0f + x, 500.0f + y, 501.0f + x, 501.0f + y, colour);
                vertices.insert(vertices.end(), quad.begin(), quad.end());
            }
        gpu_.Draw(Primitive::Quads, vertices.data(), kSide * kSide, ScreenState());
    }
    // Every round covers the same 50 × 50 pixels, so only the last one's colour may remain. A quad
    // lost from it would show an earlier round's red, and one drawn from overwritten vertices
    // would land elsewhere.
    EXPECT_TRUE(FilledExactly(Read(), {500, 500, kSide, kSide}, {210, 0, 255}, kBlack));
}

// The backend remembers what is bound to avoid repeating GL calls. Creating, deleting and binding
// resources changes GL's bindings in between, and each draw below fails if the remembered state is
// then out of date.
TEST_P(GlBackendTest, CachedStateSurvivesResourceCalls) {
    ClearAll(0xFF000000);
    DrawState state = ScreenState();
    state.linearFilter = false;
    const uint32_t red = Texture(1, 1, {0xFFFF0000});
    state.texture0 = red;
    DrawQuad(Quad(0, 0, 4, 4, 0xFFFFFFFF), state);
    const uint32_t blue = Texture(1, 1, {0xFF0000FF});  // uploading rebinds the unit
    // The state still names the red texture although the upload has just bound the blue one, so
    // the quad must be red.
    DrawQuad(Quad(10, 0, 14, 4, 0xFFFFFFFF), state);

    gpu_.DeleteTexture(red);
    // GL may hand out a deleted name again. If the old name were still remembered as bound, the
    // new texture would not be bound and the quad would not be green.
    state.texture0 = Texture(1, 1, {0xFF00FF00});  // may reuse the deleted name
    DrawQuad(Quad(20, 0, 24, 4, 0xFFFFFFFF), state);

    const uint32_t target = gpu_.CreateTarget(8, 8, false);
    ASSERT_TRUE(gpu_.BindTarget(target));
    // Going through the small target and back must restore the full-size surface for the next
    // draw.
    ASSERT_TRUE(gpu_.BindTarget(0));
    state.texture0 = blue;
    DrawQuad(Quad(30, 0, 34, 4, 0xFFFFFFFF), state);

    const Image image = Read();
    EXPECT_EQ(image.At(1, 1), kRed);
    EXPECT_EQ(image.At(11, 1), kRed);
    EXPECT_EQ(image.At(21, 1), kGreen);
    EXPECT_EQ(image.At(31, 1), kBlue);
}

TEST_P(GlBackendTest, BackBufferSurvivesPresentAndResize) {
    ClearAll(0xFF000000);
    DrawQuad(Quad(5, 5, 6, 6, 0xFFFFFFFF), ScreenState());
    gpu_.Present();
    const Image image = Read();
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    EXPECT_EQ(image.At(5, 5), kWhite);
    // Byte 3 of a BGRA pixel is alpha; the back buffer must read as opaque.
    EXPECT_EQ(image.bgra[(5 * kWidth + 5) * 4 + 3], 255);

    std::vector<uint8_t> small(320 * 200 * 4);
    int width = 0, height = 0;
    // A buffer that is too small makes the read fail, but the size is still reported, so a caller
    // can learn how much room to provide.
    EXPECT_FALSE(gpu_.ReadBackBuffer(width, height, small.data(), small.size()));
    EXPECT_EQ(width, kWidth);

    // A back buffer smaller than the window is scaled on Present.
    ASSERT_TRUE(gpu_.ResizeBackBuffer(320, 200, false));
    // A refused resize leaves the 320 × 200 buffer in place, as the draw and the read after it
    // show.
    EXPECT_FALSE(gpu_.ResizeBackBuffer(0, 200, false));
    DrawQuad(Quad(0, 0, 160, 100, 0xFFFF0000), ScreenState(320, 200));
    gpu_.Present();
    ASSERT_TRUE(gpu_.ReadBackBuffer(width, height, small.data(), small.size()));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    // Byte 2 is red. (159, 99) is the last pixel inside the quad and (159, 100) the first one
    // below it, which also shows that the rows read back run from top to bottom.
    EXPECT_EQ(small[(99 * 320 + 159) * 4 + 2], 255);
    EXPECT_EQ(small[(100 * 320 + 159) * 4 + 2], 0);
}

// Frames that are slow to fill and quick to hand over: the caller must not run ahead of the
// GPU by more than kFramesAhead frames, or the driver's queue, and its memory, grows.
TEST_P(GlBackendTest, BeginFrameWaitsForAllButTheLastFrames) {
    constexpr int kFrames = 6;
    constexpr int kLayers = 10;  // whole-window blended quads per frame
    DrawState state = ScreenState();
    std::vector<GpuVertex> layers;
    for (int i = 0; i < kLayers; ++i) {
        // An alpha of 8 in 255 keeps these quads from counting as opaque, so every layer is really
        // blended.
        const auto quad = Quad(0, 0, kWidth, kHeight, 0x08FFFFFF);
        layers.insert(layers.end(), quad.begin(), quad.end());
    }
    std::vector<GLsync> finished;  // after each frame's Present
    for (int frame = 0; frame < kFrames; ++frame) {
        gpu_.BeginFrame();
        // Were kFramesAhead 2, frame 5 would need frames 0 to 2 finished, while 3 and 4 could
        // still be in flight. For the first frames the value is negative and the loop checks
        // nothing.
        const int oldestWaited = frame - 1 - host::GlBackend::kFramesAhead;
        for (int done = 0; done <= oldestWaited; ++done) {
            GLint status = GL_UNSIGNALED;
            // This only asks for the fence's status and does not wait for it, so a signalled fence
            // is owed to the wait in BeginFrame and not to the test.
            glGetSynciv(finished[static_cast<size_t>(done)], GL_SYNC_STATUS, 1, nullptr, &status);
            EXPECT_EQ(status, GL_SIGNALED) << "frame " << done << " still drawing when frame " << frame << " begins";
        }
        ClearAll(0xFF000000);
        gpu_.Draw(Primitive::Quads, layers.data(), kLayers, state);
        gpu_.Present();
        // A fence signals once all commands issued before it have finished, so this one marks the
        // end of the whole frame, its Present included.
        finished.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    }
    glFinish();
    for (GLsync fence : finished)
        glDeleteSync(fence);
}

// After Destroy, calls are refused with their usual failure values instead of reaching GL without
// a context. The window outlives the backend, and a second Create on it has to work.
TEST_P(GlBackendTest, DestroyReleasesTheContext) {
    EXPECT_TRUE(gpu_.IsReady());
    gpu_.Destroy();
    EXPECT_FALSE(gpu_.IsReady());
    EXPECT_EQ(gpu_.CreateTexture(4, 4, nullptr), 0u);
    EXPECT_FALSE(gpu_.BindTarget(0));
    ASSERT_TRUE(gpu_.Create(window_, true)) << gpu_.Error();
    EXPECT_TRUE(gpu_.ResizeBackBuffer(64, 64, false));
}

// Bool supplies false and then true, and the names appear in the test listing in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Surfaces, GlBackendTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Window" : "Offscreen"; });

// A double-buffered window is drawn into straight, with no copy at the present; its swap
// loses the frame, which is then never read as if it were the frame. Once the frame is to be
// kept, the window keeps the offscreen buffer and the frame outlives the present.
TEST(GlBackendSwappedWindow, TheFrameIsReadOnlyWhileSomethingHoldsIt) {
    host::GlBackend::SimulateSwappedBuffersForTests(true);
    // The switch is shared by all backends, so it has to be reset even when an ASSERT leaves the
    // test early. Declared before the window and the backend, this object is destroyed after both.
    struct Restore {
        ~Restore() { host::GlBackend::SimulateSwappedBuffersForTests(false); }
    } restore;
    host::GlBackend::RequestWindowBuffers(true);
    host::Window window;
    ASSERT_TRUE(window.Create("GlBackendSwappedWindow", kWidth, kHeight, false)) << window.Error();
    host::GlBackend gpu;
    ASSERT_TRUE(gpu.Create(window, false)) << gpu.Error();
    ASSERT_TRUE(gpu.ResizeBackBuffer(kWidth, kHeight, true));
    EXPECT_TRUE(gpu.DrawsToWindow()) << "no copy at the present";
    Image image;
    image.bgra.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    // Reads into the same image each time, so the pixels are worth checking only when the call
    // returns true.
    const auto read = [&] {
        return gpu.ReadBackBuffer(image.width, image.height, image.bgra.data(), image.bgra.size());
    };
    const GpuRect whole{0, 0, kWidth, kHeight};

    gpu.Clear(whole, 0xFFFF0000, 1, 0, 7);
    ASSERT_TRUE(read()) << "before the present the back buffer is the frame";
    EXPECT_TRUE(FilledExactly(image, whole, kRed, kRed));
    gpu.Present();
    EXPECT_FALSE(gpu.HoldsFrame());
    EXPECT_FALSE(read()) << "the swap left the back buffer undefined";
    // A clear of the whole surface defines every pixel again, so from here on the back buffer
    // holds a frame that can be read.
    gpu.Clear(whole, 0xFF00FF00, 1, 0, 7);
    EXPECT_TRUE(gpu.HoldsFrame());
    ASSERT_TRUE(read());
    EXPECT_TRUE(FilledExactly(image, whole, kGreen, kGreen));

    // The switch happens in the middle of a frame: the green already drawn has to be carried into
    // the offscreen buffer, and later drawing goes there instead of to the window.
    gpu.KeepFrame();
    EXPECT_TRUE(gpu.KeepsFrame());
    EXPECT_FALSE(gpu.DrawsToWindow());
    ASSERT_TRUE(read()) << "what was drawn moved with the back buffer";
    EXPECT_TRUE(FilledExactly(image, whole, kGreen, kGreen));
    gpu.Clear(whole, 0xFF0000FF, 1, 0, 7);
    gpu.Present();
    EXPECT_TRUE(gpu.HoldsFrame());
    ASSERT_TRUE(read()) << "the kept frame outlives the present";
    EXPECT_TRUE(FilledExactly(image, whole, kBlue, kBlue));
}

} // namespace
