/*
 * Makes animations on cached textures and edits sprites in place. Lookup by name and cloning both
 * end in WholeImage, so they give the same single centred frame. The constructor passes the raw
 * texture to the platform base and keeps the cache handle beside it.
 */
#include "EntityManager/Entity/Animation/Animation.h"

#include "foundation/StringHelpers.h"
#include "platform/PgeReference.h"

#include <cmath>
#include <cstdio>

namespace PelorinEngine {
namespace {

std::unique_ptr<CAnimation> WholeImage(const CResourceManager::TexturePointer& texture) {
    const PgeReference pge;
    const float w = static_cast<float>(pge->Texture_GetWidth(texture.Get(), true));
    const float h = static_cast<float>(pge->Texture_GetHeight(texture.Get(), true));
    auto animation = std::make_unique<CAnimation>(texture, 1, 0.0f, 0.0f, 0.0f, w, h);
    animation->SetHotSpot(w * 0.5f, h * 0.5f);
    return animation;
}

// x − size·floor(x ÷ size) in single precision; no size, no wrap.
float Wrap(float x, int size) {
    if (size <= 0)
        return x;
    // Floor rounds downwards, so negative positions wrap as well: -10 with size 64 gives -10 + 64
    // = 54.
    const float s = static_cast<float>(size);
    return x - s * std::floor(x / s);
}

} // namespace

CAnimation::CAnimation(const CResourceManager::TexturePointer& texture, int frames, float fps, float x, float y,
                       float w, float h)
    : pgeAnimation(texture.Get(), frames, fps, x, y, w, h), textureHandle_(texture) {}

std::unique_ptr<CAnimation> CreateAnimationByTextureName(const std::string& textureName) {
    return WholeImage(CResourceManager::GetInstance().GetTexture(textureName, false));
}

std::unique_ptr<CAnimation> CloneAnimation(const CAnimation& animation) {
    return WholeImage(animation.GetTextureHandle());
}

std::string GetSpriteColorStr(const pgeSprite& sprite) {
    char text[16];
    // Ten characters and the terminator fit into the 16 bytes.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(sprite.GetColor(0)));
    return text;
}

void SetSpriteColor(pgeSprite& sprite, const std::string& text) { sprite.SetColor(StringToNumber(text), -1); }

void ChangeTextureRect(pgeSprite& sprite, float dx, float dy) {
    const PgeReference pge;
    const pgeTexture texture = sprite.GetTexture();
    float x, y, w, h;
    sprite.GetTextureRect(&x, &y, &w, &h);
    // Only the corner is wrapped; width and height stay, so the rectangle may reach past the image
    // edge.
    x = Wrap(x + dx, pge->Texture_GetWidth(texture, true));
    y = Wrap(y + dy, pge->Texture_GetHeight(texture, true));
    sprite.SetTextureRect(x, y, w, h);
}

} // namespace PelorinEngine
