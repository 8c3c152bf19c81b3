#include "host/gpu/DrawAnalysis.h"

#include <cmath>
#include <cstring>

namespace host {

bool AllTexelsOpaque(const uint8_t* bgra, int width, int height, size_t pitchBytes) {
    // Whole texels AND-ed together: the loop vectorises, and a video frame is checked in a
    // fraction of the time its upload takes.
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bgra + y * pitchBytes;
        uint32_t all = 0xFFFFFFFFu;
        for (int x = 0; x < width; ++x) {
            uint32_t texel;
            std::memcpy(&texel, row + x * 4, 4);
            all &= texel;
        }
        if ((all >> 24) != 0xFF)  // B,G,R,A bytes: alpha is the high byte of the little-endian word
            return false;
    }
    return true;
}

bool DrawIsOpaque(const DrawState& state, const TextureFacts* texture0, const GpuVertex* vertices, size_t count) {
    // With a source alpha of one these factors weigh the source 1 and the destination 0.
    if (state.colorAdd || state.texture1 != 0 ||
        (state.source != BlendFactor::SrcAlpha && state.source != BlendFactor::One) ||
        (state.destination != BlendFactor::InvSrcAlpha && state.destination != BlendFactor::Zero))
        return false;
    if (state.texture0 != 0 && (!texture0 || !texture0->opaque))
        return false;
    uint32_t alpha = 0xFF000000u;
    for (size_t i = 0; i < count; ++i)
        alpha &= vertices[i].col;
    return alpha == 0xFF000000u;
}

bool TexelsOnPixels(const DrawState& state, const TextureFacts* texture0, const GpuVertex* vertices, size_t count,
                    size_t perPrimitive) {
    if (!state.linearFilter || !texture0)
        return false;
    // view × projection, rows first for row vectors; the result must keep w at one.
    float m[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += state.view[r * 4 + k] * state.projection[k * 4 + c];
            m[r * 4 + c] = sum;
        }
    if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1)
        return false;
    // Clip x and y to pixels with the centres on whole numbers (the shader's half-pixel nudge
    // and the viewport's whole-pixel origin cancel out of that).
    const float halfWidth = 0.5f * static_cast<float>(state.viewport.width);
    const float halfHeight = 0.5f * static_cast<float>(state.viewport.height);
    const float texWidth = static_cast<float>(texture0->width);
    const float texHeight = static_cast<float>(texture0->height);
    // Per primitive, texel coordinate minus (or plus, mirrored) pixel coordinate: one value
    // over all its corners, a texel centre where a pixel has its centre.
    constexpr float kTolerance = 1.0f / 1024.0f;
    const auto centred = [](float offset) { return std::fabs(offset - std::floor(offset) - 0.5f) <= kTolerance; };
    for (size_t first = 0; first + perPrimitive <= count; first += perPrimitive) {
        bool along[2] = {true, true}, across[2] = {true, true};
        float along0[2] = {}, across0[2] = {};
        for (size_t i = first; i < first + perPrimitive; ++i) {
            const GpuVertex& v = vertices[i];
            const float px = (v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12] + 1.0f) * halfWidth;
            const float py = (v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13] + 1.0f) * halfHeight;
            const float tu = v.tx * texWidth, tv = v.ty * texHeight;
            const float a[2] = {tu - px, tu + px}, b[2] = {tv - py, tv + py};
            for (int k = 0; k < 2; ++k) {
                if (i == first) {
                    along[k] = centred(a[k]);
                    across[k] = centred(b[k]);
                    along0[k] = a[k];
                    across0[k] = b[k];
                } else {
                    along[k] = along[k] && std::fabs(a[k] - along0[k]) <= kTolerance;
                    across[k] = across[k] && std::fabs(b[k] - across0[k]) <= kTolerance;
                }
            }
        }
        if (!(along[0] || along[1]) || !(across[0] || across[1]))
            return false;
    }
    return count >= perPrimitive;
}

} // namespace host
