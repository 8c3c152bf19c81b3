#pragma once
// The video tool's canvas: colours in 0–1 per pixel, and the few shapes the scenes are drawn
// from, as signed distances in pixels (negative inside).

#include "tools/theora/TheoraClipWriter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace videoenc {

struct Rgb {
    float r, g, b;
};

constexpr Rgb FromBytes(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

Rgb Mix(Rgb a, Rgb b, float t);
Rgb Scaled(Rgb c, float factor);
Rgb Added(Rgb a, Rgb b);

// 0 at `edge0` and below, 1 at `edge1` and above, smooth in between.
float SmoothStep(float edge0, float edge1, float x);
// How much of a pixel a shape covers, from the pixel centre's signed distance.
float Coverage(float distance);

struct Point {
    float x, y;
};
float SdCircle(float x, float y, float cx, float cy, float radius);
float SdRoundRect(float x, float y, float left, float top, float right, float bottom, float radius);
float SdPolygon(float x, float y, const std::vector<Point>& corners);

// A value in [0, 1) that depends only on the numbers given.
float Hash(uint32_t a, uint32_t b);

struct Picture {
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h)) {}
    Rgb& At(int x, int y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
    const Rgb& At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    // Blends `colour` over the pixel by `alpha`; pixels outside the picture are left alone.
    void Blend(int x, int y, Rgb colour, float alpha);
    void Add(int x, int y, Rgb colour);

    int width;
    int height;
    std::vector<Rgb> pixels;
};

// The picture as the clip writer takes it.
void ToYCbCr(const Picture& picture, std::vector<tools::YCbCr>& out);

} // namespace videoenc
