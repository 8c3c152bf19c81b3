// The texture table on its own, over a recording backend: handles, locks and what an
// unlock uploads.
#include "platform/TextureTable.h"
#include "support/RecordingBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives a TextureTable with no graphics device behind it: each test creates textures or targets
// through the table, then checks what the table reports or what the recording backend holds. The
// table announces failures through a callback that appends to errors_, so comparing that list
// shows which calls complained. Uploaded joins the two sides by turning a table handle into the
// backend's with Gpu and reading the stored bytes. The backend is declared before the table and so
// is destroyed after it, which keeps the attached pointer valid for the table's whole life.
class TextureTableTest : public ::testing::Test {
protected:
    TextureTableTest() : table_([this](const std::string& e) { errors_.push_back(e); }) { table_.Attach(&backend_); }

    // The backend's copy of a texture's pixel, as the 32-bit word a lock hands out.
    uint32_t Uploaded(pgeTexture tex, int x, int y) const {
        const auto& t = backend_.textures.at(table_.Gpu(tex));
        // Rows are packed without padding, four bytes to a pixel: in a texture 4 wide, pixel (1,
        // 2) starts at byte (2 * 4 + 1) * 4 = 36.
        const uint8_t* p = &t.bgra[(static_cast<size_t>(y) * t.width + x) * 4];
        // The top byte is made unsigned before the shift, since 128 or more moved up by 24 would
        // reach the sign bit of an int.
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    }

    RecordingBackend backend_;
    std::vector<std::string> errors_;
    TextureTable table_;
};

TEST_F(TextureTableTest, UnlockUploadsTheWrittenRegionOnlyAndReadOnlyLocksNothing) {
    const pgeTexture tex = table_.CreateTexture(4, 3, nullptr);
    ASSERT_NE(tex, 0u);
    uint32_t* region = table_.Lock(tex, false, 1, 1, 2, 2);
    ASSERT_NE(region, nullptr);
    // Rows of a region are a whole texture row apart.
    region[0] = 0xA1;
    region[1] = 0xB2;
    region[4] = 0xC3;
    region[5] = 0xD4;
    table_.Unlock(tex);
    const uint32_t expected[3][4] = {{0, 0, 0, 0}, {0, 0xA1, 0xB2, 0}, {0, 0xC3, 0xD4, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Uploaded(tex, x, y), expected[y][x]) << x << "," << y;

    uint32_t* whole = table_.Lock(tex, true, 0, 0, 0, 0);
    // The region began at (1, 1) of a texture 4 wide, so it lay 1 * 4 + 1 = 5 words after the
    // start.
    ASSERT_EQ(whole, region - 5) << "the same CPU copy";
    whole[0] = 0xEE;
    table_.Unlock(tex);
    EXPECT_EQ(Uploaded(tex, 0, 0), 0u) << "a read-only lock uploads nothing";
    EXPECT_TRUE(errors_.empty());
}

TEST_F(TextureTableTest, LocksAreRefusedForTargetsWhileLockedAndForUnknownHandles) {
    const pgeTexture tex = table_.CreateTexture(8, 8, nullptr);
    const pgeTarget target = table_.CreateTarget(8, 8, false);
    ASSERT_NE(table_.FindTarget(target), nullptr);
    const pgeTexture surface = table_.FindTarget(target)->texture;
    ASSERT_NE(table_.Lock(tex, true, 0, 0, 0, 0), nullptr);
    // One texture already locked, one owned by a target, one number never issued: each refusal
    // adds one message, hence the three expected below.
    for (const pgeTexture refused : {tex, surface, pgeTexture{999}})
        EXPECT_EQ(table_.Lock(refused, true, 0, 0, 0, 0), nullptr) << refused;
    EXPECT_EQ(errors_, std::vector<std::string>(3, "Can't lock texture"));
    table_.Unlock(tex);
    EXPECT_NE(table_.Lock(tex, false, 0, 0, 0, 0), nullptr) << "lockable again after the unlock";
}

// A handle someone still holds after a free must not come to name a newer texture.
TEST_F(TextureTableTest, FreedHandlesAreNeverIssuedAgain) {
    const pgeTexture first = table_.CreateTexture(2, 2, nullptr);
    const pgeTarget target = table_.CreateTarget(2, 2, true);
    const pgeTexture surface = table_.FindTarget(target)->texture;
    table_.FreeTexture(first);
    table_.FreeTarget(target);
    EXPECT_EQ(table_.Width(surface, false), 0) << "the target's texture went with it";
    const pgeTexture second = table_.CreateTexture(2, 2, nullptr);
    const pgeTarget again = table_.CreateTarget(2, 2, true);
    // Old handles are compared with both kinds of new one, so a number freed as a texture may not
    // come back as a target either.
    for (const uint32_t old : {first, target, surface}) {
        EXPECT_NE(second, old);
        EXPECT_NE(again, old);
        EXPECT_NE(table_.FindTarget(again)->texture, old);
    }
    EXPECT_EQ(table_.Width(first, false), 0);
    EXPECT_EQ(table_.Gpu(first), 0u);

    // Handles still held after this must behave like unknown ones.
    table_.Clear();
    EXPECT_TRUE(backend_.textures.empty());
    EXPECT_TRUE(backend_.targets.empty());
    EXPECT_EQ(table_.Width(second, false), 0);
    EXPECT_EQ(table_.FindTarget(again), nullptr);
}

} // namespace
