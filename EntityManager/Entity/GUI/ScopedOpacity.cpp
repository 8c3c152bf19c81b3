#include "EntityManager/Entity/GUI/ScopedOpacity.h"

#include "platform/pgeSprite.h"

namespace PelorinEngine {

CScopedOpacity::CScopedOpacity(pgeSprite& sprite, float opacity) : sprite_(sprite) {
    for (int i = 0; i < 4; ++i)
        saved_[i] = sprite.GetColor(i);
    const float alpha = static_cast<float>(saved_[0] >> 24) * opacity;
    // NaN and negative opacities give 0; above 1 the alpha stays opaque.
    const std::uint32_t scaled = !(alpha > 0.0f) ? 0u : alpha >= 255.0f ? 255u : static_cast<std::uint32_t>(alpha);
    sprite.SetColor(scaled << 24 | (saved_[0] & 0xFFFFFFu));
}

CScopedOpacity::~CScopedOpacity() {
    for (int i = 0; i < 4; ++i)
        sprite_.SetColor(saved_[i], i);
}

} // namespace PelorinEngine
