/*
 * Loads the texture on request and holds its handle, 0 standing for none.
 */
#include "platform/resdesc/RTexture.h"

bool RTexture::Get(pgeResourceManager&) {
    // A descriptor constructed around a loaded texture skips this until Free empties it.
    if (!texture_)
        texture_ = pge_->Texture_Load(params_.filename.c_str(), 0, params_.mipmap);
    return texture_ != 0;
}

void RTexture::Free() {
    if (texture_)
        pge_->Texture_Free(texture_);
    texture_ = 0;
}
