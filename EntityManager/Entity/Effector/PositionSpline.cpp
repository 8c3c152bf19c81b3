/*
 * Samples a cubic Bézier curve at evenly spaced parameter values and stores each sample in the
 * effector as two keys of equal time, one for x and one for y.
 */
#include "EntityManager/Entity/Effector/PositionSpline.h"

#include "EntityManager/Entity/Effector/AnimationEffector.h"
#include "foundation/LogWriter.h"

#include <string>

namespace PelorinEngine {

void MakePositionKeysBySpline(CAnimationEffector* effector, const pgeVector& start, const pgeVector& control1,
                              const pgeVector& end, const pgeVector& control2, std::uint64_t steps, float length,
                              float startTime) {
    auto& log = CLogWriter::GetInstance();
    if (!effector) {
        log.Warning("MakePositionKeysBySpline: no effector; no keys added");
        return;
    }
    // The cap also lets the loop end: at the largest 64-bit count, which the script binding passes
    // for a negative number, i <= steps would hold for every i.
    if (steps > kMaxSplineSteps) {
        log.Warning("MakePositionKeysBySpline: too many steps; capped at " + std::to_string(kMaxSplineSteps));
        steps = kMaxSplineSteps;
    }
    // Zero steps give an infinite step and so a single sample, at t = 0.
    const float step = 1.0f / static_cast<float>(steps);
    float t = 0.0f;
    for (std::uint64_t i = 0; i <= steps; ++i) {
        const float u = 1.0f - t;
        const float b0 = u * u * u;
        const float b1 = 3.0f * t * u * u;
        const float b2 = 3.0f * t * t * u;
        const float b3 = t * t * t;
        const float x = b1 * control1.x + b0 * start.x + b2 * control2.x + b3 * end.x;
        const float y = b1 * control1.y + b0 * start.y + b2 * control2.y + b3 * end.y;
        // With 4 steps, length 2 and startTime 1, the third sample has t = 0.5 and lands at time
        // 2.
        const float time = t * length + startTime;
        effector->SetKey(1, time, x);
        effector->SetKey(2, time, y);
        t = t + step;
    }
}

} // namespace PelorinEngine
