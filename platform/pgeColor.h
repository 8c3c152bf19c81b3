#pragma once
// A float RGBA colour with arithmetic, convertible to and from the packed 0xAARRGGBB form the
// drawing calls take.

#include <cstdint>

// A colour of four float components, nominally 0..1.
class pgeColorRGB {
public:
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    pgeColorRGB() = default;
    pgeColorRGB(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    explicit pgeColorRGB(uint32_t argb) { SetHWColor(argb); }

    pgeColorRGB operator+(const pgeColorRGB& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    pgeColorRGB operator-(const pgeColorRGB& c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
    pgeColorRGB operator*(const pgeColorRGB& c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
    pgeColorRGB operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    pgeColorRGB& operator+=(const pgeColorRGB& c) { r += c.r; g += c.g; b += c.b; a += c.a; return *this; }
    pgeColorRGB& operator-=(const pgeColorRGB& c) { r -= c.r; g -= c.g; b -= c.b; a -= c.a; return *this; }
    pgeColorRGB& operator*=(float s) { r *= s; g *= s; b *= s; a *= s; return *this; }
    bool operator==(const pgeColorRGB& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const pgeColorRGB& c) const { return !(*this == c); }

    // Limits every component to 0..1.
    void Clamp();
    // 0xAARRGGBB: each component × 255, truncated, limited to 0..255.
    uint32_t GetHWColor() const;
    void SetHWColor(uint32_t argb);
};
