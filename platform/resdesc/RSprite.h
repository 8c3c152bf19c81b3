#pragma once
// A "Sprite" resource: a sprite over a rectangle of a texture resource, with its hot spot,
// blend word, colour, depth and flips.

#include "platform/pgeSprite.h"
#include "platform/resdesc/ResDesc.h"

#include <memory>

class RSprite : public ResDesc {
public:
    using ResDesc::ResDesc;
    ~RSprite() override { RSprite::Free(); }

    bool Get(pgeResourceManager& manager) override;
    void Free() override { sprite_.reset(); }

    pgeSprite* Sprite() const { return sprite_.get(); }

protected:
    // Colour and depth on all four corners, blend word, hot spot and flips.
    void Configure(pgeSprite& sprite) const;

    std::unique_ptr<pgeSprite> sprite_;
};
