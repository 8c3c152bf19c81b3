/*
 * Loads the music on request and holds its handle, 0 standing for none.
 */
#include "platform/resdesc/RMusic.h"

bool RMusic::Get(pgeResourceManager&) {
    if (!music_) {
        music_ = pge_->Music_Load(params_.filename.c_str());
        // A failed load has no handle to amplify.
        if (music_)
            pge_->Music_SetAmplify(music_, params_.amplify);
    }
    return music_ != 0;
}

void RMusic::Free() {
    if (music_)
        pge_->Music_Free(music_);
    music_ = 0;
}
