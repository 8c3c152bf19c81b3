/*
 * Builds alpha masks of one byte per pixel, with rows packed at the requested width. One builder
 * computes a fade towards the borders; the other copies the alpha of a texture, which
 * FindMaskTexture gets through an installed lookup. Both start from 255, so whatever is not filled
 * in stays opaque.
 */
#include "EntityManager/Entity/Video/VideoMask.h"

#include "platform/PGEHost.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace PelorinEngine {
namespace {

MaskTextureLookup& Lookup() {
    static MaskTextureLookup lookup;
    return lookup;
}

} // namespace

std::vector<uint8_t> BuildSoftEdgeMask(int width, int height, int softX, int softY) {
    const int w = std::max(width, 0), h = std::max(height, 0);
    std::vector<uint8_t> mask(static_cast<size_t>(w) * static_cast<size_t>(h), 255);
    // 64 bits: the corner products of large soft sizes do not fit in 32.
    const int64_t sx = std::max(softX, 1), sy = std::max(softY, 1);
    const float kx = 255.0f / static_cast<float>(sx), ky = 255.0f / static_cast<float>(sy);
    for (int64_t y = 0; y < h; ++y) {
        // Where both fades meet, they multiply. With soft sizes of 20, x = 10 and y = 5 give 255 *
        // 10 * 5 / 400 = 31, while x = 10 far from the top and bottom gives 10 * 12.75, truncated
        // to 127.
        const bool nearY = y <= sy || y >= h - sy;
        const int64_t dy = y <= sy ? y : h - y;
        uint8_t* row = mask.data() + y * w;
        for (int64_t x = 0; x < w; ++x) {
            const bool nearX = x <= sx || x >= w - sx;
            int64_t value = 255;
            if (nearX && nearY)
                value = 255 * (x <= sx ? x : w - x) * dy / (sx * sy);
            else if (x <= sx)
                value = static_cast<int64_t>(static_cast<float>(x) * kx);
            else if (x > w - sx)
                value = static_cast<int64_t>(static_cast<float>(w - x) * kx);
            else if (y <= sy)
                value = static_cast<int64_t>(static_cast<float>(y) * ky);
            else if (y > h - sy)
                value = static_cast<int64_t>(static_cast<float>(h - y) * ky);
            row[x] = static_cast<uint8_t>(value);
        }
    }
    return mask;
}

std::vector<uint8_t> MaskFromTexture(pgeTexture texture, int width, int height) {
    const int w = std::max(width, 0), h = std::max(height, 0);
    std::vector<uint8_t> mask(static_cast<size_t>(w) * static_cast<size_t>(h), 255);
    PGE* pge = pgeInstance();
    if (!pge || !texture)
        return mask;
    // The allocated width sets the distance between rows, and the image's own size limits what is
    // copied. Taking the smaller of the two widths keeps the loop from reading past a row.
    const int pitch = pge->Texture_GetWidth(texture, false);
    const int imageWidth = std::min(pge->Texture_GetWidth(texture, true), pitch);
    const int imageHeight = pge->Texture_GetHeight(texture, true);
    const auto* pixels = reinterpret_cast<const uint8_t*>(pge->Texture_Lock(texture, true));
    if (!pixels)
        return mask;
    const int columns = std::min(w, imageWidth), rows = std::min(h, imageHeight);
    for (int y = 0; y < rows; ++y) {
        // Each texel takes 4 bytes, so row 2 at a pitch of 256 starts at byte 2048; the alpha is
        // the fourth byte.
        const uint8_t* in = pixels + static_cast<ptrdiff_t>(y) * pitch * 4;
        uint8_t* out = mask.data() + static_cast<ptrdiff_t>(y) * w;
        for (int x = 0; x < columns; ++x)
            out[x] = in[4 * x + 3];
    }
    pge->Texture_Unlock(texture);
    return mask;
}

void SetMaskTextureLookup(MaskTextureLookup lookup) { Lookup() = std::move(lookup); }

pgeTexture FindMaskTexture(const std::string& path) {
    const MaskTextureLookup& lookup = Lookup();
    // Without a lookup the result is 0, which MaskFromTexture turns into a fully opaque mask.
    return lookup ? lookup(path) : 0;
}

} // namespace PelorinEngine
