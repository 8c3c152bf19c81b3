#pragma once

// An axis-aligned rectangle (x1, y1)–(x2, y2). A clean rectangle holds no point yet: the
// first Encapsulate places it on that point.
class pgeRect {
public:
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;

    pgeRect() = default;
    pgeRect(float left, float top, float right, float bottom)
        : x1(left), y1(top), x2(right), y2(bottom), clean_(false) {}

    void Clear() { clean_ = true; }
    bool IsClean() const { return clean_; }
    void Set(float left, float top, float right, float bottom);
    // The square of half-side r around (x, y).
    void SetRadius(float x, float y, float r);
    // Grows the rectangle to take in the point.
    void Encapsulate(float x, float y);
    bool TestPoint(float x, float y) const;
    // True when the two rectangles overlap (touching edges do not count).
    bool Intersect(const pgeRect& other) const;

private:
    bool clean_ = true;
};
