#pragma once
// A texture rectangle split into a grid of vertices, each with its position, texture
// coordinates, colour and depth.

#include "platform/PGE.h"
#include "platform/PgeReference.h"

#include <vector>

// A grid of vertices over a texture rectangle. Holds a reference to the platform for its
// whole life.
class pgeDistortionMesh {
public:
    // Fewer than 2 columns or rows are raised to 2.
    pgeDistortionMesh(int columns, int rows);

    void SetTexture(pgeTexture texture) { quad_.tex = texture; }
    void SetBlendMode(int blend) { quad_.blend = blend; }
    // Lays the grid over the rectangle: cells of w ÷ (columns − 1) by h ÷ (rows − 1).
    void SetTextureRect(float x, float y, float w, float h);
    // Every vertex back to its grid position with this colour and z.
    void Clear(uint32_t color = 0xFFFFFFFF, float z = 0.5f);

    pgeTexture GetTexture() const { return quad_.tex; }
    int GetBlendMode() const { return quad_.blend; }
    void GetTextureRect(float* x, float* y, float* w, float* h) const;
    int GetRows() const { return rows_; }
    int GetColumns() const { return columns_; }
    // Null outside the grid.
    const pgeVertex* GetVertex(int row, int column) const;

private:
    std::vector<pgeVertex> vertices_;  // row by row
    int rows_;
    int columns_;
    float cellWidth_ = 0.0f, cellHeight_ = 0.0f;
    float tx_ = 0.0f, ty_ = 0.0f, width_ = 0.0f, height_ = 0.0f;
    pgeQuad quad_;
    PgeReference pge_;
};
