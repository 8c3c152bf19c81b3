/*
 * Creates the render target on request and holds its handle, 0 standing for none.
 */
#include "platform/resdesc/RTarget.h"

bool RTarget::Get(pgeResourceManager&) {
    if (!target_)
        target_ = pge_->Target_Create(params_.width, params_.height, params_.zbuffer);
    return target_ != 0;
}

void RTarget::Free() {
    if (target_)
        pge_->Target_Free(target_);
    // Zeroed so that a later Get creates a new target.
    target_ = 0;
}
