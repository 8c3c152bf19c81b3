// The distortion mesh: its grid over a texture rectangle.
#include "PgeTestSupport.h"
#include "support/RecordingBackend.h"

#include "platform/pgeDistortionMesh.h"

#include <memory>

namespace {

using pgetest::PgeFixture;
using pgetest::RecordingFixture;

using DistortionMesh = PgeFixture;

// Textures need a device; a recording backend stands in for the GPU.
using DistortionMeshOnTexture = RecordingFixture;

// The constructor takes columns, then rows, but GetVertex takes row, then column. With 4 columns
// and 3 rows, (3, 0) is one row too far and (0, 4) one column too far; if the two were swapped,
// (3, 0) would be a valid vertex. Outside the grid the answer is null.
TEST_F(DistortionMesh, ConstructionLeavesABlankGrid) {
    pgeDistortionMesh mesh(4, 3);
    EXPECT_EQ(mesh.GetColumns(), 4);
    EXPECT_EQ(mesh.GetRows(), 3);
    EXPECT_EQ(mesh.GetBlendMode(), BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE);
    EXPECT_EQ(mesh.GetTexture(), 0u);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            const pgeVertex* v = mesh.GetVertex(i, j);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->x, 0.0f);
            EXPECT_EQ(v->y, 0.0f);
            EXPECT_EQ(v->tx, 0.0f);
            EXPECT_EQ(v->ty, 0.0f);
            EXPECT_EQ(v->tx2, 0.0f);
            EXPECT_EQ(v->ty2, 0.0f);
            EXPECT_EQ(v->z, 0.5f);
            EXPECT_EQ(v->col, 0xFFFFFFFFu);
        }
    }
    EXPECT_EQ(mesh.GetVertex(3, 0), nullptr);
    EXPECT_EQ(mesh.GetVertex(0, 4), nullptr);
    EXPECT_EQ(mesh.GetVertex(-1, 0), nullptr);
}

TEST_F(DistortionMesh, FewerThanTwoColumnsOrRowsAreRaisedToTwo) {
    pgeDistortionMesh mesh(1, -5);
    EXPECT_EQ(mesh.GetColumns(), 2);
    EXPECT_EQ(mesh.GetRows(), 2);
    mesh.SetTextureRect(0, 0, 10, 10);  // no division by columns − 1 = 0
    // Two columns leave a single cell, so its width is 10 / (2 - 1) = 10 and vertex (1, 1) is the
    // far corner.
    EXPECT_EQ(mesh.GetVertex(1, 1)->x, 10.0f);
    EXPECT_EQ(mesh.GetVertex(1, 1)->y, 10.0f);
}

TEST_F(DistortionMesh, WithoutTextureTheRectangleIsTheUnit) {
    pgeDistortionMesh mesh(3, 3);
    mesh.SetTextureRect(0, 0, 64, 64);
    // Clear sets colour and depth only; the positions and texture coordinates laid out by
    // SetTextureRect must survive it.
    mesh.Clear(0xFF00FF00, 0.25f);
    const pgeVertex* centre = mesh.GetVertex(1, 1);
    EXPECT_EQ(centre->x, 32.0f);
    EXPECT_EQ(centre->y, 32.0f);
    EXPECT_EQ(centre->col, 0xFF00FF00u);
    EXPECT_EQ(centre->z, 0.25f);
    // Without a texture size to divide by, the rectangle's own size is used: 32 / 64 = 0.5 at the
    // centre and 64 / 64 = 1 at the corner.
    EXPECT_FLOAT_EQ(centre->tx, 0.5f);
    EXPECT_FLOAT_EQ(centre->ty, 0.5f);
    const pgeVertex* corner = mesh.GetVertex(2, 2);
    EXPECT_EQ(corner->x, 64.0f);
    EXPECT_FLOAT_EQ(corner->tx, 1.0f);
    EXPECT_EQ(corner->col, 0xFF00FF00u);

    float x, y, w, h;
    mesh.GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(w, 64.0f);
    EXPECT_EQ(h, 64.0f);

    // An empty rectangle gives finite coordinates.
    mesh.SetTextureRect(5, 5, 0, 0);
    // Zero width would otherwise mean dividing by zero. The expected coordinate is the rectangle's
    // left edge, 5, and every position falls together at 0.
    EXPECT_EQ(mesh.GetVertex(2, 2)->tx, 5.0f);
    EXPECT_EQ(mesh.GetVertex(2, 2)->x, 0.0f);
}

TEST_F(DistortionMeshOnTexture, TextureRectMapsOntoTheSurface) {
    const pgeTexture tex = pge_->Texture_Create(128, 64);
    ASSERT_NE(tex, 0u);
    pgeDistortionMesh mesh(2, 2);
    mesh.SetTexture(tex);
    EXPECT_EQ(mesh.GetTexture(), tex);
    // Coordinates are divided by the texture's size, 128 × 64: 32 / 128 = 0.25 and (32 + 64) / 128
    // = 0.75 across, 16 / 64 = 0.25 and (16 + 32) / 64 = 0.75 down. Positions start at 0, wherever
    // the rectangle lies in the texture.
    mesh.SetTextureRect(32, 16, 64, 32);
    struct Case {
        int row, column;
        float x, y, tx, ty;
    } cases[] = {
        {0, 0, 0, 0, 0.25f, 0.25f},
        {0, 1, 64, 0, 0.75f, 0.25f},
        {1, 0, 0, 32, 0.25f, 0.75f},
        {1, 1, 64, 32, 0.75f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.row << "," << c.column);
        const pgeVertex* v = mesh.GetVertex(c.row, c.column);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->x, c.x);
        EXPECT_EQ(v->y, c.y);
        EXPECT_FLOAT_EQ(v->tx, c.tx);
        EXPECT_FLOAT_EQ(v->ty, c.ty);
    }
}

TEST_F(DistortionMeshOnTexture, VerticesRunRowByRow) {
    const pgeTexture tex = pge_->Texture_Create(256, 256);
    pgeDistortionMesh mesh(5, 3);  // cells of 16 × 32
    mesh.SetTexture(tex);
    mesh.SetBlendMode(BLEND_DEFAULT);
    EXPECT_EQ(mesh.GetBlendMode(), BLEND_DEFAULT);
    mesh.SetTextureRect(0, 0, 64, 64);
    mesh.Clear(0x80FFFFFF, 0.1f);
    // Row 1, column 3: x = 3 × 64 / 4 = 48 and y = 1 × 64 / 2 = 32. The counts of columns and rows
    // differ, so a mix-up of the two would land on another vertex.
    const pgeVertex* v = mesh.GetVertex(1, 3);
    EXPECT_EQ(v->x, 48.0f);
    EXPECT_EQ(v->y, 32.0f);
    EXPECT_FLOAT_EQ(v->tx, 48.0f / 256);
    EXPECT_FLOAT_EQ(v->ty, 32.0f / 256);
    EXPECT_EQ(v->col, 0x80FFFFFFu);
    EXPECT_EQ(mesh.GetVertex(2, 4)->x, 64.0f);
    EXPECT_EQ(mesh.GetVertex(2, 4)->y, 64.0f);
}

TEST_F(DistortionMesh, CopiesAreIndependent) {
    pgeDistortionMesh mesh(3, 3);
    mesh.SetTextureRect(0, 0, 64, 64);
    pgeDistortionMesh copy(mesh);
    // Clearing the copy would also blacken the original if both used one vertex array. The
    // position checked last shows that the copy took over the grid laid out before.
    copy.Clear(0xFF000000, 0.9f);
    EXPECT_EQ(mesh.GetVertex(1, 1)->col, 0xFFFFFFFFu);
    EXPECT_EQ(copy.GetVertex(1, 1)->col, 0xFF000000u);
    EXPECT_EQ(copy.GetVertex(1, 1)->x, 32.0f);
}

} // namespace
