// What a draw lets the GL backend skip, decided without a GPU: blending for draws that hide
// what lies beneath, linear filtering for textures shown texel for pixel.
#include "host/GpuDrawSupport.h"
#include "host/gpu/DrawAnalysis.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using gpudraw::Quad;
using gpudraw::Texels;
using host::BlendFactor;
using host::DrawState;
using host::GpuVertex;
using host::TextureFacts;

// The view, the quads and the expected answers are all in pixels of a screen this size.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Only its being nonzero matters here: a texture0 of 0 means untextured, and the facts about the
// texture are passed in separately.
constexpr uint32_t kTexture = 7;

// Each word is one texel with alpha in its top byte, and the pitch counts bytes from one row to
// the next. The answer must come from alpha alone, read inside width × height: a single 0xFE is
// enough for false.
TEST(DrawAnalysis, TexelsAreOpaqueOnlyWhenEveryAlphaIsFull) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int width, height;
        size_t pitch;
        bool opaque;
    };
    // In the padded cases the block is 1 texel wide with a pitch of 8, so words 0 and 2 belong to
    // it and words 1 and 3 are padding. The last case has full padding and 0x7F in word 2, which
    // must count.
    const Case cases[] = {
        {"all full", Texels({0xFF000000, 0xFFFFFFFF, 0xFF102030, 0xFF808080}), 2, 2, 8, true},
        {"one short of full", Texels({0xFF000000, 0xFFFFFFFF, 0xFEFFFFFF, 0xFF808080}), 2, 2, 8, false},
        {"last texel clear", Texels({0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x00FFFFFF}), 2, 2, 8, false},
        // Colour bytes at 255 must not pass for alpha.
        {"white colour, clear alpha", Texels({0x00FFFFFF}), 1, 1, 4, false},
        // The row's padding texel is clear: only the block counts.
        {"padding between rows", Texels({0xFF112233, 0x00000000, 0xFF445566, 0x00000000}), 1, 2, 8, true},
        {"a clear texel in the block's second row", Texels({0xFF112233, 0xFF000000, 0x7F445566, 0xFF000000}), 1, 2,
         8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(host::AllTexelsOpaque(c.bytes.data(), c.width, c.height, c.pitch), c.opaque);
    }
}

// A draw counts as opaque when blending would give the source colour unchanged. With alpha 1
// throughout, SrcAlpha is 1 and InvSrcAlpha is 0, so the usual blend comes down to source × 1 +
// destination × 0. A texture without facts is taken as translucent: a needless blend costs time, a
// wrongly skipped one changes pixels.
TEST(DrawAnalysis, DrawHidesWhatLiesBeneathOnlyWithFullAlphaUnderASourceOnlyBlend) {
    const TextureFacts opaque{64, 32, true};
    const TextureFacts translucent{64, 32, false};
    struct Case {
        const char* what;
        uint32_t texture0;
        const TextureFacts* facts;
        uint32_t cornerColour;  // the last corner's; the others are opaque white
        BlendFactor source, destination;
        bool opaque;
    };
    // The last four blends need the blend unit even at full alpha. Additive and the destination
    // factor One keep the old pixel, DestColor reads it, and SrcColor squares the source: 0x80
    // would come out as 0x40, but with blending off as 0x80.
    const Case cases[] = {
        {"opaque texture, usual blend", kTexture, &opaque, 0xFFFFFFFF, BlendFactor::SrcAlpha,
         BlendFactor::InvSrcAlpha, true},
        {"opaque texture, tinted", kTexture, &opaque, 0xFF204060, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha,
         true},
        {"translucent texture", kTexture, &translucent, 0xFFFFFFFF, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha,
         false},
        {"texture the backend does not know", kTexture, nullptr, 0xFFFFFFFF, BlendFactor::SrcAlpha,
         BlendFactor::InvSrcAlpha, false},
        {"no texture: opaque white", 0, nullptr, 0xFFFFFFFF, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, true},
        {"one corner's alpha below one", kTexture, &opaque, 0xFEFFFFFF, BlendFactor::SrcAlpha,
         BlendFactor::InvSrcAlpha, false},
        {"untextured, half alpha", 0, nullptr, 0x80FFFFFF, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, false},
        {"copy", kTexture, &opaque, 0xFFFFFFFF, BlendFactor::One, BlendFactor::Zero, true},
        {"source alpha over nothing", kTexture, &opaque, 0xFFFFFFFF, BlendFactor::SrcAlpha, BlendFactor::Zero, true},
        {"premultiplied", kTexture, &opaque, 0xFFFFFFFF, BlendFactor::One, BlendFactor::InvSrcAlpha, true},
        {"additive", kTexture, &opaque, 0xFFFFFFFF, BlendFactor::SrcAlpha, BlendFactor::One, false},
        {"multiply", kTexture, &opaque, 0xFFFFFFFF, BlendFactor::DestColor, BlendFactor::Zero, false},
        {"source colour", kTexture, &opaque, 0xFFFFFFFF, BlendFactor::SrcColor, BlendFactor::InvSrcAlpha, false},
        {"keeps the destination", kTexture, &opaque, 0xFFFFFFFF, BlendFactor::Zero, BlendFactor::One, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawState state = gpudraw::ScreenState(kWidth, kHeight);
        state.texture0 = c.texture0;
        state.source = c.source;
        state.destination = c.destination;
        std::array<GpuVertex, 4> quad = Quad(10, 10, 74, 42, 0xFFFFFFFF);
        // One corner is enough, because alpha is interpolated across the quad and 0xFE at a single
        // corner already makes fragments translucent.
        quad[3].col = c.cornerColour;
        EXPECT_EQ(host::DrawIsOpaque(state, c.facts, quad.data(), quad.size()), c.opaque);
    }
}

TEST(DrawAnalysis, ColourAddAndASecondStageAreNeverTakenForOpaque) {
    const TextureFacts opaque{64, 32, true};
    const std::array<GpuVertex, 4> quad = Quad(10, 10, 74, 42, 0xFFFFFFFF);
    DrawState state = gpudraw::ScreenState(kWidth, kHeight);
    state.texture0 = kTexture;
    // The unchanged state must pass first; the copies below each differ from it in one field, so a
    // false answer can only come from that field.
    ASSERT_TRUE(host::DrawIsOpaque(state, &opaque, quad.data(), quad.size()));

    DrawState added = state;
    added.colorAdd = true;
    EXPECT_FALSE(host::DrawIsOpaque(added, &opaque, quad.data(), quad.size()));
    // The second stage's texture may be translucent; the analysis knows nothing of it.
    DrawState staged = state;
    staged.texture1 = kTexture + 1;
    EXPECT_FALSE(host::DrawIsOpaque(staged, &opaque, quad.data(), quad.size()));
}

// The answer is true when pixel centres fall on texel centres, where linear and nearest filtering
// give the same colour. That takes one texel per pixel and a whole-pixel position; mirroring keeps
// both, as pixel i then shows texel 63 − i.
TEST(DrawAnalysis, TexelsLieOnPixelsOnlyAtTheTexturesOwnSizeOnWholePixels) {
    const TextureFacts texture{64, 32, false};
    constexpr float kU = 1.0f / 64, kV = 1.0f / 32;
    const auto straight = [](float x, float y) { return Quad(x, y, x + 64, y + 32, 0xFFFFFFFF); };
    struct Case {
        const char* what;
        std::array<GpuVertex, 4> quad;
        bool onPixels;
    };
    // Corners go round the quad: 0 and 1 along the top, 2 and 3 along the bottom. Turned, 64
    // texels of u fall on 32 pixels of height, and 32 texels of v on 64 pixels of width.
    std::array<GpuVertex, 4> turned = straight(100, 50);
    // A quarter turn: u runs down the quad, v across it.
    turned[0].tx = 0, turned[0].ty = 1;
    turned[1].tx = 0, turned[1].ty = 0;
    turned[2].tx = 1, turned[2].ty = 0;
    turned[3].tx = 1, turned[3].ty = 1;
    // The part covers u texels 8 to 24 and v texels 4 to 20, so 16 × 16 texels lie on 16 × 16
    // pixels. The case half a texel in keeps the scale but puts every sample midway between two
    // texels.
    const Case cases[] = {
        {"own size", straight(100, 50), true},
        {"own size at the origin", straight(0, 0), true},
        {"mirrored left to right", Quad(100, 50, 164, 82, 0xFFFFFFFF, 1, 0, 0, 1), true},
        {"mirrored top to bottom", Quad(100, 50, 164, 82, 0xFFFFFFFF, 0, 1, 1, 0), true},
        {"a part of the texture at its size", Quad(100, 50, 116, 66, 0xFFFFFFFF, 8 * kU, 4 * kV, 24 * kU, 20 * kV),
         true},
        {"stretched across", Quad(100, 50, 228, 82, 0xFFFFFFFF), false},
        {"shrunk", Quad(100, 50, 132, 66, 0xFFFFFFFF), false},
        {"half a pixel right", straight(100.5f, 50), false},
        {"half a pixel down", straight(100, 50.5f), false},
        {"a hair off", straight(100.01f, 50), false},
        {"half a texel in", Quad(100, 50, 164, 82, 0xFFFFFFFF, 0.5f * kU, 0, 1 + 0.5f * kU, 1), false},
        {"turned a quarter", turned, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DrawState state = gpudraw::ScreenState(kWidth, kHeight);
        // The last argument is the number of vertices per primitive: 4 for quads, 3 for triangles.
        EXPECT_EQ(host::TexelsOnPixels(state, &texture, c.quad.data(), c.quad.size(), 4), c.onPixels);
    }
}

TEST(DrawAnalysis, TexelsOnPixelsFollowsTheViewTheFilterAndEveryPrimitive) {
    const TextureFacts texture{64, 32, true};
    const std::array<GpuVertex, 4> quad = Quad(100, 50, 164, 82, 0xFFFFFFFF);
    const DrawState screen = gpudraw::ScreenState(kWidth, kHeight);
    ASSERT_TRUE(host::TexelsOnPixels(screen, &texture, quad.data(), quad.size(), 4));

    struct Case {
        const char* what;
        gpudraw::Matrix view;
        bool onPixels;
    };
    // Positions are judged after the view: moved by (-37, 12), the corner (100, 50) lands on (63,
    // 62), still whole pixels. The last matrix is the identity but for 0.001 in element 11, and
    // that alone must be refused.
    const Case views[] = {
        {"scrolled by whole pixels", gpudraw::Translation(-37, 12, 0), true},
        {"scrolled by half a pixel", gpudraw::Translation(-0.5f, 0, 0), false},
        {"zoomed", gpudraw::Scaling(2, 2, 1), false},
        {"perspective w", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0.001f, 0, 0, 0, 1}, false},
    };
    for (const Case& c : views) {
        SCOPED_TRACE(c.what);
        DrawState state = screen;
        std::copy(c.view.begin(), c.view.end(), state.view);
        EXPECT_EQ(host::TexelsOnPixels(state, &texture, quad.data(), quad.size(), 4), c.onPixels);
    }

    // Already sampled nearest, or nothing known of the texture: nothing to decide.
    DrawState nearest = screen;
    nearest.linearFilter = false;
    EXPECT_FALSE(host::TexelsOnPixels(nearest, &texture, quad.data(), quad.size(), 4));
    EXPECT_FALSE(host::TexelsOnPixels(screen, nullptr, quad.data(), quad.size(), 4));
    // Fewer vertices than one primitive.
    EXPECT_FALSE(host::TexelsOnPixels(screen, &texture, quad.data(), 3, 4));

    // Triangles are judged one by one: every one must lie on pixels.
    const std::vector<GpuVertex> triangles = {quad[0], quad[1], quad[2], quad[2], quad[3], quad[0]};
    EXPECT_TRUE(host::TexelsOnPixels(screen, &texture, triangles.data(), triangles.size(), 3));
    std::vector<GpuVertex> oneOff = triangles;
    // Only the second triangle moves; the first still lies on pixels.
    for (size_t i = 3; i < 6; ++i)
        oneOff[i].x += 0.5f;
    EXPECT_FALSE(host::TexelsOnPixels(screen, &texture, oneOff.data(), oneOff.size(), 3));

    // Two quads in one draw, the second stretched.
    std::vector<GpuVertex> batch(quad.begin(), quad.end());
    const std::array<GpuVertex, 4> stretched = Quad(300, 50, 428, 82, 0xFFFFFFFF);
    batch.insert(batch.end(), stretched.begin(), stretched.end());
    EXPECT_FALSE(host::TexelsOnPixels(screen, &texture, batch.data(), batch.size(), 4));
    // Cut to four vertices, the same buffer holds just the exact quad: the count bounds what is
    // judged.
    EXPECT_TRUE(host::TexelsOnPixels(screen, &texture, batch.data(), 4, 4));
}

} // namespace
