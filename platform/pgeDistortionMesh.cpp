/*
 * Lays a grid of vertices over a texture rectangle and resets it on demand. The vertices sit row
 * by row in one array sized at construction. SetTextureRect works out the cell size that Clear
 * reuses, so a Clear before the first rectangle puts every vertex at 0, 0.
 */
#include "platform/pgeDistortionMesh.h"

#include "platform/pgeSprite.h"

namespace {

pgeVertex BlankVertex() {
    pgeVertex v{};
    v.z = 0.5f;
    v.col = 0xFFFFFFFF;
    return v;
}

} // namespace

pgeDistortionMesh::pgeDistortionMesh(int columns, int rows)
    : rows_(rows < 2 ? 2 : rows), columns_(columns < 2 ? 2 : columns) {
    // Sized from the members, not the arguments, because those may have been raised to 2.
    vertices_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), BlankVertex());
    InitRenderQuad(quad_);
    quad_.blend = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE;
}


void pgeDistortionMesh::SetTextureRect(float x, float y, float w, float h) {
    tx_ = x;
    ty_ = y;
    width_ = w;
    height_ = h;
    // The divisor is at least 1. Three columns over a width of 64 give cells of 32 and vertices at
    // 0, 32 and 64.
    cellWidth_ = w / static_cast<float>(columns_ - 1);
    cellHeight_ = h / static_cast<float>(rows_ - 1);

    float texWidth = w, texHeight = h;
    if (quad_.tex) {
        texWidth = static_cast<float>(pge_->Texture_GetWidth(quad_.tex, false));
        texHeight = static_cast<float>(pge_->Texture_GetHeight(quad_.tex, false));
    }
    // A zero size would divide by zero; texel units are used instead.
    if (texWidth == 0.0f)
        texWidth = 1.0f;
    if (texHeight == 0.0f)
        texHeight = 1.0f;

    for (int i = 0; i < rows_; ++i) {
        for (int j = 0; j < columns_; ++j) {
            pgeVertex& v = vertices_[static_cast<size_t>(i) * columns_ + j];
            v.x = static_cast<float>(j) * cellWidth_;
            v.y = static_cast<float>(i) * cellHeight_;
            // Positions start at 0, while texture coordinates include the rectangle's origin: with
            // x 32, cells of 32 and a texture 128 wide, column 1 sits at 32 and reads 0.5.
            v.tx = (x + static_cast<float>(j) * cellWidth_) / texWidth;
            v.ty = (y + static_cast<float>(i) * cellHeight_) / texHeight;
        }
    }
}

// Texture coordinates are left as SetTextureRect set them.
void pgeDistortionMesh::Clear(uint32_t color, float z) {
    for (int i = 0; i < rows_; ++i) {
        for (int j = 0; j < columns_; ++j) {
            pgeVertex& v = vertices_[static_cast<size_t>(i) * columns_ + j];
            v.x = static_cast<float>(j) * cellWidth_;
            v.y = static_cast<float>(i) * cellHeight_;
            v.col = color;
            v.z = z;
        }
    }
}

void pgeDistortionMesh::GetTextureRect(float* x, float* y, float* w, float* h) const {
    *x = tx_;
    *y = ty_;
    *w = width_;
    *h = height_;
}

const pgeVertex* pgeDistortionMesh::GetVertex(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return nullptr;
    return &vertices_[static_cast<size_t>(row) * columns_ + column];
}
