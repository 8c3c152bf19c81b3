/*
 * Decides whether two game objects overlap pixel for pixel. Each object is first reduced to a
 * Placement, a snapshot of its frame and screen transform; objects that cover nothing and pairs
 * that a box test separates are turned away before a texture is touched. The remaining pairs have
 * their frames locked for reading. The texels of the frame with the smaller area are then walked,
 * and each one opaque enough is carried over the screen into the other frame, where the alpha is
 * read.
 */
#include "game/IsIntersect.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "game/GameObject.h"
#include "platform/PGEHost.h"

#include <algorithm>
#include <cmath>

namespace PelorinEngine {

namespace {

// Where an object's current frame lies in its texture and how it is placed on the screen.
struct Placement {
    pgeTexture texture = 0;
    int left = 0, top = 0;  // the frame's top-left texel in the texture
    int w = 0, h = 0;
    // The hot spot in texels from the frame's corner: scale and rotation work around it, and it
    // lands on x, y.
    float hotX = 0.0f, hotY = 0.0f;
    float x = 0.0f, y = 0.0f;
    float cos = 1.0f, sin = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
};

Placement PlacementOf(const CGameObject& object) {
    const CAnimation& animation = object.GetAnimation();
    Placement p;
    p.texture = animation.GetTexture();
    // The corners' texture coordinates name the current frame, whichever corner a flip moved.
    const pgeQuad& quad = animation.GetQuad();
    // A flip can leave corner 0 on the right or bottom edge, so the smallest u and v of the four
    // corners are searched for.
    float u = quad.v[0].tx, v = quad.v[0].ty;
    for (const pgeVertex& corner : quad.v) {
        u = std::min(u, corner.tx);
        v = std::min(v, corner.ty);
    }
    // Rounded, not truncated, so that a small float error cannot move the frame by a texel: a
    // product of 63.9999 still gives 64.
    p.left = static_cast<int>(std::lround(u * animation.GetTexWidth()));
    p.top = static_cast<int>(std::lround(v * animation.GetTexHeight()));
    p.w = static_cast<int>(animation.GetWidth());
    p.h = static_cast<int>(animation.GetHeight());
    p.hotX = animation.GetHotX();
    p.hotY = animation.GetHotY();
    p.x = object.GetScrX();
    p.y = object.GetScrY();
    const float angle = object.GetScrAngle();
    p.cos = std::cos(angle);
    p.sin = std::sin(angle);
    p.scaleX = object.GetScrScaleX();
    p.scaleY = object.GetScrScaleY();
    return p;
}

// An object without area on the screen or without texels covers nothing.
bool Covers(const Placement& p) {
    // Map divides by q's scale, so a zero, infinite or NaN scale must stop here. A negative scale,
    // which mirrors the object, passes.
    return p.texture != 0 && p.w > 0 && p.h > 0 && std::isfinite(p.scaleX) && std::isfinite(p.scaleY) &&
           p.scaleX != 0.0f && p.scaleY != 0.0f;
}

struct Point {
    float x, y;
};

// A point of p's frame, placed on the screen as p is drawn, taken back into q's frame.
Point Map(const Placement& p, const Placement& q, float fx, float fy) {
    // With no rotation, p at x 100 with hot spot 16 and scale 2, and q at x 90 with hot spot 0 and
    // scale 1, texel 20 gives dx = 8, sx = 18 and the result 18.
    const float dx = (fx - p.hotX) * p.scaleX;
    const float dy = (fy - p.hotY) * p.scaleY;
    const float sx = dx * p.cos - dy * p.sin + p.x - q.x;
    const float sy = dx * p.sin + dy * p.cos + p.y - q.y;
    // The inverse rotation: the same cosine with the sine's sign swapped. It comes before the
    // division because drawing scales first and rotates afterwards.
    const float ux = sx * q.cos + sy * q.sin;
    const float uy = -sx * q.sin + sy * q.cos;
    return {ux / q.scaleX + q.hotX, uy / q.scaleY + q.hotY};
}

// Passes unless p's four corner texels all lie on one outer side of q's frame.
bool BoxTest(const Placement& p, const Placement& q) {
    // The last texel index, not the width, because the pixel loop maps the indices 0 to w - 1. The
    // mapping is affine, so the other texels land between these four corners.
    const float right = static_cast<float>(p.w - 1), bottom = static_cast<float>(p.h - 1);
    const Point corners[4] = {Map(p, q, 0.0f, 0.0f), Map(p, q, right, 0.0f), Map(p, q, 0.0f, bottom),
                              Map(p, q, right, bottom)};
    const auto all = [&](auto predicate) { return std::all_of(std::begin(corners), std::end(corners), predicate); };
    const float qw = static_cast<float>(q.w), qh = static_cast<float>(q.h);
    return !(all([](const Point& c) { return c.x < 0.0f; }) || all([qw](const Point& c) { return c.x >= qw; }) ||
             all([](const Point& c) { return c.y < 0.0f; }) || all([qh](const Point& c) { return c.y >= qh; }));
}

// Read-only locks on the two frames. One texture holds one lock at a time, so frames on a
// shared texture are read through a single lock around both.
class FrameLocks {
public:
    FrameLocks(PGE& pge, const Placement& a, const Placement& b) : pge_(pge) {
        if (a.texture == b.texture) {
            // The smallest rectangle around both frames: two frames 64 wide at left 0 and 64 give
            // one lock from 0 to 128.
            const int left = std::min(a.left, b.left), top = std::min(a.top, b.top);
            const int right = std::max(a.left + a.w, b.left + b.w), bottom = std::max(a.top + a.h, b.top + b.h);
            const uint32_t* base = Lock(a.texture, left, top, right - left, bottom - top);
            if (!base)
                return;
            // Rows are stepped by the texture's width, not by the width of the locked rectangle.
            const int pitch = pge.Texture_GetWidth(a.texture, false);
            // Each frame's start inside the common lock: 32 rows down and 64 texels right at a
            // pitch of 256 is 32 * 256 + 64 = 8256 pixels past base.
            a_ = base + static_cast<std::ptrdiff_t>(a.top - top) * pitch + (a.left - left);
            b_ = base + static_cast<std::ptrdiff_t>(b.top - top) * pitch + (b.left - left);
            pitchA_ = pitchB_ = pitch;
            return;
        }
        a_ = Lock(a.texture, a.left, a.top, a.w, a.h);
        if (a_)
            b_ = Lock(b.texture, b.left, b.top, b.w, b.h);
        pitchA_ = pge.Texture_GetWidth(a.texture, false);
        pitchB_ = pge.Texture_GetWidth(b.texture, false);
    }
    ~FrameLocks() {
        // Counts only the locks that were granted, so a refused one is not unlocked and a shared
        // texture is unlocked once.
        for (int i = 0; i < count_; ++i)
            pge_.Texture_Unlock(locked_[i]);
    }
    // A copy would unlock the same textures a second time.
    FrameLocks(const FrameLocks&) = delete;
    FrameLocks& operator=(const FrameLocks&) = delete;

    bool Readable() const { return a_ && b_; }
    // The coordinates are relative to the frame, and alpha is the top byte: 0x80FFFFFF gives 128.
    uint32_t AlphaA(int x, int y) const { return a_[static_cast<std::ptrdiff_t>(y) * pitchA_ + x] >> 24; }
    uint32_t AlphaB(int x, int y) const { return b_[static_cast<std::ptrdiff_t>(y) * pitchB_ + x] >> 24; }

private:
    const uint32_t* Lock(pgeTexture texture, int left, int top, int w, int h) {
        const uint32_t* pixels = pge_.Texture_Lock(texture, true, left, top, w, h);
        if (pixels)
            locked_[count_++] = texture;
        return pixels;
    }

    PGE& pge_;
    const uint32_t* a_ = nullptr;
    const uint32_t* b_ = nullptr;
    int pitchA_ = 0, pitchB_ = 0;
    pgeTexture locked_[2] = {0, 0};
    int count_ = 0;
};

} // namespace

bool IsIntersect(const CGameObject& a, const CGameObject& b, std::uint32_t alphaThreshold) {
    const Placement pa = PlacementOf(a);
    const Placement pb = PlacementOf(b);
    if (!Covers(pa) || !Covers(pb))
        return false;
    // Both directions are needed: a rotated frame's corners can straddle the other's sides while
    // the other's corners all lie beyond one of its own.
    if (!BoxTest(pa, pb) || !BoxTest(pb, pa))
        return false;
    PGE* pge = pgeInstance();
    if (!pge)
        return false;
    const bool bSmaller = pb.w * pb.h < pa.w * pa.h;
    const Placement& small = bSmaller ? pb : pa;
    const Placement& large = bSmaller ? pa : pb;
    // From here on A is the small frame and B the large one, whichever of the two parameters they
    // came from.
    const FrameLocks frames(*pge, small, large);
    if (!frames.Readable())
        return false;
    const float largeW = static_cast<float>(large.w), largeH = static_cast<float>(large.h);
    for (int y = 0; y < small.h; ++y)
        for (int x = 0; x < small.w; ++x) {
            if (frames.AlphaA(x, y) <= alphaThreshold)
                continue;
            const Point q = Map(small, large, static_cast<float>(x), static_cast<float>(y));
            // Written to reject NaN.
            if (!(q.x >= 0.0f && q.x < largeW && q.y >= 0.0f && q.y < largeH))
                continue;
            // The range check above must come first: converting a float outside int's range is
            // undefined. For values from 0 up, the cast rounds down, so 5.9 reads texel 5.
            if (frames.AlphaB(static_cast<int>(q.x), static_cast<int>(q.y)) > alphaThreshold)
                return true;
        }
    return false;
}

} // namespace PelorinEngine
