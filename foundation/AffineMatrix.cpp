/*
 * Every change to the matrix goes through Multiply, so the order of calls matters.
 */
#include "foundation/AffineMatrix.h"

#include <cmath>

namespace PelorinEngine {

void SAffineMatrix::Multiply(const SAffineMatrix& m) {
    // The copy is needed because later lines still read fields already overwritten, such as a when
    // b is computed.
    const SAffineMatrix t = *this;
    a = t.a * m.a + t.b * m.c;
    b = t.a * m.b + t.b * m.d;
    c = t.c * m.a + t.d * m.c;
    d = t.c * m.b + t.d * m.d;
    tx = t.tx * m.a + t.ty * m.c + m.tx;
    ty = t.tx * m.b + t.ty * m.d + m.ty;
}

void SAffineMatrix::Rotate(float angle) {
    const float cs = std::cos(angle), sn = std::sin(angle);
    Multiply({cs, sn, -sn, cs, 0.0f, 0.0f});
}

void SAffineMatrix::Scale(float sx, float sy) { Multiply({sx, 0.0f, 0.0f, sy, 0.0f, 0.0f}); }

void SAffineMatrix::Translate(float dx, float dy) { Multiply({1.0f, 0.0f, 0.0f, 1.0f, dx, dy}); }

void SAffineMatrix::TransformPoint(float& x, float& y) const {
    // The old x is saved because the line for y still needs it.
    const float px = x, py = y;
    x = a * px + c * py + tx;
    y = b * px + d * py + ty;
}

} // namespace PelorinEngine
