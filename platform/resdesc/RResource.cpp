/*
 * Loads the file's bytes on request, the loader filling in their size.
 */
#include "platform/resdesc/RResource.h"

bool RResource::Get(pgeResourceManager&) {
    if (!data_)
        data_ = pge_->Resource_Load(params_.filename.c_str(), &size_);
    return data_ != nullptr;
}

void RResource::Free() {
    if (data_)
        pge_->Resource_Free(data_);
    data_ = nullptr;
    // Reset with the pointer, so Size() does not describe freed bytes.
    size_ = 0;
}
