/*
 * Draws a textured rectangle by keeping one quad and reusing it for every draw. The render methods
 * overwrite just the corner positions and submit the quad; texture coordinates, colours, depth and
 * blend mode persist between draws until a setter changes them. Vertices run top-left, top-right,
 * bottom-right, bottom-left throughout, and the flips and corner arithmetic depend on that order.
 * Texture coordinates are fractions of the surface size, while the source rectangle and hot spot
 * are kept in texels.
 */
#include "platform/pgeSprite.h"

#include <cmath>
#include <utility>

void InitRenderQuad(pgeQuad& quad) {
    for (pgeVertex& v : quad.v)
        v = pgeVertex{};
    quad.tex = 0;
    quad.tex2 = 0;
    quad.tex2OffsetX = 0.0f;
    quad.tex2OffsetY = 0.0f;
    quad.tex2ScaleX = 1.0f;
    quad.tex2ScaleY = 1.0f;
    quad.stencilMode = 0;
    quad.clamp = true;
}

pgeSprite::pgeSprite(pgeTexture texture, float x, float y, float w, float h)
    : tx_(x), ty_(y), width_(w), height_(h) {
    InitRenderQuad(quad_);
    // Has to come before SetTexCoords, which divides by the size stored here.
    SurfaceSize(texture, &texWidth_, &texHeight_);
    for (pgeVertex& v : quad_.v) {
        v.col = 0xFFFFFFFF;
        v.z = 0.5f;
    }
    quad_.tex = texture;
    quad_.blend = BLEND_DEFAULT;
    SetTexCoords(x, y, w, h);
}


void pgeSprite::SurfaceSize(pgeTexture texture, float* w, float* h) const {
    const int sw = texture ? pge_->Texture_GetWidth(texture, false) : 0;
    const int sh = texture ? pge_->Texture_GetHeight(texture, false) : 0;
    // A size of 0 would divide by zero; texel units are used instead.
    *w = sw > 0 ? static_cast<float>(sw) : 1.0f;
    *h = sh > 0 ? static_cast<float>(sh) : 1.0f;
}

void pgeSprite::Render(float x, float y) {
    // The hot spot lands on (x, y): a 32×32 sprite with hot spot (16, 16) drawn at (100, 50)
    // covers 84..116 by 34..66.
    const float x1 = x - hotX_, y1 = y - hotY_;
    const float x2 = x1 + width_, y2 = y1 + height_;
    quad_.v[0].x = x1; quad_.v[0].y = y1;
    quad_.v[1].x = x2; quad_.v[1].y = y1;
    quad_.v[2].x = x2; quad_.v[2].y = y2;
    quad_.v[3].x = x1; quad_.v[3].y = y2;
    pge_->Gfx_RenderQuad(&quad_);
}

void pgeSprite::Corners(float x, float y, float rot, float hscale, float vscale, float xs[4], float ys[4]) const {
    if (vscale == 0.0f)
        vscale = hscale;
    // Corners are taken relative to the hot spot, which makes it the fixed point of both scaling
    // and rotation.
    const float left = -hotX_ * hscale, top = -hotY_ * vscale;
    const float right = (width_ - hotX_) * hscale, bottom = (height_ - hotY_) * vscale;
    const float ox[4] = {left, right, right, left};
    const float oy[4] = {top, top, bottom, bottom};
    // Without rotation the offsets are added directly, sparing the sine and cosine.
    if (rot == 0.0f) {
        for (int i = 0; i < 4; ++i) {
            xs[i] = x + ox[i];
            ys[i] = y + oy[i];
        }
        return;
    }
    const float c = std::cos(rot), s = std::sin(rot);
    for (int i = 0; i < 4; ++i) {
        // Standard rotation in radians: at π/2 the offset (10, 0) becomes about (0, 10).
        xs[i] = x + ox[i] * c - oy[i] * s;
        ys[i] = y + ox[i] * s + oy[i] * c;
    }
}

void pgeSprite::RenderEx(float x, float y, float rot, float hscale, float vscale) {
    float xs[4], ys[4];
    Corners(x, y, rot, hscale, vscale, xs, ys);
    for (int i = 0; i < 4; ++i) {
        quad_.v[i].x = xs[i];
        quad_.v[i].y = ys[i];
    }
    pge_->Gfx_RenderQuad(&quad_);
}

void pgeSprite::RenderStretch(float x1, float y1, float x2, float y2) {
    // The target rectangle alone sets the position; hot spot and sprite size play no part.
    Render4V(x1, y1, x2, y1, x2, y2, x1, y2);
}

void pgeSprite::Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    quad_.v[0].x = x0; quad_.v[0].y = y0;
    quad_.v[1].x = x1; quad_.v[1].y = y1;
    quad_.v[2].x = x2; quad_.v[2].y = y2;
    quad_.v[3].x = x3; quad_.v[3].y = y3;
    pge_->Gfx_RenderQuad(&quad_);
}

void pgeSprite::SetTexture(pgeTexture texture) {
    quad_.tex = texture;
    float w, h;
    SurfaceSize(texture, &w, &h);
    if (w == texWidth_ && h == texHeight_)
        return;
    // The rectangle keeps its texel position on the new surface.
    for (pgeVertex& v : quad_.v) {
        // Multiplying by the old size gives texels, dividing by the new one gives fractions again:
        // 0.5 on a width of 64 is texel 32, which is 0.25 on a width of 128. Working on each
        // vertex keeps any flip already applied. The stored size may change only after this loop.
        v.tx = v.tx * texWidth_ / w;
        v.ty = v.ty * texHeight_ / h;
    }
    texWidth_ = w;
    texHeight_ = h;
}

void pgeSprite::SetTextureRect(float x, float y, float w, float h) {
    tx_ = x;
    ty_ = y;
    width_ = w;
    height_ = h;
    SetTexCoords(x, y, w, h);
}

void pgeSprite::SetTexCoords(float x, float y, float w, float h) {
    // On a surface 256 wide, x = 64 and w = 32 give 0.25 to 0.375.
    const float u1 = x / texWidth_, v1 = y / texHeight_;
    const float u2 = (x + w) / texWidth_, v2 = (y + h) / texHeight_;
    quad_.v[0].tx = u1; quad_.v[0].ty = v1;
    quad_.v[1].tx = u2; quad_.v[1].ty = v1;
    quad_.v[2].tx = u2; quad_.v[2].ty = v2;
    quad_.v[3].tx = u1; quad_.v[3].ty = v2;
    // The coordinates above are written unflipped, so active flips are applied again. Otherwise
    // they would disagree with the flags, and SetFlip, which swaps only on a change, would turn
    // them the wrong way.
    if (xFlip_)
        SwapX();
    if (yFlip_)
        SwapY();
}

// Exchanges the left and right vertices' coordinates along the top and bottom edges. A second call
// undoes the first.
void pgeSprite::SwapX() {
    std::swap(quad_.v[0].tx, quad_.v[1].tx);
    std::swap(quad_.v[0].ty, quad_.v[1].ty);
    std::swap(quad_.v[3].tx, quad_.v[2].tx);
    std::swap(quad_.v[3].ty, quad_.v[2].ty);
}

// Exchanges top and bottom along the left and right edges; also its own inverse.
void pgeSprite::SwapY() {
    std::swap(quad_.v[0].tx, quad_.v[3].tx);
    std::swap(quad_.v[0].ty, quad_.v[3].ty);
    std::swap(quad_.v[1].tx, quad_.v[2].tx);
    std::swap(quad_.v[1].ty, quad_.v[2].ty);
}

void pgeSprite::SetFlip(bool x, bool y, bool hotSpot) {
    // The hot spot is mirrored exactly while hot-spot flipping and the flip are both on:
    // undo the mirroring of the old settings, then apply the new ones.
    if (hotSpotFlip_ && xFlip_)
        hotX_ = width_ - hotX_;
    if (hotSpotFlip_ && yFlip_)
        hotY_ = height_ - hotY_;
    // Stored only now, because the undo steps above need the old setting. With width 32, a hot
    // spot at 10 becomes 22 when mirrored and 10 again when undone.
    hotSpotFlip_ = hotSpot;
    if (hotSpotFlip_ && x)
        hotX_ = width_ - hotX_;
    if (hotSpotFlip_ && y)
        hotY_ = height_ - hotY_;
    // A swap is a toggle, so it runs only when the flag changes; repeating the same settings
    // leaves the coordinates alone.
    if (x != xFlip_) {
        SwapX();
        xFlip_ = x;
    }
    if (y != yFlip_) {
        SwapY();
        yFlip_ = y;
    }
}

void pgeSprite::SetColor(uint32_t color, int vertex) {
    if (vertex == -1) {
        for (pgeVertex& v : quad_.v)
            v.col = color;
    } else if (vertex >= 0 && vertex < 4) {
        quad_.v[vertex].col = color;
    }
}

void pgeSprite::SetZ(float z, int vertex) {
    if (vertex == -1) {
        for (pgeVertex& v : quad_.v)
            v.z = z;
    } else if (vertex >= 0 && vertex < 4) {
        quad_.v[vertex].z = z;
    }
}

// Unlike in the setters, −1 does not stand for all vertices here and gives 0.
uint32_t pgeSprite::GetColor(int vertex) const {
    return vertex >= 0 && vertex < 4 ? quad_.v[vertex].col : 0;
}

float pgeSprite::GetZ(int vertex) const { return vertex >= 0 && vertex < 4 ? quad_.v[vertex].z : 0.0f; }

void pgeSprite::GetTextureRect(float* x, float* y, float* w, float* h) const {
    *x = tx_;
    *y = ty_;
    *w = width_;
    *h = height_;
}

void pgeSprite::GetHotSpot(float* x, float* y) const {
    *x = hotX_;
    *y = hotY_;
}

void pgeSprite::GetFlip(bool* x, bool* y, bool* hotSpot) const {
    *x = xFlip_;
    *y = yFlip_;
    // Only this pointer may be null; x and y are written unconditionally.
    if (hotSpot)
        *hotSpot = hotSpotFlip_;
}

pgeRect pgeSprite::GetBoundingBox(float x, float y) const {
    return pgeRect(x - hotX_, y - hotY_, x - hotX_ + width_, y - hotY_ + height_);
}

pgeRect pgeSprite::GetBoundingBoxEx(float x, float y, float rot, float hscale, float vscale) const {
    float xs[4], ys[4];
    Corners(x, y, rot, hscale, vscale, xs, ys);
    // Starts clean, so the first corner places the box and the origin is not drawn in. Taking
    // minimum and maximum over all four corners also covers rotation and negative scales: a 10×10
    // sprite turned π/4 about its centre spans about ±7.07.
    pgeRect box;
    for (int i = 0; i < 4; ++i)
        box.Encapsulate(xs[i], ys[i]);
    return box;
}
