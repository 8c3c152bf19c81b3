#pragma once
// The basic drawable: a quad cut from a texture, drawn at a point, rotated and scaled,
// stretched to a rectangle or by its four corners.

#include "platform/PGE.h"
#include "platform/PgeReference.h"
#include "platform/pgeRect.h"

// Sets every vertex field to 0, no textures, second-texture offsets 0 and scales 1,
// stencil mode 0, clamp on; the blend word is left to the owner.
void InitRenderQuad(pgeQuad& quad);

// A textured quad over a source rectangle of its texture, placed by its hot spot.
// Holds a reference to the platform for its whole life.
class pgeSprite {
public:
    pgeSprite(pgeTexture texture, float x, float y, float w, float h);
    virtual ~pgeSprite() = default;

    void Render(float x, float y);
    // vscale 0 means vscale = hscale.
    void RenderEx(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f);
    void RenderStretch(float x1, float y1, float x2, float y2);
    // Corners given directly, top-left, top-right, bottom-right, bottom-left.
    void Render4V(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);

    // Texture coordinates are rescaled only when the surface size changes.
    void SetTexture(pgeTexture texture);
    void SetTextureRect(float x, float y, float w, float h);
    void SetFlip(bool x, bool y, bool hotSpot = false);
    void SetHotSpot(float x, float y) { hotX_ = x; hotY_ = y; }
    // vertex −1 sets all four; other indexes outside 0..3 are ignored.
    void SetColor(uint32_t color, int vertex = -1);
    void SetZ(float z, int vertex = -1);
    void SetBlendMode(int blend) { quad_.blend = blend; }

    pgeTexture GetTexture() const { return quad_.tex; }
    void GetTextureRect(float* x, float* y, float* w, float* h) const;
    void GetHotSpot(float* x, float* y) const;
    float GetHotX() const { return hotX_; }
    float GetHotY() const { return hotY_; }
    void GetFlip(bool* x, bool* y, bool* hotSpot = nullptr) const;
    // 0 for indexes outside 0..3.
    uint32_t GetColor(int vertex = 0) const;
    float GetZ(int vertex = 0) const;
    int GetBlendMode() const { return quad_.blend; }
    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    // The surface size texture coordinates are divided by (1 without a texture).
    float GetTexWidth() const { return texWidth_; }
    float GetTexHeight() const { return texHeight_; }
    const pgeQuad& GetQuad() const { return quad_; }

    // The area Render(x, y) covers, and the one RenderEx covers.
    pgeRect GetBoundingBox(float x, float y) const;
    pgeRect GetBoundingBoxEx(float x, float y, float rot, float hscale = 1.0f, float vscale = 0.0f) const;

protected:
    // Texture coordinates of the rectangle with the stored flips' swaps applied; the flags
    // and the hot spot stay as they are.
    void SetTexCoords(float x, float y, float w, float h);

    pgeQuad quad_;
    float tx_, ty_, width_, height_;
    float texWidth_, texHeight_;
    float hotX_ = 0.0f, hotY_ = 0.0f;
    bool xFlip_ = false, yFlip_ = false, hotSpotFlip_ = false;
    PgeReference pge_;

private:
    void SurfaceSize(pgeTexture texture, float* w, float* h) const;
    void SwapX();
    void SwapY();
    // Corner positions of RenderEx into xs/ys.
    void Corners(float x, float y, float rot, float hscale, float vscale, float xs[4], float ys[4]) const;
};
