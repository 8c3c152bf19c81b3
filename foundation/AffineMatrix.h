#pragma once
// A 2D affine transform (translate, rotate, scale, combine) applied to points and quads.

namespace PelorinEngine {

// A 2×3 affine transform in row-vector form: (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty).
// Each operation applies its transform after the present one.
struct SAffineMatrix {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    // this = this × m: m is applied after this matrix.
    void Multiply(const SAffineMatrix& m);
    // With y pointing down, a positive angle (radians) turns clockwise on screen.
    void Rotate(float angle);
    void Scale(float sx, float sy);
    void Translate(float dx, float dy);

    void TransformPoint(float& x, float& y) const;
    // Maps x and y of the four vertices of a quad (pgeQuad); everything else stays. A
    // template so this layer needs no platform header.
    template <typename Quad>
    void TransformQuad(Quad& quad) const {
        for (auto& vertex : quad.v)
            TransformPoint(vertex.x, vertex.y);
    }
};

} // namespace PelorinEngine
