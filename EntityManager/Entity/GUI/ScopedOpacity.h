#pragma once
// Draws a sprite faded by an entity's opacity without changing the sprite for good: all four
// vertices take the first vertex's colour (or a tint) with its alpha scaled, and the
// destructor puts the four colours back.

#include <cstdint>

class pgeSprite;

namespace PelorinEngine {

class CScopedOpacity {
public:
    // alpha = truncate(alpha × opacity), kept within 0..255.
    CScopedOpacity(pgeSprite& sprite, float opacity);
    // The same, with red, green and blue taken from `rgb` instead of the first vertex.
    CScopedOpacity(pgeSprite& sprite, float opacity, std::uint32_t rgb);
    ~CScopedOpacity();
    CScopedOpacity(const CScopedOpacity&) = delete;
    CScopedOpacity& operator=(const CScopedOpacity&) = delete;

private:
    pgeSprite& sprite_;
    std::uint32_t saved_[4];
};

} // namespace PelorinEngine
