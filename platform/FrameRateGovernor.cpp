#include "platform/FrameRateGovernor.h"

uint32_t FrameRateGovernor::Update(uint32_t m, uint32_t f) {
    const float mf = static_cast<float>(m);
    float k;
    if (s_ * 1.1f < mf && s_ > 15.0f)
        k = 0.4f;
    else if (s_ > mf && s_ * 0.75f < mf)
        k = 0.001f;
    else
        k = 0.05f;
    s_ = s_ + k * (mf - s_);

    uint32_t g = 0;
    if (s_ != 0.0f) {
        g = static_cast<uint32_t>(s_);
        if (g != 0) {
            // Rounds the wait up so that whole frames fit a second; the remainder share is
            // taken as a fraction (for g above 1000 the divisor vanishes: no extra wait).
            const float divisor = 1.0f - static_cast<float>(1000 % g) / 1000.0f;
            g = (g > 1000 || divisor <= 0.0f) ? 0 : static_cast<uint32_t>(static_cast<float>(g) / divisor);
        }
    }
    return g > f ? g - f : 0;
}
