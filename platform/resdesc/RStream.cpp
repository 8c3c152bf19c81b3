/*
 * Opens the stream on request and holds its handle, 0 standing for none.
 */
#include "platform/resdesc/RStream.h"

bool RStream::Get(pgeResourceManager&) {
    if (!stream_)
        stream_ = pge_->Stream_Load(params_.filename.c_str());
    return stream_ != 0;
}

void RStream::Free() {
    if (stream_)
        pge_->Stream_Free(stream_);
    // Zeroed so that a second Free does nothing.
    stream_ = 0;
}
