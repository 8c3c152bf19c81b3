#pragma once
// The video suites' clips, written at test time with the tools' clip writer.

#include "tools/theora/TheoraClipWriter.h"

#include <cstdint>

namespace testvideo {

using tools::ClipSpec;
using tools::PixelSource;
using tools::WriteClip;
using tools::YCbCr;

// Clip A of the video suites: 64×32 at 10 frames a second, 10 frames. The left half is flat
// grey, one level per frame, so that every frame can be told apart; the right half is black
// in the top rows and white in the bottom rows. So much changes from frame to frame that the
// encoder makes every frame a keyframe.
inline int LeftLuma(int frame) { return 40 + 16 * frame; }

inline ClipSpec ClipA() {
    ClipSpec spec;
    spec.pagePerFrame = true;
    spec.pixel = [](int n, int x, int y) {
        if (x < 32)
            return YCbCr{static_cast<uint8_t>(LeftLuma(n)), 128, 128};
        return YCbCr{static_cast<uint8_t>(y < 16 ? 16 : 235), 128, 128};
    };
    return spec;
}

} // namespace testvideo
