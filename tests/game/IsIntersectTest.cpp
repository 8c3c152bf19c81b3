// Pixel-exact overlap of two game objects: squares with a transparent border on one shared
// atlas, and a small dot on a texture of its own, placed, turned and scaled; which texels
// count at a threshold; and when frames are locked.
#include "game/GameObjectTestSupport.h"

#include "EntityManager/Entity.h"
#include "game/IsIntersect.h"

namespace {

using gameobjecttest::CAnimation;
using gameobjecttest::CGameObject;
using gameobjecttest::TexturePointer;
using PelorinEngine::IsIntersect;

constexpr float kQuarterPi = 0.785398163f;
constexpr float kHalfPi = 1.57079633f;

class IsIntersectTest : public gameobjecttest::GameObjectFixture {
protected:
    void SetUp() override {
        GameObjectFixture::SetUp();
        // Three 64×64 frames side by side, opaque 8..55 on both axes with alpha 255, 128 and 1;
        // the border is white with alpha 0.
        atlas_ = Paint("Atlas.bmp", 192, 64, [](int x, int y) {
            const uint32_t alpha[3] = {255, 128, 1};
            const int fx = x % 64;
            return fx >= 8 && fx < 56 && y >= 8 && y < 56 ? alpha[x / 64] << 24 | 0xFF0000u : 0x00FFFFFFu;
        });
        // A 16×16 opaque dot in the right half; the left half is transparent.
        dot_ = Paint("Dot.bmp", 32, 16, [](int x, int) { return x >= 16 ? 0xFF00FF00u : 0x00FFFFFFu; });
    }

    enum class Kind { Square, Dot, Bar };
    struct Shape {
        Kind kind = Kind::Square;
        int frame = 0;
        float x = 200.0f, y = 200.0f;
        float angle = 0.0f, scale = 1.0f;
        float parentX = 0.0f;  // placed under a parent at (parentX, 0) when not 0
    };

    CGameObject* Place(const Shape& s) {
        std::unique_ptr<CAnimation> animation;
        switch (s.kind) {
        case Kind::Dot:
            animation = std::make_unique<CAnimation>(dot_, 1, 0.0f, 16, 0, 16, 16);
            animation->SetHotSpot(8, 8);
            break;
        case Kind::Bar:
            // The top half of the first square: opaque 8..55 across, 8..31 down.
            animation = std::make_unique<CAnimation>(atlas_, 1, 0.0f, 0, 0, 64, 32);
            animation->SetHotSpot(32, 16);
            break;
        case Kind::Square:
            animation = std::make_unique<CAnimation>(atlas_, 3, 0.0f, 0, 0, 64, 64);
            animation->SetFrame(s.frame);
            animation->SetHotSpot(32, 32);
            break;
        }
        CGameObject* object = Make(std::move(animation), s.x, s.y, s.angle, s.scale, s.scale);
        if (s.parentX != 0.0f) {
            PelorinEngine::CEntity* parent = manager_->Create<PelorinEngine::CEntity>();
            parent->SetX(s.parentX);
            object->AttachTo(parent);
        }
        return object;
    }

    static Shape Square(float x, float y = 200.0f, int frame = 0) {
        Shape s;
        s.x = x;
        s.y = y;
        s.frame = frame;
        return s;
    }
    static Shape Dot(float x, float y = 200.0f) {
        Shape s = Square(x, y);
        s.kind = Kind::Dot;
        return s;
    }
    // Turned a quarter to the right (positive), its opaque part lies 15 pixels left of its
    // position to 8 right; turned to the left, 8 left to 15 right.
    static Shape Bar(float x, float angle) {
        Shape s = Square(x);
        s.kind = Kind::Bar;
        s.angle = angle;
        return s;
    }
    static Shape Turned(Shape s, float angle) {
        s.angle = angle;
        return s;
    }
    static Shape Scaled(Shape s, float scale) {
        s.scale = scale;
        return s;
    }

    std::string PlatformError() const { return pge_->System_GetErrorMessage(); }

    TexturePointer atlas_, dot_;
};

// A square's opaque texels cover 24 pixels on each side of its position.
TEST_F(IsIntersectTest, OpaqueTexelsOfBothFramesMustMeet) {
    const Shape a = Square(200);
    const struct Case {
        const char* what;
        Shape a, b;
        uint32_t threshold;
        bool hit;
    } cases[] = {
        {"opaque parts overlap by 8 pixels", a, Square(240), 0, true},
        {"only transparent texels overlap", a, Square(248), 0, false},
        {"one below the other, overlapping", a, Square(200, 240), 0, true},
        {"one below the other, transparent texels only", a, Square(200, 248), 0, false},
        {"far apart", a, Square(400), 0, false},
        {"alpha 128 is above 127", Square(200, 200, 1), Square(240, 200, 1), 127, true},
        {"alpha 128 is not above 128", Square(200, 200, 1), Square(240, 200, 1), 128, false},
        {"alpha 1 counts at threshold 0", Square(200, 200, 2), Square(240, 200, 2), 0, true},
        {"alpha 1 does not count at threshold 1", Square(200, 200, 2), Square(240), 1, false},
        {"upright, the corner stays short", a, Square(250), 0, false},
        {"turned by 45 degrees, a corner reaches in", a, Turned(Square(250), kQuarterPi), 0, true},
        {"unscaled, out of reach", a, Square(260), 0, false},
        {"scaled up twice, reaches in", a, Scaled(Square(260), 2.0f), 0, true},
        {"scaled down by half, falls short", Scaled(a, 0.5f), Square(240), 0, false},
        {"under a moved parent", a, [] { Shape s = Square(100); s.parentX = 140; return s; }(), 0, true},
        {"dot on the opaque middle", a, Dot(200), 0, true},
        {"dot over the opaque edge", a, Dot(228), 0, true},
        {"dot on the transparent border", a, Dot(236), 0, false},
        {"only the dot's last row on the opaque top edge", a, Dot(200, 169), 0, true},
        {"the dot just above the opaque top edge", a, Dot(200, 168), 0, false},
        {"bar turned right reaches in", a, Bar(236, kHalfPi), 0, true},
        {"bar turned left stays out", a, Bar(236, -kHalfPi), 0, false},
        {"dot reaches a bar turned right", Bar(200, kHalfPi), Dot(180), 0, true},
        {"dot misses a bar turned left", Bar(200, -kHalfPi), Dot(180), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameObject* first = Place(c.a);
        CGameObject* second = Place(c.b);
        EXPECT_EQ(IsIntersect(*first, *second, c.threshold), c.hit);
        EXPECT_EQ(IsIntersect(*second, *first, c.threshold), c.hit);
    }
}

// A held lock shows whether the test locks at all: a second lock on a texture is refused.
TEST_F(IsIntersectTest, BoxesApartLockNothingAndARefusedLockGivesFalse) {
    CGameObject* a = Place(Square(200));
    CGameObject* near = Place(Square(240));
    CGameObject* far = Place(Square(400));
    EXPECT_EQ(pge_->Texture_Load("Nowhere.png"), 0u);
    const std::string before = PlatformError();
    ASSERT_NE(before, "Can't lock texture");

    ASSERT_NE(pge_->Texture_Lock(atlas_.Get(), true), nullptr);
    EXPECT_FALSE(IsIntersect(*a, *far, 0));
    EXPECT_FALSE(IsIntersect(*far, *a, 0));
    EXPECT_EQ(PlatformError(), before);
    EXPECT_FALSE(IsIntersect(*a, *near, 0));
    EXPECT_EQ(PlatformError(), "Can't lock texture");
    pge_->Texture_Unlock(atlas_.Get());

    EXPECT_TRUE(IsIntersect(*a, *near, 0));
}

// Whichever of the two frames cannot be locked, neither texture is left locked.
TEST_F(IsIntersectTest, AFrameThatCannotBeLockedLeavesNeitherTextureLocked) {
    CGameObject* square = Place(Square(200));
    CGameObject* dot = Place(Dot(200));
    for (const TexturePointer* held : {&atlas_, &dot_}) {
        SCOPED_TRACE(held == &atlas_ ? "atlas held" : "dot held");
        ASSERT_NE(pge_->Texture_Lock(held->Get(), true), nullptr);
        EXPECT_FALSE(IsIntersect(*square, *dot, 0));
        pge_->Texture_Unlock(held->Get());
        for (const TexturePointer* texture : {&atlas_, &dot_}) {
            EXPECT_NE(pge_->Texture_Lock(texture->Get(), true), nullptr);
            pge_->Texture_Unlock(texture->Get());
        }
    }
    EXPECT_TRUE(IsIntersect(*square, *dot, 0));
}

// Objects without texels or without area on the screen overlap nothing.
TEST_F(IsIntersectTest, ObjectsWithoutTexelsOrAreaOverlapNothing) {
    CGameObject* a = Place(Square(200));
    const struct Case {
        const char* what;
        CGameObject* other;
    } cases[] = {
        {"no texture", Make(Solid(64, 64, 0xFFFFFFFF), 200, 200)},
        {"squashed flat", Place([] { Shape s = Square(200); s.scale = 0.0f; return s; }())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(IsIntersect(*a, *c.other, 0));
        EXPECT_FALSE(IsIntersect(*c.other, *a, 0));
    }
}

} // namespace
