/*
 * Makes the animation on the first request and keeps it in the sprite slot inherited from RSprite,
 * whose Free therefore destroys it too.
 */
#include "platform/resdesc/RAnimation.h"

#include "platform/pgeResourceManager.h"

bool RAnimation::Get(pgeResourceManager& manager) {
    if (!sprite_) {
        const pgeTexture texture = manager.GetTexture(params_.texture, params_.resgroup);
        auto animation = std::make_unique<pgeAnimation>(texture, params_.frames, params_.fps, params_.rectX,
                                                        params_.rectY, params_.rectW, params_.rectH);
        Configure(*animation);
        // Set apart because Configure is shared with plain sprites, which have no mode.
        animation->SetMode(params_.mode);
        sprite_ = std::move(animation);
    }
    return true;
}
