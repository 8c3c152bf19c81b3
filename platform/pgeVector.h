#pragma once

// A 2D vector of floats.
class pgeVector {
public:
    float x = 0.0f, y = 0.0f;

    pgeVector() = default;
    pgeVector(float vx, float vy) : x(vx), y(vy) {}

    pgeVector operator-() const { return {-x, -y}; }
    pgeVector operator+(const pgeVector& v) const { return {x + v.x, y + v.y}; }
    pgeVector operator-(const pgeVector& v) const { return {x - v.x, y - v.y}; }
    pgeVector operator*(float s) const { return {x * s, y * s}; }
    pgeVector operator/(float s) const { return {x / s, y / s}; }
    pgeVector& operator+=(const pgeVector& v) { x += v.x; y += v.y; return *this; }
    pgeVector& operator-=(const pgeVector& v) { x -= v.x; y -= v.y; return *this; }
    pgeVector& operator*=(float s) { x *= s; y *= s; return *this; }
    pgeVector& operator/=(float s) { x /= s; y /= s; return *this; }
    bool operator==(const pgeVector& v) const { return x == v.x && y == v.y; }
    bool operator!=(const pgeVector& v) const { return !(*this == v); }

    float Dot(const pgeVector& v) const { return x * v.x + y * v.y; }
    float Length() const;
    // Without another vector: the direction of this one, atan2(y, x). With one: the signed
    // angle from this vector to the other, +π/2 from (1, 0) to (0, 1).
    float Angle(const pgeVector* other = nullptr) const;
    // Rotates in place (positive angles turn (1, 0) towards (0, 1)).
    pgeVector& Rotate(float angle);
    // A zero vector stays zero.
    pgeVector& Normalize();
};

inline pgeVector operator*(float s, const pgeVector& v) { return v * s; }
