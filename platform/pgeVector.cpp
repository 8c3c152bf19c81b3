/*
 * Computes lengths, angles in radians, rotations and unit vectors; the methods that modify a
 * vector return it for chaining.
 */
#include "platform/pgeVector.h"

#include <cmath>

float pgeVector::Length() const { return std::sqrt(x * x + y * y); }

float pgeVector::Angle(const pgeVector* other) const {
    if (!other)
        return std::atan2(y, x);
    // Cross and dot product feed atan2, so neither vector needs unit length.
    return std::atan2(x * other->y - y * other->x, y * other->y + x * other->x);
}

pgeVector& pgeVector::Rotate(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // Held separately because the y line still needs the old x.
    const float nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
    return *this;
}

pgeVector& pgeVector::Normalize() {
    const float length = Length();
    if (length > 0.0f) {
        x /= length;
        y /= length;
    }
    return *this;
}
