/*
 * Maps a screen point back into the frame a sprite or animation shows, adds the frame's place in
 * the texture and reads the alpha of that one texel. Both tests end in OpaqueTexel, and any step
 * that cannot give a texel counts as a miss. TestPointOnAnimation undoes the entity's position,
 * rotation and scale through ScreenToSpriteLocal; TestSpritePixel applies no transform and takes
 * an offset already in sprite pixels.
 */
#include "EntityManager/HitTest.h"

#include "EntityManager/Entity.h"
#include "platform/PGEHost.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PelorinEngine {

namespace {

// NaN and values outside [0, limit) are misses; the comparisons are written to reject NaN.
bool InRange(float v, float limit) { return v >= 0.0f && v < limit; }

// Toward zero, for values already known to be finite and non-negative.
int Truncate(float v) { return static_cast<int>(std::min(v, 1.0e8f)); }

// Alpha of one texel, read through a one-pixel read-only lock.
bool OpaqueTexel(PGE& pge, pgeTexture tex, int x, int y) {
    if (x < 0 || y < 0 || x >= pge.Texture_GetWidth(tex, false) || y >= pge.Texture_GetHeight(tex, false))
        return false;
    const uint32_t* pixel = pge.Texture_Lock(tex, true, x, y, 1, 1);
    if (!pixel)
        return false;
    // Copied before the unlock, because the pointer is valid only while the lock is held.
    const uint32_t value = *pixel;
    pge.Texture_Unlock(tex);
    return (value >> 24) != 0;
}

} // namespace

// Undoes position, then rotation, then scale, and moves the origin from the hot spot to the
// frame's corner. With the entity at (100, 50), angle 0, scale 2 and hot spot (8, 8), the point
// (110, 50) gives (10, 0), then (5, 0), then (13, 8).
pgeVector ScreenToSpriteLocal(const CEntity& entity, const pgeSprite& sprite, const pgeVector& point) {
    pgeVector local = point - pgeVector(entity.GetScrX(), entity.GetScrY());
    local.Rotate(-entity.GetScrAngle());
    const float sx = entity.GetScrScaleX();
    const float sy = entity.GetScrScaleY();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    local.x = sx != 0.0f ? local.x / sx : nan;
    local.y = sy != 0.0f ? local.y / sy : nan;
    return local + pgeVector(sprite.GetHotX(), sprite.GetHotY());
}

bool TestSpritePixel(const pgeSprite& sprite, float x, float y) {
    const float px = sprite.GetHotX() + x;
    const float py = sprite.GetHotY() + y;
    if (!InRange(px, sprite.GetWidth()) || !InRange(py, sprite.GetHeight()))
        return false;
    PGE* pge = pgeInstance();
    const pgeTexture tex = sprite.GetTexture();
    if (!pge || tex == 0)
        return false;
    float tx = 0.0f, ty = 0.0f, tw = 0.0f, th = 0.0f;
    sprite.GetTextureRect(&tx, &ty, &tw, &th);
    const float sx = px + tx;
    const float sy = py + ty;
    // Negated so that NaN is rejected too; a plain sx < 0 would let it through.
    if (!(sx >= 0.0f) || !(sy >= 0.0f))
        return false;
    return OpaqueTexel(*pge, tex, Truncate(sx), Truncate(sy));
}

bool TestPointOnAnimation(const CEntity& entity, const pgeSprite& animation, const pgeVector& point) {
    if (entity.GetScrScaleX() == 0.0f || entity.GetScrScaleY() == 0.0f)
        return false;
    PGE* pge = pgeInstance();
    const pgeTexture tex = animation.GetTexture();
    if (!pge || tex == 0)
        return false;
    const pgeVector local = ScreenToSpriteLocal(entity, animation, point);
    // The first vertex holds normalised texture coordinates; multiplying by the texture size gives
    // the frame's origin in texels.
    const pgeVertex& corner = animation.GetQuad().v[0];
    const float fx = corner.tx * animation.GetTexWidth();
    const float fy = corner.ty * animation.GetTexHeight();
    // The loaded image's size, not the possibly larger surface.
    const int w = pge->Texture_GetWidth(tex, true);
    const int h = pge->Texture_GetHeight(tex, true);
    if (!InRange(fx, static_cast<float>(w)) || !InRange(fy, static_cast<float>(h)))
        return false;
    if (!InRange(local.x, animation.GetWidth()) || !InRange(local.y, animation.GetHeight()))
        return false;
    // w, h > 0 here: fx and fy lie in [0, w) and [0, h).
    const int x = Truncate(fx + local.x) % w;
    // A frame running past the image's edge wraps to the other side: with h = 64, fy = 60 and
    // local.y = 10, row 70 becomes row 6.
    const int y = Truncate(fy + local.y) % h;
    return OpaqueTexel(*pge, tex, x, y);
}

} // namespace PelorinEngine
