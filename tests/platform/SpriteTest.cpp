// Sprites: construction, drawn geometry, texture coordinates, flips, colours and the
// platform reference each sprite holds.
#include "PgeTestSupport.h"
#include "support/RecordingBackend.h"

#include "platform/pgeSprite.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

// Serves for screen positions and for texture coordinates alike, so expected corners and expected
// uv values are written the same way.
struct Point {
    float x, y;
};

// A window drawing into a recording backend.
class SpriteTest : public pgetest::RecordingFixture {
protected:
    // Runs `draw` inside one scene and returns the single recorded quad batch.
    template <typename F>
    RecordedDraw DrawOne(F draw) {
        // Forgets the batches of earlier scenes, so the count checked below covers this call to
        // `draw` alone.
        backend_->draws.clear();
        EXPECT_TRUE(pge_->Gfx_BeginScene());
        draw();
        pge_->Gfx_EndScene();
        // A fatal gtest assertion needs a function returning void, so this one only records the
        // failure. The empty case then returns a batch without vertices, because back() on an
        // empty vector is undefined. Callers check the vertex count or the quad count before they
        // index.
        EXPECT_EQ(backend_->draws.size(), 1u);
        if (backend_->draws.empty())
            return RecordedDraw{host::Primitive::Quads, {}, 0, {}};
        return backend_->draws.back();
    }

    // The corners run around the quad: top left, top right, bottom right, bottom left for an
    // upright sprite. The assertions leave only this helper, not the calling test, and they guard
    // the vertex indexing below. With the default tolerance of 0 the match must be exact.
    static void ExpectCorners(const RecordedDraw& draw, const Point (&corners)[4], float tolerance = 0.0f) {
        ASSERT_EQ(draw.primitive, host::Primitive::Quads);
        ASSERT_EQ(draw.count, 1u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(draw.vertices[i].x, corners[i].x, tolerance) << "corner " << i;
            EXPECT_NEAR(draw.vertices[i].y, corners[i].y, tolerance) << "corner " << i;
        }
    }

};

TEST_F(SpriteTest, ConstructionSetsQuadDefaults) {
    // The arguments after the texture are x, y, width and height, so the far edges expected below
    // are 10 + 30 = 40 and 20 + 40 = 60.
    pgeSprite sprite(0, 10, 20, 30, 40);
    const pgeQuad& q = sprite.GetQuad();
    EXPECT_EQ(q.tex, 0u);
    EXPECT_EQ(q.tex2, 0u);
    EXPECT_EQ(q.blend, 2);
    EXPECT_EQ(q.stencilMode, 0);
    EXPECT_TRUE(q.clamp);
    EXPECT_EQ(q.tex2OffsetX, 0.0f);
    EXPECT_EQ(q.tex2ScaleX, 1.0f);
    EXPECT_EQ(q.tex2ScaleY, 1.0f);
    // Without a texture coordinates are in texels.
    const Point uv[4] = {{10, 20}, {40, 20}, {40, 60}, {10, 60}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.v[i].col, 0xFFFFFFFFu);
        EXPECT_EQ(q.v[i].z, 0.5f);
        EXPECT_EQ(q.v[i].tx, uv[i].x);
        EXPECT_EQ(q.v[i].ty, uv[i].y);
        EXPECT_EQ(q.v[i].tx2, 0.0f);
    }
    // Starting at -1 shows that GetHotSpot really writes both values, since the expected result is
    // 0.
    float hx = -1, hy = -1;
    sprite.GetHotSpot(&hx, &hy);
    EXPECT_EQ(hx, 0.0f);
    EXPECT_EQ(hy, 0.0f);

    // The same defaults must reach the backend: blend value 2 arrives as SrcAlpha over
    // InvSrcAlpha, with neither colour adding nor depth writing.
    const RecordedDraw draw = DrawOne([&] { sprite.Render(0, 0); });
    ASSERT_EQ(draw.vertices.size(), 4u);
    EXPECT_EQ(draw.vertices[0].tx, 10.0f);
    EXPECT_EQ(draw.vertices[0].ty, 20.0f);
    EXPECT_EQ(draw.vertices[0].col, 0xFFFFFFFFu);
    EXPECT_EQ(draw.vertices[0].z, 0.5f);
    EXPECT_TRUE(draw.state.clamp);
    EXPECT_EQ(draw.state.source, host::BlendFactor::SrcAlpha);
    EXPECT_EQ(draw.state.destination, host::BlendFactor::InvSrcAlpha);
    EXPECT_FALSE(draw.state.colorAdd);
    EXPECT_FALSE(draw.state.depthWrite);
}

TEST_F(SpriteTest, TextureCoordinatesAreTexelsOverSurfaceSize) {
    const pgeTexture tex = pge_->Texture_Create(64, 128);
    ASSERT_NE(tex, 0u);
    // On the 64 by 128 surface the left edge is 16 / 64 = 0.25 and the right one (16 + 32) / 64 =
    // 0.75. Vertically 32 / 128 = 0.25 and (32 + 64) / 128 = 0.75.
    pgeSprite sprite(tex, 16, 32, 32, 64);
    EXPECT_EQ(sprite.GetTexWidth(), 64.0f);
    EXPECT_EQ(sprite.GetTexHeight(), 128.0f);
    const RecordedDraw draw = DrawOne([&] { sprite.Render(0, 0); });
    ASSERT_EQ(draw.vertices.size(), 4u);
    const Point uv[4] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(draw.vertices[i].tx, uv[i].x) << i;
        EXPECT_FLOAT_EQ(draw.vertices[i].ty, uv[i].y) << i;
    }
    EXPECT_NE(draw.state.texture0, 0u);
}

TEST_F(SpriteTest, DrawnCornersPlaceTheHotSpot) {
    // Each row draws one sprite of size w by h and lists where its corners land. The hot spot is
    // scaled along with the sprite: at scale 2 the left edge is 100 - 5 * 2 = 90 and the right one
    // 90 + 30 * 2 = 150. With a vertical scale of 0.5 the top is 100 - 5 * 0.5 = 97.5. A quarter
    // turn takes an offset (x, y) to (-y, x), so the corner at (10, 2) lands at (98, 110).
    struct Case {
        const char* name;
        float w, h, hotX, hotY;
        void (*render)(pgeSprite&);
        Point corners[4];
    } cases[] = {
        {"Render", 30, 40, 5, 5, [](pgeSprite& s) { s.Render(100, 100); },
         {{95, 95}, {125, 95}, {125, 135}, {95, 135}}},
        {"RenderEx vscale 0 takes hscale", 30, 40, 5, 5, [](pgeSprite& s) { s.RenderEx(100, 100, 0, 2, 0); },
         {{90, 90}, {150, 90}, {150, 170}, {90, 170}}},
        {"RenderEx own vscale", 30, 40, 5, 5, [](pgeSprite& s) { s.RenderEx(100, 100, 0, 2, 0.5f); },
         {{90, 97.5f}, {150, 97.5f}, {150, 117.5f}, {90, 117.5f}}},
        {"RenderEx quarter turn", 10, 2, 0, 0, [](pgeSprite& s) { s.RenderEx(100, 100, kPi / 2, 1); },
         {{100, 100}, {100, 110}, {98, 110}, {98, 100}}},
        {"RenderEx rotates around the hot spot", 10, 2, 10, 0, [](pgeSprite& s) { s.RenderEx(0, 0, kPi, 1); },
         {{10, 0}, {0, 0}, {0, -2}, {10, -2}}},
        {"RenderStretch ignores the hot spot", 30, 40, 5, 5, [](pgeSprite& s) { s.RenderStretch(1, 2, 3, 4); },
         {{1, 2}, {3, 2}, {3, 4}, {1, 4}}},
        {"Render4V", 30, 40, 5, 5, [](pgeSprite& s) { s.Render4V(0, 0, 9, 1, 8, 7, 2, 6); },
         {{0, 0}, {9, 1}, {8, 7}, {2, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pgeSprite sprite(0, 0, 0, c.w, c.h);
        sprite.SetHotSpot(c.hotX, c.hotY);
        const RecordedDraw draw = DrawOne([&] { c.render(sprite); });
        // kPi is a rounded float, so the sines and cosines of the turned rows are not exactly 0 or
        // 1 and the corners need a small tolerance.
        ExpectCorners(draw, c.corners, 1e-5f);
    }
}

TEST_F(SpriteTest, BoundingBoxesMatchTheDrawnArea) {
    pgeSprite sprite(0, 0, 0, 30, 40);
    sprite.SetHotSpot(5, 5);
    const pgeRect box = sprite.GetBoundingBox(100, 100);
    EXPECT_EQ(box.x1, 95); EXPECT_EQ(box.y1, 95); EXPECT_EQ(box.x2, 125); EXPECT_EQ(box.y2, 135);

    // Scaled by 2, the sprite reaches from -10 to 50 in x and from -10 to 70 in y around its hot
    // spot. The quarter turn makes that -70 to 10 in x and -10 to 50 in y, which is then moved by
    // 100.
    const pgeRect turned = sprite.GetBoundingBoxEx(100, 100, kPi / 2, 2);
    EXPECT_NEAR(turned.x1, 100 - 70, 1e-4f);
    EXPECT_NEAR(turned.x2, 100 + 10, 1e-4f);
    EXPECT_NEAR(turned.y1, 100 - 10, 1e-4f);
    EXPECT_NEAR(turned.y2, 100 + 50, 1e-4f);
}

TEST_F(SpriteTest, SetTextureRescalesOnlyWhenTheSurfaceSizeChanges) {
    const pgeTexture a = pge_->Texture_Create(64, 64);
    const pgeTexture same = pge_->Texture_Create(64, 64);
    const pgeTexture twice = pge_->Texture_Create(128, 128);
    ASSERT_TRUE(a && same && twice);
    pgeSprite sprite(a, 10, 3, 7, 9);
    // A copy, not a reference: the later SetTexture calls change the sprite's own quad, and the
    // old values are needed for comparison.
    pgeQuad before = sprite.GetQuad();

    sprite.SetTexture(same);
    EXPECT_EQ(sprite.GetTexture(), same);
    for (int i = 0; i < 4; ++i) {
        // Comparing the bytes demands that the coordinates are left untouched. A rescale there and
        // back could alter the last bits of a float.
        EXPECT_EQ(std::memcmp(&sprite.GetQuad().v[i].tx, &before.v[i].tx, sizeof(float)), 0) << i;
        EXPECT_EQ(std::memcmp(&sprite.GetQuad().v[i].ty, &before.v[i].ty, sizeof(float)), 0) << i;
    }

    // The rectangle stays the same in texels, so on a surface twice as large each coordinate
    // halves: 10 / 64 becomes 10 / 128.
    sprite.SetTexture(twice);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(sprite.GetQuad().v[i].tx, before.v[i].tx / 2) << i;
        EXPECT_FLOAT_EQ(sprite.GetQuad().v[i].ty, before.v[i].ty / 2) << i;
    }

    // No texture: back to texel units, the rectangle unmoved.
    sprite.SetTexture(0);
    // The left edge is the x of 10 given at construction, and the bottom edge is 3 + 9 = 12.
    EXPECT_FLOAT_EQ(sprite.GetQuad().v[0].tx, 10.0f);
    EXPECT_FLOAT_EQ(sprite.GetQuad().v[2].ty, 12.0f);
}

TEST_F(SpriteTest, FlipsSwapCoordinatesAndMirrorTheHotSpot) {
    pgeSprite sprite(0, 0, 0, 30, 40);
    sprite.SetHotSpot(5, 8);
    // Copied before any flip, while `q` below is a reference and shows the sprite's current quad
    // after each further SetFlip.
    const pgeQuad plain = sprite.GetQuad();

    sprite.SetFlip(true, false, true);
    // Mirrored within the width: 30 - 5 = 25. The y value stays because only x is flipped.
    EXPECT_EQ(sprite.GetHotX(), 25.0f);
    EXPECT_EQ(sprite.GetHotY(), 8.0f);
    const pgeQuad& q = sprite.GetQuad();
    // A horizontal flip swaps the coordinates of the left and right corners, 0 with 1 and 3 with
    // 2. The corners themselves are not what is exchanged, and ty stays as it was.
    EXPECT_EQ(q.v[0].tx, plain.v[1].tx);
    EXPECT_EQ(q.v[1].tx, plain.v[0].tx);
    EXPECT_EQ(q.v[2].tx, plain.v[3].tx);
    EXPECT_EQ(q.v[3].tx, plain.v[2].tx);
    EXPECT_EQ(q.v[0].ty, plain.v[0].ty);

    // Both axes: y mirrored too, x stays mirrored once.
    sprite.SetFlip(true, true, true);
    EXPECT_EQ(sprite.GetHotX(), 25.0f);
    // Mirrored within the height: 40 - 8 = 32. With both axes flipped each corner takes the
    // coordinates of the one diagonally opposite, so corner 0 reads like corner 2.
    EXPECT_EQ(sprite.GetHotY(), 32.0f);
    EXPECT_EQ(q.v[0].tx, plain.v[2].tx);
    EXPECT_EQ(q.v[0].ty, plain.v[2].ty);

    // SetFlip sets the state outright and does not toggle it, so passing false for both axes must
    // bring back every coordinate and the original hot spot.
    sprite.SetFlip(false, false, true);
    EXPECT_EQ(sprite.GetHotX(), 5.0f);
    EXPECT_EQ(sprite.GetHotY(), 8.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.v[i].tx, plain.v[i].tx) << i;
        EXPECT_EQ(q.v[i].ty, plain.v[i].ty) << i;
    }
}

TEST_F(SpriteTest, HotSpotFlipFollowsItsOwnSwitch) {
    pgeSprite sprite(0, 0, 0, 30, 40);
    sprite.SetHotSpot(5, 8);
    // Flipping without hot-spot flipping leaves the hot spot.
    sprite.SetFlip(true, false, false);
    EXPECT_EQ(sprite.GetHotX(), 5.0f);
    // Switching hot-spot flipping on while flipped mirrors it, off restores it.
    sprite.SetFlip(true, false, true);
    EXPECT_EQ(sprite.GetHotX(), 25.0f);
    sprite.SetFlip(true, false, false);
    EXPECT_EQ(sprite.GetHotX(), 5.0f);
    // Each variable starts as the opposite of the expected answer, so GetFlip has to write all
    // three.
    bool x = false, y = true, hot = true;
    sprite.GetFlip(&x, &y, &hot);
    EXPECT_TRUE(x);
    EXPECT_FALSE(y);
    EXPECT_FALSE(hot);
}

TEST_F(SpriteTest, SetTextureRectKeepsTheFlip) {
    pgeSprite sprite(0, 0, 0, 30, 40);
    sprite.SetHotSpot(5, 0);
    sprite.SetFlip(true, false, true);
    // The new rectangle runs from 100 to 120 in x. As the sprite is still flipped, the left corner
    // gets the right edge, 120, and the right corner gets 100. The hot spot keeps the 30 - 5 = 25
    // worked out from the earlier width.
    sprite.SetTextureRect(100, 0, 20, 10);
    const pgeQuad& q = sprite.GetQuad();
    EXPECT_EQ(q.v[0].tx, 120.0f);
    EXPECT_EQ(q.v[1].tx, 100.0f);
    EXPECT_EQ(q.v[2].ty, 10.0f);
    // The hot spot is not mirrored a second time.
    EXPECT_EQ(sprite.GetHotX(), 25.0f);
    float x, y, w, h;
    // The rectangle is reported unflipped: x is the 100 that was passed in, not the 120 held by
    // corner 0. The sprite's size follows the rectangle too.
    sprite.GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(w, 20.0f);
    EXPECT_EQ(sprite.GetWidth(), 20.0f);
    EXPECT_EQ(sprite.GetHeight(), 10.0f);
}

TEST_F(SpriteTest, ColourZAndBlendPerVertex) {
    pgeSprite sprite(0, 0, 0, 8, 8);
    // Without an index the colour goes to all four corners; with an index from 0 to 3 it replaces
    // that corner only.
    sprite.SetColor(0x80112233);
    sprite.SetColor(0xFF00FF00, 2);
    sprite.SetColor(0x12345678, 4);   // ignored
    sprite.SetColor(0x12345678, -2);  // ignored
    EXPECT_EQ(sprite.GetColor(0), 0x80112233u);
    EXPECT_EQ(sprite.GetColor(1), 0x80112233u);
    EXPECT_EQ(sprite.GetColor(2), 0xFF00FF00u);
    EXPECT_EQ(sprite.GetColor(3), 0x80112233u);
    // Reading a corner outside 0 to 3 answers 0, and GetZ does likewise below.
    EXPECT_EQ(sprite.GetColor(7), 0u);
    EXPECT_EQ(sprite.GetColor(-1), 0u);

    sprite.SetZ(0.25f);
    sprite.SetZ(0.75f, 3);
    EXPECT_EQ(sprite.GetZ(0), 0.25f);
    EXPECT_EQ(sprite.GetZ(3), 0.75f);
    EXPECT_EQ(sprite.GetZ(9), 0.0f);

    sprite.SetBlendMode(BLEND_COLORADD | BLEND_ZWRITE);
    EXPECT_EQ(sprite.GetBlendMode(), BLEND_COLORADD | BLEND_ZWRITE);
    const RecordedDraw draw = DrawOne([&] { sprite.Render(0, 0); });
    ASSERT_EQ(draw.vertices.size(), 4u);
    EXPECT_EQ(draw.vertices[2].col, 0xFF00FF00u);
    EXPECT_EQ(draw.vertices[3].z, 0.75f);
    EXPECT_TRUE(draw.state.colorAdd);
    // The default blend gives InvSrcAlpha as the destination factor; this combination gives One,
    // so the sprite is added to what is already there.
    EXPECT_EQ(draw.state.destination, host::BlendFactor::One);
}

TEST_F(SpriteTest, ConsecutiveSpritesShareOneBatch) {
    const pgeTexture tex = pge_->Texture_Create(32, 32);
    // The second sprite's rectangle starts at texel 8 of 32, which gives the 0.25 expected for its
    // first corner.
    pgeSprite a(tex, 0, 0, 8, 8), b(tex, 8, 8, 8, 8);
    const RecordedDraw draw = DrawOne([&] {
        a.Render(0, 0);
        b.Render(50, 60);
    });
    // DrawOne has already required a single batch, so both quads must be in it. Vertices 0 to 3
    // belong to `a`, and vertex 4 is the top left corner of `b`.
    ASSERT_EQ(draw.count, 2u);
    EXPECT_EQ(draw.vertices[4].x, 50.0f);
    EXPECT_EQ(draw.vertices[4].y, 60.0f);
    EXPECT_FLOAT_EQ(draw.vertices[4].tx, 0.25f);
}

// Each sprite, and each copy, keeps the platform alive until it is gone.
TEST_F(SpriteTest, EverySpriteAndCopyHoldsAPlatformReference) {
    // The three sprites cover the constructor, the copy constructor and assignment to a sprite
    // that already holds a reference of its own.
    auto first = std::make_unique<pgeSprite>(0, 0, 0, 4, 4);
    auto copy = std::make_unique<pgeSprite>(*first);
    auto assigned = std::make_unique<pgeSprite>(0, 1, 1, 2, 2);
    *assigned = *copy;
    EXPECT_EQ(assigned->GetWidth(), 4.0f);
    // Gives up the test's own reference, so from here on only the sprites keep the platform. The
    // pointer is cleared because it may no longer be used for a second release.
    pge_->Release();
    pge_ = nullptr;

    // One sprite goes at a time, and the instance may vanish only with the last. A reference not
    // taken by a copy would end it too early, and one taken twice by the assignment would leave it
    // alive at the end.
    first.reset();
    EXPECT_NE(PGE_Impl::Instance(), nullptr);
    copy.reset();
    EXPECT_NE(PGE_Impl::Instance(), nullptr);
    assigned.reset();
    EXPECT_EQ(PGE_Impl::Instance(), nullptr);
}

} // namespace
