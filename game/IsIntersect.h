#pragma once
// Pixel-exact overlap of two game objects as they are drawn.

#include <cstdint>

namespace PelorinEngine {

class CGameObject;

// True when some texel of one object's current frame lies on a texel of the other's, both
// with an alpha above the threshold. Boxes are compared first and lock nothing; a frame that
// cannot be read (no texture, a lock refused) gives false.
bool IsIntersect(const CGameObject& a, const CGameObject& b, std::uint32_t alphaThreshold);

} // namespace PelorinEngine
