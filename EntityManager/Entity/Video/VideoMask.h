#pragma once
// Alpha masks for video pictures: one byte per clip pixel, in rows of the clip's width.

#include "platform/PGE.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace PelorinEngine {

// Linear ramps from 0 at the picture's border to 255 at `softX` / `softY` pixels in, their
// product in the corners; sizes below 1 count as 1.
std::vector<uint8_t> BuildSoftEdgeMask(int width, int height, int softX, int softY);

// The alpha bytes of the texture's image; pixels outside the image, or all of them without a
// texture, are opaque.
std::vector<uint8_t> MaskFromTexture(pgeTexture texture, int width, int height);

// Mask images belong to the resource scripts, which the application installs the lookup for;
// without one, or for an unknown path, it answers 0.
using MaskTextureLookup = std::function<pgeTexture(const std::string& path)>;
void SetMaskTextureLookup(MaskTextureLookup lookup);
pgeTexture FindMaskTexture(const std::string& path);

} // namespace PelorinEngine
