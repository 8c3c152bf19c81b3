#pragma once
// The engine's animation: a platform animation that keeps its texture in the texture cache
// for as long as it lives, and the helpers that scripts and entity factories use on it.

#include "platform/pgeAnimation.h"
#include "resources/ResourceManager.h"

#include <memory>
#include <string>

namespace PelorinEngine {

// Not an entity: whoever owns it calls Update and draws it.
class CAnimation : public pgeAnimation {
public:
    // Draws the handle's texture and keeps one more reference on it.
    CAnimation(const CResourceManager::TexturePointer& texture, int frames, float fps, float x, float y, float w,
               float h);

    // The cached texture it was made with; SetTexture changes only what is drawn.
    const CResourceManager::TexturePointer& GetTextureHandle() const { return textureHandle_; }

private:
    // Destroyed before the base: the texture is let go before the sprite that drew it.
    CResourceManager::TexturePointer textureHandle_;
};

// One frame over the whole image of the cached texture of that name (loaded without keep),
// its hot spot at the centre. A name that cannot be loaded gives an animation on no texture.
std::unique_ptr<CAnimation> CreateAnimationByTextureName(const std::string& textureName);

// The same on the texture `animation` was made with: frames, rectangle, mode, colour and
// state are not copied.
std::unique_ptr<CAnimation> CloneAnimation(const CAnimation& animation);

// The first vertex's colour as "0x" and eight upper-case hexadecimal digits.
std::string GetSpriteColorStr(const pgeSprite& sprite);

// All four vertices get StringToNumber(text): hexadecimal after "0x", otherwise decimal.
void SetSpriteColor(pgeSprite& sprite, const std::string& text);

// Moves the source rectangle by (dx, dy), wrapped into the texture's image so that tiling
// textures scroll for ever; the animation's frame is not re-applied. An axis along which
// the image has no size is moved without wrapping.
void ChangeTextureRect(pgeSprite& sprite, float dx, float dy);

} // namespace PelorinEngine
