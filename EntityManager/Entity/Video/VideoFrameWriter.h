#pragma once
// Puts one decoded video picture into a locked texture, converting it on the way: the picture
// is centred in the texture's width, its alpha comes from the right half of the frame, from a
// mask or is opaque, and the columns beside it are transparent. Nothing is allocated; the
// texture's rows are written directly.

#include <cstdint>

namespace PelorinEngine {

// Where a video picture's alpha comes from.
enum class VideoAlpha {
    Opaque,
    // The right half of every frame holds the alpha as a grey picture.
    SideBySide,
    // One byte per clip pixel; pixels the mask does not cover are opaque.
    Mask,
};

// A decoded frame: B, G, R and an unused byte per pixel, rows `stride` bytes apart.
struct VideoFrameView {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Alpha bytes, rows of `width`.
struct VideoMaskView {
    const uint8_t* bytes = nullptr;
    int width = 0;
    int height = 0;
};

// Writes the frame into `texture`, whose rows are `textureWidth` pixels (0xAARRGGBB words),
// in its first min(frame height, `textureHeight`) rows. False, with nothing written, when the
// picture is wider than the texture.
bool WriteVideoFrame(const VideoFrameView& frame, VideoAlpha alpha, const VideoMaskView& mask, uint32_t* texture,
                     int textureWidth, int textureHeight);

} // namespace PelorinEngine
