#pragma once
// What a draw lets the GL backend skip, worked out on the CPU from the draw state, the
// vertices and what is known of texture 0. Two shortcuts give the same pixels for less work
// on a software rasteriser: a draw that hides what lies beneath needs neither blending nor
// the alpha test, and a texture shown at its own size may be sampled nearest.

#include "host/gpu/GpuBackend.h"

#include <cstddef>
#include <cstdint>

namespace host {

// What the backend keeps of each texture for the analysis.
struct TextureFacts {
    int width = 0, height = 0;
    bool opaque = false;  // every texel's alpha is 255
};

// Whether every texel of a width×height block of B,G,R,A bytes, rows `pitchBytes` apart,
// has alpha 255. The bytes between rows are not looked at.
bool AllTexelsOpaque(const uint8_t* bgra, int width, int height, size_t pitchBytes);

// Whether every fragment of a draw comes out with alpha one under a blend that then only
// writes the source: such a draw needs neither blending nor the alpha test. `texture0` is
// the record of state.texture0, null when it has none.
bool DrawIsOpaque(const DrawState& state, const TextureFacts* texture0, const GpuVertex* vertices, size_t count);

// Whether every pixel centre of a draw falls on a texel centre of texture 0 (each
// primitive of `perPrimitive` vertices shows its texture at its own size, unturned, maybe
// mirrored): linear filtering then picks exactly the nearest texel, and the cheaper
// nearest sampling gives the same pixels.
bool TexelsOnPixels(const DrawState& state, const TextureFacts* texture0, const GpuVertex* vertices, size_t count,
                    size_t perPrimitive);

} // namespace host
