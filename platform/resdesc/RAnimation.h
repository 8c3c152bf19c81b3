#pragma once
// An "Animation" resource: a sprite resource stepping through frames at a rate, in a mode.
// The animation is made stopped, on the first frame (the last one when reversed).

#include "platform/pgeAnimation.h"
#include "platform/resdesc/RSprite.h"

class RAnimation final : public RSprite {
public:
    using RSprite::RSprite;

    bool Get(pgeResourceManager& manager) override;

    pgeAnimation* Animation() const { return static_cast<pgeAnimation*>(sprite_.get()); }
};
