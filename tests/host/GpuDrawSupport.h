#pragma once
// Draw states and vertices as the platform's renderer hands them to the drawing backend:
// row-vector matrices, the screen projection with its half-pixel shift, quads corner by
// corner, texels as 0xAARRGGBB words.

#include "host/gpu/GpuBackend.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace gpudraw {

// Row-vector matrices, rows first, as the renderer builds them.
using Matrix = std::array<float, 16>;

inline Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                m[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
    return m;
}

inline Matrix Scaling(float x, float y, float z) { return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}; }
inline Matrix Translation(float x, float y, float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }
inline Matrix OrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf) {
    return {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, 1 / (zf - zn), 0,
            (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1};
}

// The renderer's projection for a width×height surface: game pixels, y down.
inline Matrix ScreenProjection(int width, int height) {
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    return Multiply(Multiply(Scaling(1, -1, 1), Translation(-0.5f, 0.5f, 0)), OrthoOffCenterLH(0, w, -h, 0, 0, 1));
}

// A draw over the whole width×height surface with the screen projection and no view.
inline host::DrawState ScreenState(int width, int height) {
    host::DrawState state;
    const Matrix identity = Scaling(1, 1, 1);
    const Matrix projection = ScreenProjection(width, height);
    std::copy(identity.begin(), identity.end(), state.view);
    std::copy(projection.begin(), projection.end(), state.projection);
    state.viewport = {0, 0, width, height};
    return state;
}

// TL, TR, BR, BL; both stages get the same coordinates.
inline std::array<host::GpuVertex, 4> Quad(float x0, float y0, float x1, float y1, uint32_t col, float u0 = 0,
                                           float v0 = 0, float u1 = 1, float v1 = 1, float z = 0) {
    return {{{x0, y0, z, col, u0, v0, u0, v0},
             {x1, y0, z, col, u1, v0, u1, v0},
             {x1, y1, z, col, u1, v1, u1, v1},
             {x0, y1, z, col, u0, v1, u0, v1}}};
}

// Texels given as 0xAARRGGBB words, stored as B,G,R,A bytes.
inline std::vector<uint8_t> Texels(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (uint32_t w : words)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                                   static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 24)});
    return bytes;
}

} // namespace gpudraw
