// The small value types: packed colours, vectors and rectangles.
#include "platform/pgeColor.h"
#include "platform/pgeRect.h"
#include "platform/pgeVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the value types against results worked out by hand. Comparisons are exact where the
// arithmetic can be repeated bit for bit, and use a tolerance where angles or roots bring rounding
// in. The colour tests go both ways between floats and the packed word, the vector tests fix the
// sign and direction of angles, and the rectangle tests fix which edges count as inside and how an
// empty rectangle behaves.
constexpr float kPi = 3.14159265358979f;

// Components are given as r, g, b, a but packed with alpha on top. Scaling by 255 drops the
// fraction: 0.5 gives 127.5 and so 7F, 0.999 gives 254.7 and so FE. NaN packs as 0.
TEST(ColorRGB, PacksTruncatedAndClampedComponents) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        pgeColorRGB color;
        uint32_t packed;
    } cases[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, 0xFFFF7F00},
        {{0.5f, 0.0f, 0.0f, 1.0f}, 0xFF7F0000},
        {{0.2f, 0.4f, 0.6f, 0.8f}, 0xCC336699},
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0x00000000},
        {{1.0f, 1.0f, 1.0f, 1.0f}, 0xFFFFFFFF},
        // Out of range: each channel held to 0..255 instead of spilling into its neighbour.
        {{2.0f, -1.0f, 0.5f, 1.5f}, 0xFFFF007F},
        {{1e30f, -1e30f, nan, 0.999f}, 0xFEFF0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.color.GetHWColor(), c.packed) << std::hex << c.packed;
}

TEST(ColorRGB, UnpackingRoundTripsEveryChannelValue) {
    for (uint32_t v = 0; v < 256; ++v) {
        // Each channel takes all 256 values over the loop, blue too because 7 is odd, and the
        // channels mostly differ, so a swapped pair shows. As packing truncates, a value unpacked
        // slightly too low would come back one less.
        const uint32_t packed = (v << 24) | ((255 - v) << 16) | (v << 8) | ((v * 7) & 0xFF);
        EXPECT_EQ(pgeColorRGB(packed).GetHWColor(), packed) << v;
    }
    const pgeColorRGB c(0x80FF0000u);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
}

TEST(ColorRGB, ArithmeticIsComponentWise) {
    pgeColorRGB c(0.1f, 0.2f, 0.3f, 0.4f);
    c += pgeColorRGB(0.5f, 0.5f, 0.5f, 0.5f);
    // The sums are left to the compiler as floats so that they round just as the operator does; a
    // literal 0.6f might differ in the last bit.
    EXPECT_EQ(c, pgeColorRGB(0.1f + 0.5f, 0.2f + 0.5f, 0.3f + 0.5f, 0.4f + 0.5f));
    EXPECT_EQ(c * 2.0f, pgeColorRGB(c.r * 2, c.g * 2, c.b * 2, c.a * 2));
    pgeColorRGB wild(1.5f, -0.5f, 0.25f, 2.0f);
    wild.Clamp();
    EXPECT_EQ(wild, pgeColorRGB(1.0f, 0.0f, 0.25f, 1.0f));
}

// A turn from +x towards +y is positive, lengths do not matter, and exactly opposite vectors give
// +pi, not -pi.
TEST(Vector, AngleIsSignedFromThisVectorToTheOther) {
    struct Case {
        pgeVector from, to;
        float angle;
    } cases[] = {
        {{1, 0}, {0, 1}, kPi / 2},
        {{0, 1}, {1, 0}, -kPi / 2},
        {{2, 0}, {-3, 0}, kPi},
        {{1, 1}, {5, 5}, 0.0f},
        {{0, 1}, {-1, 0}, kPi / 2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.from.Angle(&c.to), c.angle, 1e-6f) << c.from.x << "," << c.from.y;
    // Without an argument the angle is measured from the positive x axis.
    EXPECT_NEAR(pgeVector(0, 2).Angle(), kPi / 2, 1e-6f);
    EXPECT_NEAR(pgeVector(-1, 0).Angle(), kPi, 1e-6f);
}

TEST(Vector, RotateLengthAndNormalize) {
    pgeVector v(1, 2);
    pgeVector& same = v.Rotate(kPi / 2);
    EXPECT_EQ(&same, &v);
    // A quarter turn takes (x, y) to (-y, x), so (1, 2) becomes (-2, 1).
    EXPECT_NEAR(v.x, -2.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);

    EXPECT_FLOAT_EQ(pgeVector(3, 4).Length(), 5.0f);
    pgeVector n(3, 4);
    n.Normalize();
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    // A zero vector has no direction and must stay as it is; dividing by its length would give
    // NaN, which equals nothing.
    pgeVector zero;
    zero.Normalize();
    EXPECT_EQ(zero, pgeVector(0, 0));
}

TEST(Vector, Operators) {
    const pgeVector a(1, 2), b(3, -4);
    EXPECT_EQ(a + b, pgeVector(4, -2));
    EXPECT_EQ(a - b, pgeVector(-2, 6));
    EXPECT_EQ(a * 3.0f, pgeVector(3, 6));
    EXPECT_EQ(3.0f * a, pgeVector(3, 6));
    EXPECT_EQ(b / 2.0f, pgeVector(1.5f, -2));
    EXPECT_EQ(-a, pgeVector(-1, -2));
    EXPECT_NE(a, b);
    EXPECT_FLOAT_EQ(a.Dot(b), -5.0f);
}

TEST(Rect, EncapsulateStartsFromTheFirstPointOfACleanRect) {
    pgeRect r;
    EXPECT_TRUE(r.IsClean());
    EXPECT_FALSE(r.TestPoint(0, 0));
    // The first point sets both corners. Growing from zeros instead would leave x1 and y1 at 0.
    r.Encapsulate(10, 20);
    EXPECT_FALSE(r.IsClean());
    EXPECT_EQ(r.x1, 10); EXPECT_EQ(r.y1, 20); EXPECT_EQ(r.x2, 10); EXPECT_EQ(r.y2, 20);
    r.Encapsulate(-5, 30);
    r.Encapsulate(4, 25);
    EXPECT_EQ(r.x1, -5); EXPECT_EQ(r.y1, 20); EXPECT_EQ(r.x2, 10); EXPECT_EQ(r.y2, 30);
    r.Clear();
    r.Encapsulate(1, 1);
    EXPECT_EQ(r.x1, 1); EXPECT_EQ(r.x2, 1);
}

// Left and top edges belong to the rectangle, right and bottom do not, so rectangles that merely
// share an edge do not overlap.
TEST(Rect, PointAndOverlapTests) {
    const pgeRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.TestPoint(0, 0));
    EXPECT_TRUE(r.TestPoint(9.9f, 5));
    EXPECT_FALSE(r.TestPoint(10, 5));
    EXPECT_FALSE(r.TestPoint(-0.1f, 5));
    EXPECT_TRUE(r.Intersect(pgeRect(5, 5, 20, 20)));
    EXPECT_TRUE(r.Intersect(pgeRect(2, 2, 3, 3)));
    EXPECT_FALSE(r.Intersect(pgeRect(10, 0, 20, 10)));
    EXPECT_FALSE(r.Intersect(pgeRect(0, 11, 10, 20)));
    EXPECT_FALSE(r.Intersect(pgeRect()));

    pgeRect s;
    s.SetRadius(5, 5, 2);
    EXPECT_EQ(s.x1, 3); EXPECT_EQ(s.y1, 3); EXPECT_EQ(s.x2, 7); EXPECT_EQ(s.y2, 7);
}

} // namespace
