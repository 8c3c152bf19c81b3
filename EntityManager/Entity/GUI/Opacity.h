#pragma once
// Controls tint their fonts and images with their screen opacity.

#include <algorithm>
#include <cstdint>

namespace PelorinEngine {

// The colour with its alpha scaled by the opacity, truncated toward zero.
inline std::uint32_t WithOpacity(std::uint32_t argb, float opacity) {
    const float alpha = opacity * static_cast<float>(argb >> 24);
    // Out-of-range opacities must not reach an undefined float-to-integer conversion.
    const std::uint32_t a = alpha > 0.0f ? static_cast<std::uint32_t>(std::min(alpha, 255.0f)) : 0u;
    return (a << 24) | (argb & 0x00FFFFFFu);
}

} // namespace PelorinEngine
