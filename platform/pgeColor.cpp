/*
 * Packs float colours into 32-bit values and unpacks them again, with Channel limiting each
 * component on the way in and Limit doing so for Clamp.
 */
#include "platform/pgeColor.h"

namespace {

// Out-of-range and NaN products are limited before the conversion, which would be
// undefined for them.
uint32_t Channel(float component) {
    const float v = component * 255.0f;
    // Written as a negation so that NaN, which fails every such comparison, gives 0.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<uint32_t>(v);
}

float Limit(float v) { return !(v > 0.0f) ? 0.0f : v > 1.0f ? 1.0f : v; }

} // namespace

void pgeColorRGB::Clamp() {
    r = Limit(r);
    g = Limit(g);
    b = Limit(b);
    a = Limit(a);
}

uint32_t pgeColorRGB::GetHWColor() const {
    return (Channel(a) << 24) | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b);
}

// No rounding is undone: a byte of 128 becomes 128 / 255, about 0.502.
void pgeColorRGB::SetHWColor(uint32_t argb) {
    a = static_cast<float>(argb >> 24) / 255.0f;
    r = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    g = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    b = static_cast<float>(argb & 0xFF) / 255.0f;
}
