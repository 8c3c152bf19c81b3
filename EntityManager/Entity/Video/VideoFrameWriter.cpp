#include "EntityManager/Entity/Video/VideoFrameWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace PelorinEngine {
namespace {

uint32_t Texel(const uint8_t* bgrx, uint32_t alpha) {
    return static_cast<uint32_t>(bgrx[0]) | static_cast<uint32_t>(bgrx[1]) << 8 |
           static_cast<uint32_t>(bgrx[2]) << 16 | alpha << 24;
}

// Whole words of four pixels with the alpha set, on the main thread for every video frame:
// a plain per-byte loop costs several times a copy.
typedef uint32_t FourWords __attribute__((vector_size(16)));
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel words are read from B,G,R,X bytes");

void WriteOpaque(const uint8_t* bgrx, int count, uint32_t* out) {
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        FourWords words;
        std::memcpy(&words, bgrx + 4 * x, sizeof words);
        words |= 0xFF000000u;
        std::memcpy(out + x, &words, sizeof words);
    }
    for (; x < count; ++x)
        out[x] = Texel(bgrx + 4 * x, 255);
}

// The grey level of an alpha pixel: the weights sum to 1, and the sum is truncated.
uint32_t Grey(const uint8_t* bgrx) {
    return static_cast<uint32_t>(0.3 * bgrx[2] + 0.59 * bgrx[1] + 0.11 * bgrx[0]);
}

} // namespace

bool WriteVideoFrame(const VideoFrameView& frame, VideoAlpha alpha, const VideoMaskView& mask, uint32_t* texture,
                     int textureWidth, int textureHeight) {
    const int visible = alpha == VideoAlpha::SideBySide ? frame.width / 2 : frame.width;
    if (!texture || !frame.pixels || visible <= 0 || visible > textureWidth)
        return false;
    const int offset = (textureWidth - visible) / 2;
    const int rows = std::min(frame.height, textureHeight);
    // The columns beside the picture keep its colour, so filtering at its edge blends no black in.
    const uint32_t beside = Texel(frame.pixels, 0);
    const int alphaColumn = frame.width / 2;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* in = frame.pixels + static_cast<ptrdiff_t>(y) * frame.stride;
        uint32_t* row = texture + static_cast<ptrdiff_t>(y) * textureWidth;
        std::fill(row, row + offset, beside);
        std::fill(row + offset + visible, row + textureWidth, beside);
        uint32_t* out = row + offset;
        switch (alpha) {
        case VideoAlpha::Opaque:
            WriteOpaque(in, visible, out);
            break;
        case VideoAlpha::SideBySide: {
            const uint8_t* grey = in + 4 * alphaColumn;
            for (int x = 0; x < visible; ++x)
                out[x] = Texel(in + 4 * x, Grey(grey + 4 * x));
            break;
        }
        case VideoAlpha::Mask: {
            const bool covered = mask.bytes && y < mask.height;
            const int masked = covered ? std::min(visible, mask.width) : 0;
            const uint8_t* bytes = covered ? mask.bytes + static_cast<ptrdiff_t>(y) * mask.width : nullptr;
            for (int x = 0; x < masked; ++x)
                out[x] = Texel(in + 4 * x, bytes[x]);
            for (int x = masked; x < visible; ++x)
                out[x] = Texel(in + 4 * x, 255);
            break;
        }
        }
    }
    return true;
}

} // namespace PelorinEngine
