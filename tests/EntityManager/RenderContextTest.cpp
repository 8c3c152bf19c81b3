// The render context's frame counter, clip rectangles as the platform receives them, the
// pixel-exact hit tests and the "CRenderClipper" script class.

#include "platform/PgeTestSupport.h"
#include "script/ScriptTestSupport.h"

#include "EntityManager/Entity.h"
#include "EntityManager/HitTest.h"
#include "EntityManager/RenderClipper.h"
#include "EntityManager/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using PelorinEngine::CClipScope;
using PelorinEngine::CEntity;
using PelorinEngine::CRenderClipper;
using PelorinEngine::CRenderContext;

namespace {

// ---- Render context ----------------------------------------------------------------------

TEST(RenderContextTest, FrameCounterRunsToAThousandThenWrapsToOne) {
    CRenderContext context;
    // Zero appears before the first Advance and does not come back: the counter runs 1 to 1000 and
    // then starts again at 1.
    EXPECT_EQ(context.GetFrame(), 0);
    context.Advance();
    EXPECT_EQ(context.GetFrame(), 1);
    // Runs 998 times, from 1 up to 999, which leaves both sides of the wrap to be checked one step
    // at a time.
    for (int i = 1; i < 999; ++i)
        context.Advance();
    EXPECT_EQ(context.GetFrame(), 999);
    context.Advance();
    EXPECT_EQ(context.GetFrame(), 1000);
    context.Advance();
    EXPECT_EQ(context.GetFrame(), 1);
    context.Advance();
    EXPECT_EQ(context.GetFrame(), 2);
    // A full period later the counter reads the same again.
    for (int i = 0; i < 1000; ++i)
        context.Advance();
    EXPECT_EQ(context.GetFrame(), 2);
}

TEST(RenderContextTest, GlobalContextIsWhatWasPublished) {
    // Put back at the end, because the context published here is a local and the global pointer
    // would otherwise outlive it.
    CRenderContext* before = PelorinEngine::GetRenderContext();
    CRenderContext context;
    PelorinEngine::SetRenderContext(&context);
    EXPECT_EQ(PelorinEngine::GetRenderContext(), &context);
    PelorinEngine::SetRenderContext(before);
}

// ---- Clipper state -----------------------------------------------------------------------

TEST(RenderClipperTest, SetResetAndAssignFollowTheFlagAndRectangle) {
    CRenderClipper a;
    EXPECT_FALSE(a.IsClipping());
    EXPECT_TRUE(a.GetClippingRect().IsClean());

    // Takes a position and a size but stores corners: 10.5 + 100 = 110.5 and 20 - 5 = 15. A
    // negative height is kept, so y2 lies above y1.
    a.SetClippingRect(10.5f, 20.0f, 100.0f, -5.0f);
    EXPECT_TRUE(a.IsClipping());
    EXPECT_FALSE(a.GetClippingRect().IsClean());
    EXPECT_EQ(a.GetClippingRect().x1, 10.5f);
    EXPECT_EQ(a.GetClippingRect().y1, 20.0f);
    EXPECT_EQ(a.GetClippingRect().x2, 110.5f);
    EXPECT_EQ(a.GetClippingRect().y2, 15.0f);

    // Clears the flag alone, which is why code must ask IsClipping rather than look at the
    // rectangle.
    a.ResetClippingRect();
    EXPECT_FALSE(a.IsClipping());
    EXPECT_EQ(a.GetClippingRect().x2, 110.5f);  // the rectangle stays

    CRenderClipper b;
    b.SetClippingRect(1, 2, 3, 4);
    // Copies both the flag and the rectangle, so a, which was off, is clipping again.
    a.AssignClippingRect(&b);
    EXPECT_TRUE(a.IsClipping());
    EXPECT_EQ(a.GetClippingRect().x1, 1.0f);
    EXPECT_EQ(a.GetClippingRect().y2, 6.0f);

    // Assigning from a clipper that is off turns clipping off, rectangle and all.
    CRenderClipper off;
    a.AssignClippingRect(&off);
    EXPECT_FALSE(a.IsClipping());
    EXPECT_TRUE(a.GetClippingRect().IsClean());

    a.AssignClippingRect(&b);
    // Null is ignored: the rectangle taken from b stays, with x2 = 1 + 3.
    a.AssignClippingRect(nullptr);
    EXPECT_TRUE(a.IsClipping());
    EXPECT_EQ(a.GetClippingRect().x2, 4.0f);
}

// ---- Clipping as drawn -------------------------------------------------------------------

class ClipDrawTest : public pgetest::RecordingFixture {
protected:
    // The base fixture has to come first, as it provides the platform and the recording backend.
    // Earlier draws are dropped once the scene is open.
    void SetUp() override {
        RecordingFixture::SetUp();
        ASSERT_TRUE(pge_->Gfx_BeginScene());
        backend_->draws.clear();
    }
    void TearDown() override {
        // The scene is closed while the platform still exists, before the base tears it down.
        pge_->Gfx_EndScene();
        RecordingFixture::TearDown();
    }

    // Draws one quad and returns the viewport it was drawn in.
    host::GpuRect Draw() {
        pgeQuad q{};
        for (pgeVertex& v : q.v)
            v = {0, 0, 0.5f, 0xFFFFFFFF, 0, 0, 0, 0};
        // Spreads the four identical vertices into a square from (0, 0) to (50, 50), in the order
        // top left, top right, bottom right, bottom left.
        q.v[1].x = q.v[2].x = 50;
        q.v[2].y = q.v[3].y = 50;
        q.blend = BLEND_DEFAULT;
        q.tex2ScaleX = q.tex2ScaleY = 1.0f;
        // Exactly one more draw must be recorded, or the last entry would not be this quad and its
        // viewport would say nothing about the present clip.
        const std::size_t before = backend_->draws.size();
        pge_->Gfx_RenderQuad(&q);
        pge_->Gfx_SetTransform();  // flushes the batch without touching the clip
        EXPECT_EQ(backend_->draws.size(), before + 1);
        // The check above does not stop the function, so an empty list is handled before back() is
        // called.
        return backend_->draws.empty() ? host::GpuRect{} : backend_->draws.back().state.viewport;
    }

    static void Expect(const host::GpuRect& got, int x, int y, int w, int h) {
        EXPECT_EQ(got.x, x);
        EXPECT_EQ(got.y, y);
        EXPECT_EQ(got.width, w);
        EXPECT_EQ(got.height, h);
    }

    static void ExpectSame(const host::GpuRect& got, const host::GpuRect& want) {
        Expect(got, want.x, want.y, want.width, want.height);
    }

    // The last two values are a width and a height, not a corner.
    static CRenderClipper Clipper(float x, float y, float w, float h) {
        CRenderClipper c;
        c.SetClippingRect(x, y, w, h);
        return c;
    }
};

// The size is truncated as a difference, not corner by corner. Here x2 is 10.7 + 100.6 = 111.3;
// truncating both corners would give 111 - 10 = 101, while truncating the difference gives the
// expected 100.
TEST_F(ClipDrawTest, ClipTruncatesCoordinatesAndDifferencesThenRestoresFullScreen) {
    const host::GpuRect full = Draw();
    ASSERT_GT(full.width, 0);
    const CRenderClipper clipper = Clipper(10.7f, 20.2f, 100.6f, 50.5f);
    {
        // The clip lasts as long as this object, so it needs a name and a block of its own; the
        // draw after the block shows the restored state.
        const CClipScope clip = clipper.ApplyClipping();
        EXPECT_TRUE(clip.IsActive());
        Expect(Draw(), 10, 20, 100, 50);
    }
    ExpectSame(Draw(), full);
}

// In x the outer clip covers 100 to 400 and the inner 50 to 250, which leaves 100 to 250. In y,
// 100 to 300 and 150 to 450 leave 150 to 300. The visible part is therefore 150 by 150 at (100,
// 150).
TEST_F(ClipDrawTest, NestedClipsDrawInTheIntersectionAndRestoreTheEnclosingClip) {
    const host::GpuRect full = Draw();
    const CRenderClipper outer = Clipper(100, 100, 300, 200);
    const CRenderClipper inner = Clipper(50, 150, 200, 300);
    const CRenderClipper innermost = Clipper(120, 160, 20, 10);
    {
        const CClipScope a = outer.ApplyClipping();
        Expect(Draw(), 100, 100, 300, 200);
        {
            const CClipScope b = inner.ApplyClipping();
            Expect(Draw(), 100, 150, 150, 150);
            {
                const CClipScope c = innermost.ApplyClipping();
                Expect(Draw(), 120, 160, 20, 10);
            }
            // What comes back is the intersection that was in force, not the inner clipper's own
            // rectangle, which would start at x = 50.
            Expect(Draw(), 100, 150, 150, 150);
        }
        Expect(Draw(), 100, 100, 300, 200);
    }
    ExpectSame(Draw(), full);
}

// A rectangle reaches the platform as it is: its width 0 is the whole screen and other sizes
// at or below 0 show nothing. Inside another clip the same rectangle lets through its part of
// the enclosing one, which comes back afterwards.
TEST_F(ClipDrawTest, SizesFollowThePlatformRuleAndStayInsideAnEnclosingClip) {
    // What a draw may show: the full screen, no pixels, the enclosing clip, or the clipper's own
    // rectangle.
    enum class Shown { Everything, Nothing, Enclosing, Own };
    const struct Case {
        const char* name;
        float x, y, w, h;
        // The expected result with no other clip set, then within the outer clip, which covers 100
        // to 150 on both axes.
        Shown alone, inside;
    } cases[] = {
        {"width truncated to 0", 10, 10, 0.5f, 40, Shown::Everything, Shown::Enclosing},
        {"width 0 and a negative height", 10, 10, 0, -5, Shown::Everything, Shown::Enclosing},
        {"negative width", 10, 10, -30, 40, Shown::Nothing, Shown::Nothing},
        {"height truncated to 0", 10, 10, 40, 0.5f, Shown::Nothing, Shown::Nothing},
        {"outside the enclosing clip", 400, 400, 50, 50, Shown::Own, Shown::Nothing},
    };
    const host::GpuRect full = Draw();
    const CRenderClipper outer = Clipper(100, 100, 50, 50);
    // Draws by itself, so it has to be called while the clip under test is in force.
    const auto expect = [&](Shown shown, const CRenderClipper& clipper) {
        const host::GpuRect got = Draw();
        switch (shown) {
        case Shown::Everything:
            ExpectSame(got, full);
            break;
        case Shown::Nothing:
            // Either side being 0 is enough; which one it is depends on the case.
            EXPECT_TRUE(got.width == 0 || got.height == 0) << got.width << " x " << got.height;
            break;
        case Shown::Enclosing:
            Expect(got, 100, 100, 50, 50);
            break;
        case Shown::Own: {
            // Only for the rectangle at 400, whose sides come out as 450 - 400 = 50.
            const pgeRect& r = clipper.GetClippingRect();
            Expect(got, static_cast<int>(r.x1), static_cast<int>(r.y1), static_cast<int>(r.x2 - r.x1),
                   static_cast<int>(r.y2 - r.y1));
            break;
        }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRenderClipper clipper = Clipper(c.x, c.y, c.w, c.h);
        {
            const CClipScope scope = clipper.ApplyClipping();
            EXPECT_TRUE(scope.IsActive());
            expect(c.alone, clipper);
        }
        // Checked after each case, so that a clip left behind by one cannot pass for the result of
        // the next.
        ExpectSame(Draw(), full);
        {
            const CClipScope a = outer.ApplyClipping();
            {
                const CClipScope b = clipper.ApplyClipping();
                expect(c.inside, clipper);
            }
            // The outer clip must return even after an inner one that showed nothing or stood for
            // the whole screen.
            Expect(Draw(), 100, 100, 50, 50);
        }
        ExpectSame(Draw(), full);
    }
}

// A clip set at the top is not one to come back to: after a clipped draw the whole screen is
// drawn on again.
TEST_F(ClipDrawTest, ClippedDrawEndsOnTheWholeScreen) {
    const host::GpuRect full = Draw();
    // Set directly on the platform, so no scope knows of it as an enclosing clip.
    pge_->Gfx_SetClipping(5, 5, 20, 20);
    Expect(Draw(), 5, 5, 20, 20);
    {
        // The clipper is a temporary that is gone after this statement, while the scope and its
        // clip last to the end of the block.
        const CClipScope scope = Clipper(100, 100, 50, 50).ApplyClipping();
        Expect(Draw(), 100, 100, 50, 50);
    }
    ExpectSame(Draw(), full);
}

// A clipper that is off leaves the clip alone, inside another clip as well.
TEST_F(ClipDrawTest, ClipperThatIsOffChangesNothing) {
    const host::GpuRect full = Draw();
    // Keeps the rectangle but not the flag, so a clip applied from the rectangle alone would show
    // up as a 3 by 4 viewport.
    CRenderClipper off = Clipper(1, 2, 3, 4);
    off.ResetClippingRect();
    {
        const CClipScope scope = off.ApplyClipping();
        // An inactive scope must also do nothing when it ends, or leaving it would lift the outer
        // clip; the nested part below checks that.
        EXPECT_FALSE(scope.IsActive());
        ExpectSame(Draw(), full);
    }
    ExpectSame(Draw(), full);
    const CRenderClipper outer = Clipper(100, 100, 50, 50);
    {
        const CClipScope a = outer.ApplyClipping();
        {
            const CClipScope b = off.ApplyClipping();
            Expect(Draw(), 100, 100, 50, 50);
        }
        Expect(Draw(), 100, 100, 50, 50);
    }
    ExpectSame(Draw(), full);
}

// ---- Hit tests ---------------------------------------------------------------------------

using PelorinEngine::TestPointOnAnimation;
using PelorinEngine::TestSpritePixel;

// An 8 x 4 texture: row 0 opaque white, (1, 1) alpha 1, (2, 1) transparent but coloured,
// column 4 (the second frame's first column) opaque, everything else zero.
class HitTest : public pgetest::RecordingFixture {
protected:
    // Texel (x, y) is at index y * 8 + x, and alpha is the top byte of the value. The texels are
    // cleared before the pattern is written, as the tests rely on the remaining ones being
    // transparent.
    void SetUp() override {
        RecordingFixture::SetUp();
        tex_ = pge_->Texture_Create(8, 4);
        ASSERT_NE(tex_, 0u);
        uint32_t* p = pge_->Texture_Lock(tex_, false);
        ASSERT_NE(p, nullptr);
        std::fill(p, p + 32, 0u);
        for (int x = 0; x < 8; ++x)
            p[x] = 0xFFFFFFFF;
        p[8 + 1] = 0x01000000;
        p[8 + 2] = 0x00FFFFFF;
        for (int y = 0; y < 4; ++y)
            p[y * 8 + 4] = 0xFF00FF00;
        // Must be unlocked before the tests, which lock it again through the hit test.
        pge_->Texture_Unlock(tex_);
    }
    void TearDown() override {
        // Every test must leave the texture unlocked.
        uint32_t* p = pge_->Texture_Lock(tex_, true);
        // Does not end the function on failure, so the texture is still freed and the base still
        // torn down.
        EXPECT_NE(p, nullptr) << "a hit test left the texture locked";
        if (p)
            pge_->Texture_Unlock(tex_);
        pge_->Texture_Free(tex_);
        RecordingFixture::TearDown();
    }

    pgeTexture tex_ = 0;
};

TEST_F(HitTest, SpritePixelReadsAlphaOfTheTexelUnderTheHotSpotOffset) {
    pgeSprite frame(tex_, 0, 0, 4, 4);
    pgeSprite second(tex_, 4, 0, 4, 4);
    pgeSprite centred(tex_, 0, 0, 4, 4);
    // Makes coordinates relative to the middle: (-2, -2) reads texel (0, 0), (-1, -1) reads (1, 1)
    // and (1, 1) reads (3, 3).
    centred.SetHotSpot(2, 2);
    // Reaches past the surface's right edge: those texels do not exist.
    pgeSprite overhang(tex_, 6, 0, 4, 4);
    struct Case {
        const char* name;
        const pgeSprite* sprite;
        float x, y;
        bool hit;
    };
    // Fractions truncate to a texel, so (1.2, 1.7) reads (1, 1), where alpha 1 is already a hit.
    // Range comes before truncation: -0.5 would become 0 and wrongly hit the opaque corner. The
    // frame's far edges, 4 here, lie outside. The overhanging frame starts at column 6, so x = 1
    // reads column 7, the last one, and x = 2 has no texel.
    const Case cases[] = {
        {"top-left", &frame, 0, 0, true},
        {"opaque row", &frame, 3.9f, 0.5f, true},
        {"alpha 1", &frame, 1.2f, 1.7f, true},
        {"alpha 0, coloured", &frame, 2, 1, false},
        {"all zero", &frame, 3, 3, false},
        {"right edge", &frame, 4, 0, false},
        {"bottom edge", &frame, 0, 4, false},
        {"left of frame", &frame, -0.5f, 0, false},
        {"above frame", &frame, 0, -0.1f, false},
        {"NaN", &frame, std::nanf(""), 0, false},
        {"second frame origin column", &second, 0, 3, true},
        {"second frame", &second, 1, 3, false},
        {"hot spot offsets", &centred, -2, -2, true},
        {"hot spot offsets alpha 1", &centred, -1, -1, true},
        {"hot spot offsets miss", &centred, 1, 1, false},
        {"hot spot left edge", &centred, -2.5f, -2, false},
        {"overhang inside surface", &overhang, 1, 0, true},
        {"overhang past surface", &overhang, 2, 0, false},
        {"overhang past surface far", &overhang, 3.5f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TestSpritePixel(*c.sprite, c.x, c.y), c.hit);
    }
    // With no texture there is nothing to read, so the answer is a miss.
    pgeSprite untextured(0, 0, 0, 4, 4);
    EXPECT_FALSE(TestSpritePixel(untextured, 0, 0));
}

// The point is taken back into the frame by undoing position, rotation and scale. At scale 2,
// (107, 201) is offset (7, 1) and reads (3.5, 0.5) in the opaque row, while (109, 201) gives 4.5,
// beyond the width of 4. After a quarter turn the frame point (3.5, 0.5) lies at offset (-0.5,
// 3.5), hence the hit at (99.5, 203.5). A scale of 0 on either axis is a miss.
TEST_F(HitTest, PointOnAnimationFollowsTheEntitysPlacementScaleAndRotation) {
    pgeSprite frame(tex_, 0, 0, 4, 4);
    pgeSprite second(tex_, 4, 0, 4, 4);
    CEntity entity;
    entity.SetXY(100, 200);
    struct Case {
        const char* name;
        const pgeSprite* sprite;
        float angle, scaleX, scaleY;
        float px, py;
        bool hit;
    };
    const float quarter = 1.5707964f;
    const Case cases[] = {
        {"top-left corner", &frame, 0, 1, 1, 100, 200, true},
        {"opaque row end", &frame, 0, 1, 1, 103.5f, 200.5f, true},
        {"right edge", &frame, 0, 1, 1, 104, 200, false},
        {"bottom edge", &frame, 0, 1, 1, 100, 204, false},
        {"before the frame", &frame, 0, 1, 1, 99.9f, 200, false},
        {"alpha 1", &frame, 0, 1, 1, 101.5f, 201.5f, true},
        {"alpha 0, coloured", &frame, 0, 1, 1, 102.5f, 201.5f, false},
        {"second frame starts at its own texels", &second, 0, 1, 1, 100.5f, 203.5f, true},
        {"second frame transparent", &second, 0, 1, 1, 101.5f, 203.5f, false},
        {"scaled up", &frame, 0, 2, 2, 107, 201, true},
        {"scaled up transparent row", &frame, 0, 2, 2, 107, 203, false},
        {"scaled up beyond frame", &frame, 0, 2, 2, 109, 201, false},
        {"zero scale x", &frame, 0, 0, 1, 100, 200, false},
        {"zero scale y", &frame, 0, 1, 0, 100, 200, false},
        {"rotated row lies downward", &frame, quarter, 1, 1, 99.5f, 203.5f, true},
        {"rotated: unrotated spot misses", &frame, quarter, 1, 1, 103.5f, 200.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One entity serves all cases, so angle and both scales are set each time and nothing
        // carries over.
        entity.SetAngle(c.angle);
        entity.SetScaleX(c.scaleX);
        entity.SetScaleY(c.scaleY);
        EXPECT_EQ(TestPointOnAnimation(entity, *c.sprite, pgeVector(c.px, c.py)), c.hit);
    }
}

// ---- Script class ------------------------------------------------------------------------

// Records the virtual calls, so the test sees that scripts dispatch through them.
class RecordingClipper : public CRenderClipper {
public:
    // Notes the call and then forwards it, so the state changes as it would in the base class.
    void SetClippingRect(float x, float y, float w, float h) override {
        calls.push_back("set");
        CRenderClipper::SetClippingRect(x, y, w, h);
    }
    void ResetClippingRect() override {
        calls.push_back("reset");
        CRenderClipper::ResetClippingRect();
    }
    void AssignClippingRect(const CRenderClipper* other) override {
        calls.push_back("assign");
        CRenderClipper::AssignClippingRect(other);
    }
    std::vector<std::string> calls;
};

class RenderClipperScriptTest : public scripttest::ScriptTest {
protected:
    void SetUp() override {
        // Has to run first, since the Lua state used below comes from the base fixture.
        ScriptTest::SetUp();
        // The rectangle class belongs to the global script module; a stand-in when that is absent.
        if (IsNil("Rect"))
            luabind::module(L)[luabind::class_<pgeRect>("Rect")
                                   .def_readonly("x1", &pgeRect::x1)
                                   .def_readonly("y1", &pgeRect::y1)
                                   .def_readonly("x2", &pgeRect::x2)
                                   .def_readonly("y2", &pgeRect::y2)];
        // Passed as the base type, the one registered for scripts; calls still reach the overrides
        // here because the operations are virtual.
        PelorinEngine::SetScriptGlobal("a", static_cast<CRenderClipper*>(&a));
        PelorinEngine::SetScriptGlobal("b", static_cast<CRenderClipper*>(&b));
    }
    void TearDown() override {
        // Clears the globals while the Lua state is alive. They point at members of this fixture,
        // which are destroyed after TearDown.
        Scripts().DoString("a = nil b = nil");
        ScriptTest::TearDown();
    }

    float Number(const char* name) const { return luabind::object_cast<float>(Global(name)); }

    RecordingClipper a;
    RecordingClipper b;
};

TEST_F(RenderClipperScriptTest, RegisteredOnceInItsSlot) {
    using PelorinEngine::ScriptRegistrationOrder;
    const auto& ran = PelorinEngine::ScriptRegistrationQueue::GetInstance().Ran();
    // Exactly one: zero would mean the class was not registered, two that it was registered again.
    EXPECT_EQ(std::count(ran.begin(), ran.end(), ScriptRegistrationOrder::RegisterRenderClipperBindings), 1);
    EXPECT_FALSE(IsNil("CRenderClipper"));
}

TEST_F(RenderClipperScriptTest, ScriptSetsReadsResetsAndAssignsThroughTheVirtualOperations) {
    // The rectangle is held in a local, so its corners are copied to globals for the test to read:
    // 10.5 + 100 = 110.5 and 20 + 50 = 70. They are taken before the reset and the assignment
    // change a.
    Scripts().DoString(R"(
        a:SetClippingRect(10.5, 20, 100, 50)
        local r = a:GetClippingRect()
        x1, y1, x2, y2 = r.x1, r.y1, r.x2, r.y2
        a:ResetClippingRect()
        b:SetClippingRect(1, 2, 3, 4)
        a:AssignClippingRect(b)
    )");
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors()[0]);
    EXPECT_EQ(Number("x1"), 10.5f);
    EXPECT_EQ(Number("y1"), 20.0f);
    EXPECT_EQ(Number("x2"), 110.5f);
    EXPECT_EQ(Number("y2"), 70.0f);
    // Reading the rectangle is not recorded, and the call that sets b goes into b's own list.
    EXPECT_EQ(a.calls, (std::vector<std::string>{"set", "reset", "assign"}));
    EXPECT_TRUE(a.IsClipping());
    // These values come from b, whose rectangle ends at y = 2 + 4.
    EXPECT_EQ(a.GetClippingRect().x1, 1.0f);
    EXPECT_EQ(a.GetClippingRect().y2, 6.0f);
}

// Scripts get the four members only: no constructor, no clipping flag to flip directly.
TEST_F(RenderClipperScriptTest, ScriptsCannotCreateClippersOrCallUnboundMembers) {
    for (const char* code : {"made = CRenderClipper()", "a:ApplyClipping()", "a:AssignClippingRect(5)"}) {
        SCOPED_TRACE(code);
        const std::size_t before = Errors().size();
        Scripts().DoString(code);
        EXPECT_GT(Errors().size(), before);
    }
    EXPECT_TRUE(IsNil("made"));
    // The last chunk names a bound method but passes a number, and it must be rejected before the
    // method is entered.
    EXPECT_TRUE(a.calls.empty());
}

} // namespace
