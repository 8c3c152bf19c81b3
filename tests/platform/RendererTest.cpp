// The renderer's batching, blend words, clipping, letter-boxing and texture tables, checked
// through a recording backend.
#include "PgeTestSupport.h"
#include "support/RecordingBackend.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace pgetest {
namespace {

using host::BlendFactor;

// Drives the PGE drawing calls and inspects what reaches a recording backend: draws with their
// vertices and state, clears, presents and back buffer sizes. Start installs the backend, opens
// the window and empties the lists of draws and clears, so it has to run before a test draws.
// Tests read the draws after Gfx_EndScene, when the last pending batch has been handed over. Quad
// builds the input, and Pixel runs a game point through a recorded state to find where it would
// land.
class RendererTest : public PgeFixture {
protected:
    // Opens the window drawing into a recording backend; full screen at `fullWidth` ×
    // `fullHeight` with letter-boxing when given.
    void Start(int fullWidth = 0, int fullHeight = 0) {
        // The instance takes ownership in UseBackend, so the raw pointer is saved before the move.
        // It stays usable only while that instance keeps the backend.
        auto backend = std::make_unique<RecordingBackend>();
        backend_ = backend.get();
        // The backend is put in place before the window opens, so that the window starts with it
        // instead of OpenGL.
        impl_->UseBackend(std::move(backend));
        pge_->System_SetStateInt(PGE_SCREENWIDTH, 1024);
        pge_->System_SetStateInt(PGE_SCREENHEIGHT, 768);
        pge_->System_SetStateInt(PGE_WIDEVIEWWIDTH, 1366);
        pge_->System_SetStateInt(PGE_WIDEVIEWHEIGHT, 768);
        pge_->System_SetStateBool(PGE_ZBUFFER, true);  // as the engine starts: depth and stencil
        // A width of 0 means windowed, and the height is then ignored.
        if (fullWidth) {
            display_.modes = {{1024, 768, host::PixelFormat::X8R8G8B8},
                              {fullWidth, fullHeight, host::PixelFormat::X8R8G8B8}};
            pge_->System_SetStateInt(PGE_ALTSCREENWIDTH, fullWidth);
            pge_->System_SetStateInt(PGE_ALTSCREENHEIGHT, fullHeight);
            pge_->System_SetStateBool(PGE_WINDOWED, false);
            pge_->System_SetStateBool(PGE_ALTERNATIVESIZE, true);
            ASSERT_TRUE(pge_->System_Initiate()) << pge_->System_GetErrorMessage();
        } else {
            Initiate();
        }
        // Clears or draws made while opening must not be counted by the tests. The frame and
        // present counters are left as they are.
        backend_->draws.clear();
        backend_->clears.clear();
    }

    // Zeroing leaves the remaining fields at 0, the stencil mode among them. The second texture's
    // scale and the clamp flag need other values and are set by hand. All corners are opaque white
    // at depth 0.5.
    static pgeQuad Quad(float x, float y, float w, float h, pgeTexture tex = 0, int blend = BLEND_DEFAULT) {
        pgeQuad q{};
        q.v[0] = {x, y, 0.5f, 0xFFFFFFFF, 0, 0, 0, 0};
        q.v[1] = {x + w, y, 0.5f, 0xFFFFFFFF, 1, 0, 0, 0};
        q.v[2] = {x + w, y + h, 0.5f, 0xFFFFFFFF, 1, 1, 0, 0};
        q.v[3] = {x, y + h, 0.5f, 0xFFFFFFFF, 0, 1, 0, 0};
        q.tex = tex;
        q.blend = blend;
        q.tex2ScaleX = q.tex2ScaleY = 1.0f;
        q.clamp = true;
        return q;
    }

    // Where a game point lands on the back buffer under the recorded state, in pixels
    // whose centres are at integers.
    static std::pair<float, float> Pixel(const host::DrawState& s, float gx, float gy) {
        // The point is a row vector multiplied from the left, first by the view and then by the
        // projection; element [k * 4 + c] is row k, column c.
        float in[4] = {gx, gy, 0.5f, 1.0f}, viewed[4] = {}, clip[4] = {};
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                viewed[c] += in[k] * s.view[k * 4 + c];
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                clip[c] += viewed[k] * s.projection[k * 4 + c];
        // Clip space runs from -1 to 1 across the viewport: a clip x of 0 in a viewport 1024 wide
        // gives 512. Clip y points up while pixels count down, hence the 1 - y below.
        const float px = s.viewport.x + (clip[0] / clip[3] + 1.0f) * 0.5f * s.viewport.width;
        const float py = s.viewport.y + (1.0f - clip[1] / clip[3]) * 0.5f * s.viewport.height;
        return {px, py};
    }

    // Not owned; replaced by each call of Start.
    RecordingBackend* backend_ = nullptr;
};

TEST_F(RendererTest, BatchesFillUpToTheVertexBufferAndNoFurther) {
    Start();
    struct Case {
        const char* what;
        // Vertices per primitive: 4 draws quads, 3 draws triangles, and 2 falls through to lines.
        int kind;
        int count;
        std::vector<size_t> draws;
    };
    // The limits all come from a buffer of 4000 vertices: 1000 × 4 and 2000 × 2 fill it exactly,
    // while 1333 × 3 = 3999 leaves one vertex over, too few for another triangle.
    const Case cases[] = {
        {"1000 quads", 4, 1000, {1000}},    {"1001 quads", 4, 1001, {1000, 1}},
        {"1333 triangles", 3, 1333, {1333}}, {"1334 triangles", 3, 1334, {1333, 1}},
        {"2000 lines", 2, 2000, {2000}},     {"2001 lines", 2, 2001, {2000, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend_->draws.clear();
        ASSERT_TRUE(pge_->Gfx_BeginScene());
        for (int i = 0; i < c.count; ++i) {
            if (c.kind == 4) {
                const pgeQuad q = Quad(1, 1, 2, 2);
                pge_->Gfx_RenderQuad(&q);
            } else if (c.kind == 3) {
                pgeTriple t{};
                t.blend = BLEND_DEFAULT;
                pge_->Gfx_RenderTriple(&t);
            } else {
                pge_->Gfx_RenderLine(0, 0, 5, 5, 0xFFFFFFFF, 0.5f);
            }
        }
        pge_->Gfx_EndScene();
        // The backend counts primitives, not vertices, so 1001 quads are expected as 1000 and 1.
        std::vector<size_t> counts;
        for (const auto& d : backend_->draws)
            counts.push_back(d.count);
        EXPECT_EQ(counts, c.draws);
    }
}

TEST_F(RendererTest, AnyStateChangeStartsANewBatch) {
    Start();
    // A real texture is needed so that setting the handle to 0 in the last case is a change.
    const pgeTexture tex = pge_->Texture_Create(8, 8);
    ASSERT_NE(tex, 0u);
    struct Case {
        const char* what;
        void (*change)(pgeQuad&);
    };
    // Each case alters exactly one field of the second quad, so a split can only come from that
    // field.
    const Case cases[] = {
        {"stencil mode", [](pgeQuad& q) { q.stencilMode = PGE_STENCIL_MARK; }},
        {"clamp flag", [](pgeQuad& q) { q.clamp = false; }},
        {"blend word", [](pgeQuad& q) { q.blend = BLEND_COLORADD | BLEND_ALPHABLEND; }},
        {"texture", [](pgeQuad& q) { q.tex = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend_->draws.clear();
        ASSERT_TRUE(pge_->Gfx_BeginScene());
        pgeQuad a = Quad(0, 0, 4, 4, tex);
        pgeQuad b = a;
        c.change(b);
        // Two equal quads must share a batch and the changed one must open its own, giving counts
        // of 2 and 1.
        pge_->Gfx_RenderQuad(&a);
        pge_->Gfx_RenderQuad(&a);
        pge_->Gfx_RenderQuad(&b);
        pge_->Gfx_EndScene();
        ASSERT_EQ(backend_->draws.size(), 2u);
        EXPECT_EQ(backend_->draws[0].count, 2u);
        EXPECT_EQ(backend_->draws[1].count, 1u);
    }
}

TEST_F(RendererTest, LineAfterTexturedQuadDrawsUntexturedWithTheDefaultWord) {
    Start();
    const pgeTexture tex = pge_->Texture_Create(8, 8);
    ASSERT_TRUE(pge_->Gfx_BeginScene());
    // This word differs from the default in colour operation, destination factor and z write, so a
    // state left over from the quad would show up in the line's checks below.
    pgeQuad q = Quad(0, 0, 4, 4, tex, BLEND_COLORADD | BLEND_ZWRITE);
    pge_->Gfx_RenderQuad(&q);
    pge_->Gfx_RenderLine(0, 0, 10, 10, 0xFF00FF00, 0.5f);
    pge_->Gfx_EndScene();
    ASSERT_EQ(backend_->draws.size(), 2u);
    EXPECT_NE(backend_->draws[0].state.texture0, 0u);
    const RecordedDraw& line = backend_->draws[1];
    EXPECT_EQ(line.primitive, host::Primitive::Lines);
    EXPECT_EQ(line.state.texture0, 0u);
    EXPECT_EQ(line.state.texture1, 0u);
    EXPECT_EQ(line.state.destination, BlendFactor::InvSrcAlpha);
    EXPECT_FALSE(line.state.colorAdd);
    EXPECT_FALSE(line.state.depthWrite);
    // Vertex 1 is the end point of the line, (10, 10).
    EXPECT_EQ(line.vertices[1].x, 10.0f);
    EXPECT_EQ(line.vertices[1].col, 0xFF00FF00u);
}

TEST_F(RendererTest, BlendWordsBecomeFactorsAndOperations) {
    Start();
    struct Case {
        int word;
        BlendFactor source, destination;
        bool colorAdd, depthWrite;
    };
    // In a plain word, 1 adds the texture colour instead of multiplying, 2 picks InvSrcAlpha over
    // One as destination, and 4 writes depth; 7 is all three. Bit 8 marks an explicit word that
    // carries its own factors, and 8 alone gives SrcAlpha and InvSrcAlpha. The order of the rows
    // matters, since explicit words inherit from the row before.
    const Case cases[] = {
        {0, BlendFactor::SrcAlpha, BlendFactor::One, false, false},
        {1, BlendFactor::SrcAlpha, BlendFactor::One, true, false},
        {2, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, false, false},
        {3, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, true, false},
        {4, BlendFactor::SrcAlpha, BlendFactor::One, false, true},
        {7, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, true, true},
        // Explicit words keep the colour operation and z writes of the word before (7).
        {8 | BLEND_SRC_ONE | BLEND_DST_ONE, BlendFactor::One, BlendFactor::One, true, true},
        {8 | BLEND_SRC_DESTCOLOR | BLEND_DST_ZERO, BlendFactor::DestColor, BlendFactor::Zero, true, true},
        {8, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, true, true},
        // A plain word after an explicit one applies all of its bits.
        {0, BlendFactor::SrcAlpha, BlendFactor::One, false, false},
    };
    // All words go through one scene so that what one word leaves behind reaches the next.
    ASSERT_TRUE(pge_->Gfx_BeginScene());
    for (const Case& c : cases) {
        const pgeQuad q = Quad(0, 0, 2, 2, 0, c.word);
        pge_->Gfx_RenderQuad(&q);
    }
    pge_->Gfx_EndScene();
    // No two neighbouring words are equal, so each quad forms its own batch and draw i belongs to
    // case i.
    ASSERT_EQ(backend_->draws.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].word);
        const host::DrawState& s = backend_->draws[i].state;
        EXPECT_EQ(s.source, cases[i].source);
        EXPECT_EQ(s.destination, cases[i].destination);
        EXPECT_EQ(s.colorAdd, cases[i].colorAdd);
        EXPECT_EQ(s.depthWrite, cases[i].depthWrite);
    }
}

TEST_F(RendererTest, NothingIsRecordedOutsideAScene) {
    Start();
    const pgeQuad q = Quad(0, 0, 2, 2);
    pge_->Gfx_RenderQuad(&q);
    pge_->Gfx_RenderLine(0, 0, 1, 1, 0xFFFFFFFF, 0.5f);
    // Starting at -1 shows that the refused call itself writes the 0.
    int max = -1;
    EXPECT_EQ(pge_->Gfx_StartBatch(PGE_PRIM_QUADS, 0, 0, BLEND_DEFAULT, &max), nullptr);
    EXPECT_EQ(max, 0);
    // Ending a scene that was never begun must leave the record empty too.
    pge_->Gfx_EndScene();
    EXPECT_TRUE(backend_->draws.empty());

    ASSERT_TRUE(pge_->Gfx_BeginScene());
    // A second begin is refused with its own message, and the first scene stays open until
    // Gfx_EndScene.
    EXPECT_FALSE(pge_->Gfx_BeginScene());
    EXPECT_STREQ(pge_->System_GetErrorMessage(), "Gfx_BeginScene: Scene is already being rendered");
    EXPECT_FALSE(pge_->Gfx_BeginScene(12345));
    pge_->Gfx_EndScene();
    // With no scene open, the unknown target handle is the only reason left to refuse, and the
    // message names it.
    EXPECT_FALSE(pge_->Gfx_BeginScene(12345));
    EXPECT_STREQ(pge_->System_GetErrorMessage(), "Gfx_BeginScene: Can't set render target");
}

TEST_F(RendererTest, RawBatchesRefuseUnknownKindsAndClampTheirCount) {
    Start();
    ASSERT_TRUE(pge_->Gfx_BeginScene());
    int max = -1;
    // Neither 0 nor 5 is a known primitive kind, so no vertex pointer is given out.
    EXPECT_EQ(pge_->Gfx_StartBatch(0, 0, 0, BLEND_DEFAULT, &max), nullptr);
    EXPECT_EQ(pge_->Gfx_StartBatch(5, 0, 0, BLEND_DEFAULT, &max), nullptr);
    pgeVertex* v = pge_->Gfx_StartBatch(PGE_PRIM_TRIPLES, 0, 0, BLEND_DEFAULT, &max);
    ASSERT_NE(v, nullptr);
    // 4000 vertices hold 1333 whole triangles.
    EXPECT_EQ(max, 1333);
    // The count comes from the caller and may exceed what was offered. It is cut to 1333, so the
    // draw never reaches past the vertex buffer.
    pge_->Gfx_FinishBatch(100000);
    pge_->Gfx_EndScene();
    ASSERT_EQ(backend_->draws.size(), 1u);
    EXPECT_EQ(backend_->draws[0].count, 1333u);
}

TEST_F(RendererTest, MeshSkipsTrianglesThatIndexPastItsVertices) {
    Start();
    pgeMesh mesh;
    mesh.vertices.resize(3);
    mesh.vertices[2].x = 7.0f;
    // The mesh has three vertices, so index 9 makes the middle triangle invalid. That triangle is
    // dropped whole and the ones on either side are kept.
    mesh.indices = {0, 1, 2, 0, 1, 9, 2, 1, 0};
    ASSERT_TRUE(pge_->Gfx_BeginScene());
    pge_->Gfx_RenderMesh(&mesh);
    pge_->Gfx_EndScene();
    ASSERT_EQ(backend_->draws.size(), 1u);
    EXPECT_EQ(backend_->draws[0].count, 2u);
    // Vertex 3 is the first corner of the second kept triangle. Its index is 2, the vertex whose x
    // was set to 7.
    EXPECT_EQ(backend_->draws[0].vertices[3].x, 7.0f);
}

TEST_F(RendererTest, ClippingNarrowsTheViewportAndClearRestoresIt) {
    Start();
    // The same quad is drawn under a clip, after a clear and under an inverted clip. Each change
    // of viewport starts a new batch, which gives three draws.
    ASSERT_TRUE(pge_->Gfx_BeginScene());
    pge_->Gfx_Clear(0xFF000000);
    pge_->Gfx_SetClipping(100, 50, 200, 100);
    const pgeQuad q = Quad(0, 0, 1024, 768);
    pge_->Gfx_RenderQuad(&q);
    pge_->Gfx_Clear(0xFF0000FF);
    pge_->Gfx_RenderQuad(&q);
    pge_->Gfx_SetClipping(500, 400, -20, 10);  // an inverted rectangle draws nothing
    pge_->Gfx_RenderQuad(&q);
    pge_->Gfx_EndScene();
    ASSERT_EQ(backend_->draws.size(), 3u);
    const host::GpuRect clipped = backend_->draws[0].state.viewport;
    EXPECT_EQ(clipped.x, 100);
    EXPECT_EQ(clipped.y, 50);
    EXPECT_EQ(clipped.width, 200);
    EXPECT_EQ(clipped.height, 100);
    // The second clear lifted the clip, so the viewport is the full window again.
    const host::GpuRect whole = backend_->draws[1].state.viewport;
    EXPECT_EQ(whole.x, 0);
    EXPECT_EQ(whole.width, 1024);
    EXPECT_EQ(whole.height, 768);
    EXPECT_EQ(backend_->draws[2].state.viewport.width, 0);
    // The second clear was issued while the clip was active and still covers the full width. It
    // sets the stencil to 1, the value that masked drawing compares with.
    ASSERT_EQ(backend_->clears.size(), 2u);
    EXPECT_EQ(backend_->clears[1].argb, 0xFF0000FFu);
    EXPECT_EQ(backend_->clears[1].rect.width, 1024);
    EXPECT_EQ(backend_->clears[1].flags, 7u);
    EXPECT_EQ(backend_->clears[1].stencil, 1u);
}

TEST_F(RendererTest, GamePointsLandOnTheirPixelsWithAndWithoutBars) {
    struct Case {
        // Zeros open a window; other sizes go full screen with letter-boxing.
        int fullWidth, fullHeight;
        // The expected viewport. It includes the side margins of a wider screen, so it starts at 0
        // although the design area starts at `bar`, but it leaves out the bars above and below.
        host::GpuRect visible;
        float scale, bar, top;
    };
    // The scale is the smaller of width / 1024 and height / 768, and half of what remains becomes
    // the offset. For 1366×768 the scale is 1 and the offset (1366 - 1024) / 2 = 171.
    const Case cases[] = {
        {0, 0, {0, 0, 1024, 768}, 1.0f, 0, 0},
        {1920, 1080, {0, 0, 1920, 1080}, 1.40625f, 240, 0},
        {1280, 1024, {0, 32, 1280, 960}, 1.25f, 0, 32},
        {1366, 768, {0, 0, 1366, 768}, 1.0f, 171, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullWidth);
        Start(c.fullWidth, c.fullHeight);
        ASSERT_TRUE(pge_->Gfx_BeginScene());
        pge_->Gfx_Clear(0xFF000000);
        const pgeQuad q = Quad(0, 0, 10, 10);
        pge_->Gfx_RenderQuad(&q);
        pge_->Gfx_EndScene();
        ASSERT_EQ(backend_->draws.size(), 1u);
        const host::DrawState& s = backend_->draws[0].state;
        EXPECT_EQ(s.viewport.x, c.visible.x);
        EXPECT_EQ(s.viewport.y, c.visible.y);
        EXPECT_EQ(s.viewport.width, c.visible.width);
        EXPECT_EQ(s.viewport.height, c.visible.height);
        for (const auto& [gx, gy] : {std::pair{0.0f, 0.0f}, {100.0f, 50.0f}, {1023.0f, 767.0f}}) {
            const auto [px, py] = Pixel(s, gx, gy);
            // Pixel centres are at integers, so a pixel's left edge lies half a pixel lower. On
            // 1920×1080, game (100, 50) gives 140.625 + 240 - 0.5 = 380.125 and 70.3125 - 0.5 =
            // 69.8125.
            EXPECT_NEAR(px, c.scale * gx + c.bar - 0.5f, 1e-3);
            EXPECT_NEAR(py, c.scale * gy + c.top - 0.5f, 1e-3);
        }
        // The bars are cleared with the rest of the back buffer.
        ASSERT_FALSE(backend_->clears.empty());
        EXPECT_EQ(backend_->clears[0].rect.width, c.fullWidth ? c.fullWidth : 1024);
        // The next case needs a window opened from scratch, so the instance is replaced as SetUp
        // made it, including the clock. After the release, backend_ is stale until Start sets it
        // again. TearDown releases the last instance.
        pge_->Release();
        pge_ = pgeCreate();
        impl_ = PGE_Impl::Instance();
        impl_->SetClock(&clock_);
    }
}

TEST_F(RendererTest, TransformScalesAndTurnsAboutItsCentre) {
    Start();
    ASSERT_TRUE(pge_->Gfx_BeginScene());
    // The centre is (0, 0), the shift (100, 100), the angle minus a quarter turn and the scale 1.
    pge_->Gfx_SetTransform(0, 0, 100, 100, static_cast<float>(-M_PI / 2), 1, 1);
    const pgeQuad q = Quad(0, 0, 10, 2);
    pge_->Gfx_RenderQuad(&q);
    // Called without arguments, this goes back to the untransformed view. The change also ends the
    // batch, so the same quad appears as two draws.
    pge_->Gfx_SetTransform();
    pge_->Gfx_RenderQuad(&q);
    pge_->Gfx_EndScene();
    ASSERT_EQ(backend_->draws.size(), 2u);
    // Turned about (0, 0), then moved by (100, 100): game +x now points down the screen,
    // as RenderEx(100, 100, π/2) would draw it.
    auto [x, y] = Pixel(backend_->draws[0].state, 10, 0);
    // Game (10, 0) turns to (0, 10) and is then shifted to (100, 110).
    EXPECT_NEAR(x, 100 - 0.5f, 1e-3);
    EXPECT_NEAR(y, 110 - 0.5f, 1e-3);
    std::tie(x, y) = Pixel(backend_->draws[0].state, 0, 2);
    // Game (0, 2) turns to (-2, 0) and lands at (98, 100). Checking both axes tells a turn from a
    // mirror image.
    EXPECT_NEAR(x, 98 - 0.5f, 1e-3);
    EXPECT_NEAR(y, 100 - 0.5f, 1e-3);
    std::tie(x, y) = Pixel(backend_->draws[1].state, 10, 0);
    EXPECT_NEAR(x, 10 - 0.5f, 1e-3);
}

TEST_F(RendererTest, StencilModesSetTestReferenceAndOperation) {
    Start();
    pge_->System_SetStateBool(PGE_STENCIL, true);
    ASSERT_TRUE(pge_->Gfx_BeginScene());
    // The order is deliberate: INCR and DECR leave the reference value alone, so each shows the
    // one set by the mode before it.
    for (int mode : {PGE_STENCIL_MARK, PGE_STENCIL_INCR, PGE_STENCIL_MASKED, PGE_STENCIL_UNMARK, PGE_STENCIL_DECR}) {
        pgeQuad q = Quad(0, 0, 2, 2);
        q.stencilMode = mode;
        pge_->Gfx_RenderQuad(&q);
    }
    pge_->Gfx_EndScene();
    // Each mode differs from its neighbour, so the five quads give five draws in the same order.
    ASSERT_EQ(backend_->draws.size(), 5u);
    using T = host::StencilTest;
    using P = host::StencilPass;
    // Test, reference and operation for each mode. INCR still has the 1 set by MARK, and DECR the
    // 0 set by UNMARK.
    const std::tuple<T, int, P> expected[] = {
        {T::Always, 1, P::Replace}, {T::Always, 1, P::Increment}, {T::Equal, 1, P::Keep},
        {T::Always, 0, P::Replace}, {T::Always, 0, P::Decrement},  // counting keeps the reference
    };
    for (size_t i = 0; i < 5; ++i) {
        const host::DrawState& s = backend_->draws[i].state;
        EXPECT_TRUE(s.stencilTest);
        EXPECT_EQ(std::make_tuple(s.stencilFunc, s.stencilRef, s.stencilPass), expected[i]) << i;
    }
}

TEST_F(RendererTest, TexturesReportSizesAndLockWithinBounds) {
    Start();
    const pgeTexture tex = pge_->Texture_Create(64, 32);
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(pge_->Texture_GetWidth(tex, true), 64);
    EXPECT_EQ(pge_->Texture_GetHeight(tex, false), 32);
    // With true the size counts pixels, 64 × 32 = 2048; with false it counts bytes, four per
    // pixel, 8192.
    EXPECT_EQ(pge_->Texture_GetSize(tex, true), 2048);
    EXPECT_EQ(pge_->Texture_GetSize(tex, false), 8192);
    // A zero width is refused with handle 0, and an unknown handle reports a width of 0.
    EXPECT_EQ(pge_->Texture_Create(0, 5), 0u);
    EXPECT_EQ(pge_->Texture_GetWidth(9999, true), 0);

    uint32_t* whole = pge_->Texture_Lock(tex, false, 0, 0, 5, 0);  // width only: everything
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(pge_->Texture_Lock(tex, true), nullptr) << "a locked texture cannot be locked again";
    // Row 2, column 3: rows follow each other at 64 pixels, so the index is 131.
    whole[64 * 2 + 3] = 0xFF112233;
    pge_->Texture_Unlock(tex);
    // The pixels reach the backend on unlock, stored as blue, green, red, alpha. Byte 0 is
    // therefore 0x33 and byte 2 is 0x11.
    const auto& pixels = backend_->textures.begin()->second.bgra;
    EXPECT_EQ(pixels[(64 * 2 + 3) * 4 + 0], 0x33);
    EXPECT_EQ(pixels[(64 * 2 + 3) * 4 + 2], 0x11);

    // The rectangle ends exactly at the border, 60 + 4 = 64 and 30 + 2 = 32, and must still be
    // accepted.
    uint32_t* corner = pge_->Texture_Lock(tex, true, 60, 30, 4, 2);
    ASSERT_NE(corner, nullptr);
    // A partial lock points into the same memory as a full one, so rows stay 64 pixels apart
    // whatever the width of the rectangle. `whole` is used here only as an address.
    EXPECT_EQ(corner, whole + 30 * 64 + 60);
    pge_->Texture_Unlock(tex);
    // Negative starts fail, and so do rectangles that pass the border by one: 63 + 2 = 65 and 31 +
    // 2 = 33.
    for (const auto& [l, t, w, h] : {std::array{-1, 0, 2, 2}, {0, -1, 2, 2}, {63, 0, 2, 1}, {0, 31, 1, 2}}) {
        EXPECT_EQ(pge_->Texture_Lock(tex, true, l, t, w, h), nullptr) << l << "," << t << " " << w << "x" << h;
        EXPECT_STREQ(pge_->System_GetErrorMessage(), "Can't lock texture");
    }
}

TEST_F(RendererTest, TargetTexturesAreDrawableButNeverLockedOrFreedAlone) {
    Start();
    const pgeTarget target = pge_->Target_Create(256, 128, true);
    ASSERT_NE(target, 0u);
    const pgeTexture tex = pge_->Target_GetTexture(target);
    ASSERT_NE(tex, 0u);
    // A target's texture reports 0 for the first form of the width and its real size, 256, for the
    // second.
    EXPECT_EQ(pge_->Texture_GetWidth(tex, true), 0);
    EXPECT_EQ(pge_->Texture_GetWidth(tex, false), 256);
    EXPECT_EQ(pge_->Texture_Lock(tex, true), nullptr);
    // Freeing the texture by itself is ignored, because the target owns it; the next line finds
    // the same handle still in place. Freeing an unknown target is ignored as well.
    pge_->Texture_Free(tex);
    EXPECT_EQ(pge_->Target_GetTexture(target), tex);
    pge_->Target_Free(777);

    ASSERT_TRUE(pge_->Gfx_BeginScene(target));
    pge_->Gfx_Clear(0xFF00FF00);
    const pgeQuad inTarget = Quad(0, 0, 10, 10);
    pge_->Gfx_RenderQuad(&inTarget);
    pge_->Gfx_EndScene();
    // Ending a target scene must not show a frame; only screen scenes are presented.
    EXPECT_EQ(backend_->presents, 0) << "a target scene is not presented";
    ASSERT_TRUE(pge_->Gfx_BeginScene());
    const pgeQuad onScreen = Quad(0, 0, 256, 128, tex);
    pge_->Gfx_RenderQuad(&onScreen);
    pge_->Gfx_EndScene();
    ASSERT_EQ(backend_->draws.size(), 2u);
    EXPECT_EQ(backend_->draws[0].state.viewport.width, 256);
    // The handle drawn on the screen must resolve to the texture of the backend's own target, the
    // only one created here.
    EXPECT_EQ(backend_->draws[1].state.texture0, backend_->TargetTexture(backend_->targets.begin()->first));
    // The screen scene never clears, so the last clear recorded is the one made in the target.
    EXPECT_EQ(backend_->clears.back().flags, PGE_CLEAR_TARGET | PGE_CLEAR_ZBUFFER) << "targets have no stencil";

    // The target takes its texture with it, both in the handle table and in the backend.
    pge_->Target_Free(target);
    EXPECT_EQ(pge_->Target_GetTexture(target), 0u);
    EXPECT_TRUE(backend_->targets.empty());
}

TEST_F(RendererTest, ModeSwitchesKeepTheDepthAndStencilBuffers) {
    Start(1920, 1080);
    // The engine starts with the z buffer on and turns it off once running.
    pge_->System_SetStateBool(PGE_ZBUFFER, false);
    pge_->System_SetStateBool(PGE_WINDOWED, true);
    // The window falls back to the design width, and the depth buffer stays although the z-buffer
    // state is now off. The resized back buffer keeps what the window was opened with.
    EXPECT_EQ(backend_->backBufferWidth, 1024);
    EXPECT_TRUE(backend_->backBufferDepth);
    pge_->System_SetStateBool(PGE_WINDOWED, false);
    EXPECT_EQ(backend_->backBufferWidth, 1920);
    EXPECT_TRUE(backend_->backBufferDepth);
}

// A switch the new back buffer cannot follow is logged with the mode it tried and undone.
TEST_F(RendererTest, AFailedModeSwitchIsLoggedAndTheOldModeStays) {
    // The folder is declared before the log capture, so it is destroyed after it, once the log has
    // let go of the file.
    TempDir dir;
    LogCapture log(dir);
    Start(1920, 1080);
    // With resizing refused, the switch fails halfway, and the state must read as it did before
    // the call.
    backend_->refuseResize = true;
    pge_->System_SetStateBool(PGE_WINDOWED, true);
    EXPECT_FALSE(pge_->System_GetStateBool(PGE_WINDOWED));
    EXPECT_NE(log.Text().find("Info: Init Lost - Width 1024, Height 768, Windowed 1"), std::string::npos) << log.Text();
    // The same switch must succeed once the backend accepts it, so the failed attempt may not
    // block later ones.
    backend_->refuseResize = false;
    pge_->System_SetStateBool(PGE_WINDOWED, true);
    EXPECT_TRUE(pge_->System_GetStateBool(PGE_WINDOWED));
    EXPECT_EQ(backend_->backBufferWidth, 1024);
}

// The backend hears of each frame for the window before its first drawing, and of no scene
// drawn into a target.
TEST_F(RendererTest, EachScreenSceneBeginsOneFrame) {
    Start();
    const pgeTarget target = pge_->Target_Create(64, 64, false);
    ASSERT_TRUE(pge_->Gfx_BeginScene(target));
    pge_->Gfx_EndScene();
    EXPECT_EQ(backend_->frames, 0) << "a target scene is no frame";
    for (int frame = 1; frame <= 2; ++frame) {
        ASSERT_TRUE(pge_->Gfx_BeginScene());
        // Checked straight after the begin, before anything is drawn. The refused second begin
        // must not count as another frame.
        EXPECT_EQ(backend_->frames, frame);
        EXPECT_FALSE(pge_->Gfx_BeginScene()) << "a scene is already open";
        EXPECT_EQ(backend_->frames, frame);
        pge_->Gfx_EndScene();
        // Each screen scene is presented once, when it ends.
        EXPECT_EQ(backend_->presents, frame);
    }
    pge_->Target_Free(target);
}

TEST_F(RendererTest, FreeingTheTargetOfAnOpenSceneDropsItsDrawing) {
    Start();
    const pgeTarget target = pge_->Target_Create(64, 64, false);
    ASSERT_TRUE(pge_->Gfx_BeginScene(target));
    const pgeQuad q = Quad(0, 0, 8, 8);
    // The quad is still waiting in the batch when its target is freed, so it has to be dropped and
    // not drawn somewhere else.
    pge_->Gfx_RenderQuad(&q);
    pge_->Target_Free(target);
    // The scene has lost its target, so ending it neither draws nor presents.
    pge_->Gfx_EndScene();
    EXPECT_TRUE(backend_->draws.empty());
    EXPECT_EQ(backend_->presents, 0);
    // The renderer must recover: the next screen scene opens and is presented as usual.
    ASSERT_TRUE(pge_->Gfx_BeginScene());
    pge_->Gfx_EndScene();
    EXPECT_EQ(backend_->presents, 1);
}

TEST_F(RendererTest, HugeClipRectanglesAreCutToTheVisibleArea) {
    Start(1920, 1080);
    ASSERT_TRUE(pge_->Gfx_BeginScene());
    // Scaled by 1.40625, INT_MAX becomes about 3.02 billion, more than an int can hold. The result
    // has to stop at the screen edge and not wrap round.
    pge_->Gfx_SetClipping(0, 0, INT_MAX, INT_MAX);
    const pgeQuad q = Quad(0, 0, 2, 2);
    pge_->Gfx_RenderQuad(&q);
    // This rectangle ends far to the left of the screen, at INT_MIN + 5, so nothing of it is
    // visible and the viewport has no width.
    pge_->Gfx_SetClipping(INT_MIN, INT_MIN, 5, 5);
    pge_->Gfx_RenderQuad(&q);
    pge_->Gfx_EndScene();
    ASSERT_EQ(backend_->draws.size(), 2u);
    const host::GpuRect big = backend_->draws[0].state.viewport;
    // The right and bottom edges are checked as sums, because the clip starts at game (0, 0) and
    // not at the left edge of the screen.
    EXPECT_EQ(big.x + big.width, 1920);
    EXPECT_EQ(big.y + big.height, 1080);
    EXPECT_EQ(backend_->draws[1].state.viewport.width, 0);
}

} // namespace
} // namespace pgetest
