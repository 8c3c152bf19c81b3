#pragma once
// Position keys along a cubic Bézier curve, for the effector's channels 1 (x) and 2 (y).

#include "platform/pgeVector.h"

#include <cstdint>

namespace PelorinEngine {

class CAnimationEffector;

// More samples than anyone draws; a larger count is capped with a Warning.
constexpr std::uint64_t kMaxSplineSteps = 10000;

// Adds steps + 1 keys on channels 1 and 2 at times t × length + startTime, t running from 0
// by 1/steps in single precision: the curve starts at start, leaves towards control1 and
// arrives at end coming from control2. A null effector is a Warning and adds nothing.
void MakePositionKeysBySpline(CAnimationEffector* effector, const pgeVector& start, const pgeVector& control1,
                              const pgeVector& end, const pgeVector& control2, std::uint64_t steps, float length,
                              float startTime);

} // namespace PelorinEngine
