/*
 * Builds, grows and tests axis-aligned rectangles, with the clean flag deciding whether the four
 * edges mean anything yet.
 */
#include "platform/pgeRect.h"

#include <cmath>

void pgeRect::Set(float left, float top, float right, float bottom) {
    x1 = left;
    y1 = top;
    x2 = right;
    y2 = bottom;
    clean_ = false;
}

void pgeRect::SetRadius(float x, float y, float r) { Set(x - r, y - r, x + r, y + r); }

void pgeRect::Encapsulate(float x, float y) {
    if (clean_) {
        Set(x, y, x, y);
        return;
    }
    if (x < x1) x1 = x;
    if (x > x2) x2 = x;
    if (y < y1) y1 = y;
    if (y > y2) y2 = y;
}

bool pgeRect::TestPoint(float x, float y) const {
    // Half-open: the left and top edges count, the right and bottom ones do not, so a zero-sized
    // rectangle contains no point.
    return !clean_ && x >= x1 && x < x2 && y >= y1 && y < y2;
}

bool pgeRect::Intersect(const pgeRect& other) const {
    if (clean_ || other.clean_)
        return false;
    // Compares doubled centre distance with summed extents: x spans 0..10 and 10..20 give 20 < 20,
    // false.
    return std::fabs(x1 + x2 - other.x1 - other.x2) < (x2 - x1 + other.x2 - other.x1) &&
           std::fabs(y1 + y2 - other.y1 - other.y2) < (y2 - y1 + other.y2 - other.y1);
}
