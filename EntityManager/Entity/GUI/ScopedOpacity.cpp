#include "EntityManager/Entity/GUI/ScopedOpacity.h"

#include "EntityManager/Entity/GUI/Opacity.h"
#include "platform/pgeSprite.h"

namespace PelorinEngine {

CScopedOpacity::CScopedOpacity(pgeSprite& sprite, float opacity) : sprite_(sprite) {
    for (int i = 0; i < 4; ++i)
        saved_[i] = sprite.GetColor(i);
    sprite.SetColor(WithOpacity(saved_[0], opacity));
}

CScopedOpacity::~CScopedOpacity() {
    for (int i = 0; i < 4; ++i)
        sprite_.SetColor(saved_[i], i);
}

} // namespace PelorinEngine
