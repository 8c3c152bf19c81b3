/*
 * Loads the sound effect on request and holds its handle, 0 standing for none.
 */
#include "platform/resdesc/REffect.h"

bool REffect::Get(pgeResourceManager&) {
    if (!effect_)
        effect_ = pge_->Effect_Load(params_.filename.c_str());
    return effect_ != 0;
}

void REffect::Free() {
    if (effect_)
        pge_->Effect_Free(effect_);
    // Zeroed so that the destructor's Free does not release the same handle again.
    effect_ = 0;
}
