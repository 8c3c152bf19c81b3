/*
 * Supplies the arithmetic the scenes draw with: colour mixing, soft steps, signed distances to
 * shapes, a repeatable hash, and bounds-checked writes to a picture. A distance goes through
 * Coverage to become an alpha, which Blend can then lay over a pixel. ToYCbCr comes last, once a
 * frame is drawn.
 */
#include "tools/videoenc/Picture.h"

#include <algorithm>
#include <cmath>

namespace videoenc {

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb Scaled(Rgb c, float factor) { return {c.r * factor, c.g * factor, c.b * factor}; }

Rgb Added(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The edge is softened over one pixel: distance 0 gives 0.5, and -0.5 or less gives 1.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

float SdCircle(float x, float y, float cx, float cy, float radius) { return std::hypot(x - cx, y - cy) - radius; }

// Measures to a box shrunk by the radius, then takes the radius off again, which rounds the
// corners. For a 10 × 10 box with radius 2, a point midway along the right side has qx = 2, and 2
// - 2 = 0.
float SdRoundRect(float x, float y, float left, float top, float right, float bottom, float radius) {
    const float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    const float qx = std::abs(x - (left + right) / 2) - hx, qy = std::abs(y - (top + bottom) / 2) - hy;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SdPolygon(float x, float y, const std::vector<Point>& corners) {
    float nearest = 1e30f;
    bool inside = false;
    // j trails i by one and starts at the last corner, so the closing edge is included.
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Point a = corners[i], b = corners[j];
        const float ex = b.x - a.x, ey = b.y - a.y, wx = x - a.x, wy = y - a.y;
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float dx = wx - ex * t, dy = wy - ey * t;
        nearest = std::min(nearest, dx * dx + dy * dy);
        // Even-odd crossings of a ray towards +x.
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ex / ey)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(nearest);
}

float Hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeping 24 bits lets the float hold the number exactly; the largest, 16777215 / 16777216,
    // stays below 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

void Picture::Blend(int x, int y, Rgb colour, float alpha) {
    if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0.0f)
        return;
    Rgb& pixel = At(x, y);
    // Alpha is capped because Mix would run past the colour for anything above 1.
    pixel = Mix(pixel, colour, std::min(alpha, 1.0f));
}

void Picture::Add(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    Rgb& pixel = At(x, y);
    pixel = Added(pixel, colour);
}

void ToYCbCr(const Picture& picture, std::vector<tools::YCbCr>& out) {
    out.resize(picture.pixels.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const Rgb& c = picture.pixels[i];
        out[i] = tools::RgbToYCbCr(c.r, c.g, c.b);
    }
}

} // namespace videoenc
