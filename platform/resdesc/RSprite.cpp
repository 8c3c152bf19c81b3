/*
 * Makes the sprite on the first request from a texture the manager supplies, then applies the
 * declared look.
 */
#include "platform/resdesc/RSprite.h"

#include "platform/pgeResourceManager.h"

bool RSprite::Get(pgeResourceManager& manager) {
    if (!sprite_) {
        const pgeTexture texture = manager.GetTexture(params_.texture, params_.resgroup);
        sprite_ = std::make_unique<pgeSprite>(texture, params_.rectX, params_.rectY, params_.rectW, params_.rectH);
        Configure(*sprite_);
    }
    return true;
}

// Also called by RAnimation::Get, so a setting added here reaches animations as well as plain
// sprites.
void RSprite::Configure(pgeSprite& sprite) const {
    sprite.SetColor(params_.color);
    sprite.SetZ(params_.z);
    sprite.SetBlendMode(params_.blend);
    sprite.SetHotSpot(params_.hotX, params_.hotY);
    sprite.SetFlip(params_.flipX, params_.flipY, false);
}
