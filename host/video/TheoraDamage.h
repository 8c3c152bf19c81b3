#pragma once
// Where a video stream ended early because its file is damaged.

#include <cstdint>

namespace host {

struct TheoraDamage {
    // The first frame that was not decoded.
    int64_t frame;
    // The byte offset in the file where the damage was met.
    uint64_t offset;
};

} // namespace host
