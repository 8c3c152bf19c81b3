/*
 * Paints one frame of looping mist pixel by pixel, keeping nothing from earlier frames. Three
 * layers of lattice noise slide sideways, and their weighted sum becomes the opacity on the right
 * half, while two of them also tint the colour on the left. The noise takes its lattice values
 * from Hash, so a frame number gives the same picture every time.
 */
#include "tools/videoenc/MistScene.h"

#include <cmath>

namespace videoenc {

namespace {

constexpr Rgb kShade = FromBytes(112, 100, 150);
constexpr Rgb kMoonlit = FromBytes(226, 220, 238);
constexpr float kPi = 3.14159265f;

// Value noise on a lattice of `cell` pixels that repeats every `period` cells across.
float Noise(float x, float y, float cell, int period, uint32_t seed) {
    const float gx = x / cell, gy = y / cell;
    const float fx = std::floor(gx), fy = std::floor(gy);
    const float tx = SmoothStep(0, 1, gx - fx), ty = SmoothStep(0, 1, gy - fy);
    const auto at = [&](int ix, int iy) {
        // The second modulo brings negative columns into range: with period 4, column -1 gives -1,
        // then 3.
        const int wrapped = ((ix % period) + period) % period;
        return Hash(static_cast<uint32_t>(wrapped) + seed * 7919u, static_cast<uint32_t>(iy + 1000));
    };
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

} // namespace

void DrawMist(int frame, Picture& out) {
    // Every layer moves a whole number of its periods in one loop.
    const float loop = static_cast<float>(((frame % kMistFrames) + kMistFrames) % kMistFrames) / kMistFrames;
    const float w = kMistWidth, h = kMistHeight;
    for (int y = 0; y < kMistHeight; ++y)
        for (int x = 0; x < kMistWidth; ++x) {
            const float px = static_cast<float>(x), py = static_cast<float>(y);
            const float sway = 6 * std::sin(2 * kPi * loop + px * 0.02f);
            // Cell times period equals the 320-pixel width in each layer (80 × 4, 40 × 8, 20 ×
            // 16), so a shift of w or 2w ends where it began. A new kMistWidth needs new pairs.
            const float broad = Noise(px + w * loop, py + sway, 80, 4, 1);
            const float fine = Noise(px + 2 * w * loop, py - sway, 40, 8, 2);
            const float wisps = Noise(px - w * loop, py, 20, 16, 3);
            const float density = SmoothStep(0.3f, 0.75f, 0.55f * broad + 0.3f * fine + 0.15f * wisps);
            // Thickest low down, thinning upwards, and gone at every border.
            const float band = std::exp(-std::pow((py - 0.62f * h) / (0.26f * h), 2.0f));
            const float edges = SmoothStep(0, 48, px) * SmoothStep(0, 48, w - 1 - px) * SmoothStep(0, 24, py) *
                                SmoothStep(0, 24, h - 1 - py);
            const float alpha = 0.85f * density * band * edges;
            // Mix doesn't clamp; these weights add up to at most 1, which keeps the colour between
            // its two ends.
            out.At(x, y) = Mix(kShade, kMoonlit, 0.35f + 0.45f * (1 - py / h) * broad + 0.2f * fine);
            out.At(kMistWidth + x, y) = {alpha, alpha, alpha};
        }
}

} // namespace videoenc
