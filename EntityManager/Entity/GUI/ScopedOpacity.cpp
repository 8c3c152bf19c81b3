/*
 * Fades a sprite for the length of a scope.
 */
#include "EntityManager/Entity/GUI/ScopedOpacity.h"

#include "EntityManager/Entity/GUI/Opacity.h"
#include "platform/pgeSprite.h"

namespace PelorinEngine {

CScopedOpacity::CScopedOpacity(pgeSprite& sprite, float opacity)
    : CScopedOpacity(sprite, opacity, sprite.GetColor(0)) {}

CScopedOpacity::CScopedOpacity(pgeSprite& sprite, float opacity, std::uint32_t rgb) : sprite_(sprite) {
    for (int i = 0; i < 4; ++i)
        saved_[i] = sprite.GetColor(i);
    // The colours are saved first because this call overwrites all four vertices. An alpha of 0x80
    // at opacity 0.5 becomes 0x40.
    sprite.SetColor(WithOpacity((saved_[0] & 0xFF000000u) | (rgb & 0x00FFFFFFu), opacity));
}

CScopedOpacity::~CScopedOpacity() {
    for (int i = 0; i < 4; ++i)
        sprite_.SetColor(saved_[i], i);
}

} // namespace PelorinEngine
