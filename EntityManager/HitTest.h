#pragma once
// Pixel-exact picking: whether a screen point lies on an opaque pixel of an entity's sprite
// or animation frame. Pixels are read from the texture; every index is checked against the
// surface before it is locked.

#include "platform/pgeSprite.h"
#include "platform/pgeVector.h"

namespace PelorinEngine {

class CEntity;

// The point in the sprite's frame coordinates ((0, 0) = top-left of the drawn frame). An axis
// the entity is scaled to 0 on has no frame coordinate: that component is NaN.
pgeVector ScreenToSpriteLocal(const CEntity& entity, const pgeSprite& sprite, const pgeVector& point);

// (x, y) relative to the sprite's hot spot; true on a pixel whose alpha is not 0.
bool TestSpritePixel(const pgeSprite& sprite, float x, float y);

// True when the point lies on an opaque pixel of the animation's current frame as the entity
// draws it.
bool TestPointOnAnimation(const CEntity& entity, const pgeSprite& animation, const pgeVector& point);

} // namespace PelorinEngine
