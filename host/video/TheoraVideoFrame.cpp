/*
 * Allocates the whole picture once, rows padded to the stride, every byte starting at 255.
 */
#include "host/video/TheoraVideoFrame.h"

#include <cstddef>

namespace host {

TheoraVideoFrame::TheoraVideoFrame(int width, int height, int stride)
    : width_(width), height_(height), stride_(stride),
      pixels_(static_cast<size_t>(stride) * static_cast<size_t>(height), 255) {}

} // namespace host
