// The engine's animation on the texture cache: sizes and hot spots of the factories, the
// colour text helpers, scrolling a rectangle around its image, and how long the cached
// texture lives.
#include "platform/PgeTestSupport.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "platform/BmpFile.h"
#include "platform/ResourceFiles.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using PelorinEngine::CAnimation;
using PelorinEngine::CResourceManager;

// Writes small bitmaps to a temporary folder, builds animations on them and reads back rectangles,
// hot spots, colours and quads. Textures come by file name through the factory, or straight from
// the resource manager when a test needs its own frame layout. The application folder and the
// resource manager are shared beyond one fixture object, so the folder is set before the base
// set-up and put back after the base teardown. The lifetime test compares the backend's texture
// count with a starting figure for the same reason.
class AnimationTest : public pgetest::RecordingFixture {
protected:
    void SetUp() override {
        // The folder and its images have to be in place before the base set-up, so that whatever
        // it starts already finds them. TearDown undoes the two in the opposite order.
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        WriteImage("Wide.bmp", 300, 200);
        WriteImage("Strip.bmp", 256, 64);
        WriteImage("Tile.bmp", 64, 32);
        RecordingFixture::SetUp();
    }
    void TearDown() override {
        RecordingFixture::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    // A failed ASSERT in here leaves this helper only, not the calling test. The buffer takes
    // three bytes a pixel, so Tile.bmp needs 64 * 32 * 3 = 6144; widening w first keeps the
    // product out of int arithmetic.
    void WriteImage(const std::string& name, int w, int h) {
        ASSERT_TRUE(WriteBmp24(dir_ / name, w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3, 0x7F)));
    }
    size_t Loaded() const { return backend_->textures.size(); }

    // Compares exactly, without a tolerance, so callers must pass values that a float holds
    // exactly or that round the same way.
    static void ExpectRect(const pgeSprite& sprite, float x, float y, float w, float h) {
        float rx, ry, rw, rh;
        sprite.GetTextureRect(&rx, &ry, &rw, &rh);
        EXPECT_EQ(rx, x);
        EXPECT_EQ(ry, y);
        EXPECT_EQ(rw, w);
        EXPECT_EQ(rh, h);
    }

    pgetest::TempDir dir_;
};

TEST_F(AnimationTest, ByTextureNameShowsTheWholeImageAsOneFrameAroundItsCentre) {
    const auto animation = PelorinEngine::CreateAnimationByTextureName("Wide.bmp");
    ASSERT_NE(animation, nullptr);
    EXPECT_NE(animation->GetTexture(), 0u);
    EXPECT_EQ(animation->GetTexture(), animation->GetTextureHandle().Get());
    EXPECT_EQ(animation->GetFrames(), 1);
    ExpectRect(*animation, 0, 0, 300, 200);
    // The hot spot is half the image: 300 / 2 and 200 / 2.
    EXPECT_EQ(animation->GetHotX(), 150.0f);
    EXPECT_EQ(animation->GetHotY(), 100.0f);
    EXPECT_EQ(animation->GetOrigWidth(), 300);
}

TEST_F(AnimationTest, AMissingTextureGivesAnEmptyAnimationOnNoTexture) {
    const auto animation = PelorinEngine::CreateAnimationByTextureName("Nowhere.bmp");
    // A failed load still yields an object, so callers tell it by texture 0 and the empty
    // rectangle, not by a null pointer.
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetTexture(), 0u);
    EXPECT_EQ(animation->GetFrames(), 1);
    ExpectRect(*animation, 0, 0, 0, 0);
    EXPECT_EQ(animation->GetHotX(), 0.0f);
}

TEST_F(AnimationTest, CloneCopiesOnlyTheTexture) {
    const CResourceManager::TexturePointer strip = CResourceManager::GetInstance().GetTexture("Strip.bmp", false);
    // Four frames of 64 pixels fill the 256-pixel strip. The setters below move further properties
    // off the values expected of the clone, so one copied by mistake would show.
    CAnimation source(strip, 4, 10.0f, 0, 0, 64, 64);
    source.SetFrame(2);
    source.SetMode(pgeAnimation::REVERSE | pgeAnimation::LOOP);
    source.SetColor(0x80112233);
    source.SetHotSpot(5, 6);
    source.Play();

    const auto clone = PelorinEngine::CloneAnimation(source);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetTexture(), strip.Get());
    EXPECT_EQ(clone->GetFrames(), 1);
    EXPECT_EQ(clone->GetFrame(), 0);
    // The clone covers the full strip again instead of one 64-pixel frame, and its hot spot is the
    // middle of that: 256 / 2 and 64 / 2, not the source's 5 and 6.
    ExpectRect(*clone, 0, 0, 256, 64);
    EXPECT_EQ(clone->GetHotX(), 128.0f);
    EXPECT_EQ(clone->GetHotY(), 32.0f);
    EXPECT_EQ(clone->GetMode(), pgeAnimation::FORWARD | pgeAnimation::LOOP);
    EXPECT_EQ(clone->GetColor(0), 0xFFFFFFFFu);
    EXPECT_FALSE(clone->IsPlaying());
}

TEST_F(AnimationTest, ColourText) {
    const CResourceManager::TexturePointer tile = CResourceManager::GetInstance().GetTexture("Tile.bmp", false);
    CAnimation animation(tile, 1, 0.0f, 0, 0, 8, 8);

    // The text has eight upper-case digits, padded with zeros: 0xFF0 becomes 0x00000FF0, and a
    // colour of 0 keeps all its digits.
    const struct {
        uint32_t colour;
        const char* text;
    } shown[] = {{0x80FF0000, "0x80FF0000"}, {0x00000FF0, "0x00000FF0"}, {0, "0x00000000"}, {0xFFFFFFFF, "0xFFFFFFFF"}};
    for (const auto& c : shown) {
        SCOPED_TRACE(c.text);
        animation.SetColor(c.colour);
        animation.SetColor(0x12345678, 1);  // only the first vertex is read
        EXPECT_EQ(PelorinEngine::GetSpriteColorStr(animation), c.text);
    }

    // The prefix picks the base: "255" is decimal and gives 0xFF, while "0x10" gives 16. Short
    // values get no alpha added, so "0xff" leaves the top byte at 0.
    const struct {
        const char* text;
        uint32_t colour;
    } parsed[] = {{"0x8000FF00", 0x8000FF00}, {"255", 0x000000FF}, {"0xff", 0x000000FF}, {"0x10", 16}};
    for (const auto& c : parsed) {
        SCOPED_TRACE(c.text);
        // A colour that none of the cases expects, so a vertex left unwritten by the parser fails
        // the loop below.
        animation.SetColor(0x01020304);
        PelorinEngine::SetSpriteColor(animation, c.text);
        for (int vertex = 0; vertex < 4; ++vertex)
            EXPECT_EQ(animation.GetColor(vertex), c.colour) << vertex;
    }
}

// Single-precision results: a step just below 0 wraps to 64 itself, as 64 − 2⁻²⁰ rounds to
// 64 in a float.
TEST_F(AnimationTest, ChangeTextureRectWrapsAroundTheImage) {
    const CResourceManager::TexturePointer tile = CResourceManager::GetInstance().GetTexture("Tile.bmp", false);
    // The image is 64 by 32, and each axis wraps by its own size: 5 - 10 = -5 becomes 59, and 4 -
    // 6 = -2 becomes 30. Steps longer than the image wrap more than once: 10 - 138 = -128 is two
    // widths back, giving 0.
    const struct {
        float x, y, dx, dy, toX, toY;
    } cases[] = {
        {5, 0, -10, 0, 59, 0},  {0, 0, 70, 0, 6, 0},       {0, 4, 0, -6, 0, 30},        {0, 0, 0, 64.5f, 0, 0.5f},
        {63, 31, 1, 1, 0, 0},   {10, 10, -138, 0, 0, 10},  {0, 0, 0.25f, 0, 0.25f, 0},  {0, 10, -0x1p-20f, 0, 64, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " by " << c.dx << "," << c.dy);
        // Only the corner wraps. The size stays 16 by 8 even where the rectangle then reaches over
        // the edge, as from x = 59 to 75.
        CAnimation animation(tile, 1, 0.0f, c.x, c.y, 16, 8);
        PelorinEngine::ChangeTextureRect(animation, c.dx, c.dy);
        ExpectRect(animation, c.toX, c.toY, 16, 8);
    }
}

TEST_F(AnimationTest, ChangeTextureRectDoesNotReapplyTheFrame) {
    const CResourceManager::TexturePointer tile = CResourceManager::GetInstance().GetTexture("Tile.bmp", false);
    CAnimation animation(tile, 4, 0.0f, 0, 0, 16, 16);
    animation.SetFrame(2);
    // Quad coordinates are fractions of the texture, so multiplying by its width gives pixels.
    // Frame 2 of 16-pixel frames starts at 32.
    EXPECT_EQ(animation.GetQuad().v[0].tx * animation.GetTexWidth(), 32.0f);
    PelorinEngine::ChangeTextureRect(animation, 4, 0);
    EXPECT_EQ(animation.GetQuad().v[0].tx * animation.GetTexWidth(), 4.0f) << "the rectangle alone, no frame offset";
    EXPECT_EQ(animation.GetFrame(), 2);
}

TEST_F(AnimationTest, WithoutATextureTheRectangleMovesUnwrapped) {
    CAnimation animation(CResourceManager::TexturePointer(), 1, 0.0f, 5, 5, 16, 16);
    // With no image there is no size to wrap by, so the sums stand as they are: 5 - 10 = -5 and 5
    // + 100 = 105.
    PelorinEngine::ChangeTextureRect(animation, -10, 100);
    ExpectRect(animation, -5, 105, 16, 16);
}

TEST_F(AnimationTest, AnimationsOfOneNameShareOneCachedTextureUntilTheLastGoes) {
    const size_t before = Loaded();
    auto first = PelorinEngine::CreateAnimationByTextureName("Strip.bmp");
    // The other spelling must find the same cache entry, as names match without regard to case.
    auto second = PelorinEngine::CreateAnimationByTextureName("strip.BMP");
    // Kept as a plain handle, which holds no reference, so the width can still be asked for after
    // the last owner has gone.
    const pgeTexture texture = first->GetTexture();
    EXPECT_EQ(second->GetTexture(), texture);
    EXPECT_EQ(Loaded(), before + 1);

    first.reset();
    EXPECT_TRUE(CResourceManager::GetInstance().IsTextureCached("Strip.bmp"));
    EXPECT_GT(pge_->Texture_GetWidth(texture, false), 0);

    // A clone holds the texture as well.
    auto clone = PelorinEngine::CloneAnimation(*second);
    second.reset();
    EXPECT_TRUE(CResourceManager::GetInstance().IsTextureCached("Strip.bmp"));
    // The clone is the last owner here; dropping it must empty the cache entry and free the
    // texture in the backend too.
    clone.reset();
    EXPECT_FALSE(CResourceManager::GetInstance().IsTextureCached("Strip.bmp"));
    EXPECT_EQ(pge_->Texture_GetWidth(texture, false), 0) << "freed";
    EXPECT_EQ(Loaded(), before);

    const auto third = PelorinEngine::CreateAnimationByTextureName("Strip.bmp");
    EXPECT_NE(third->GetTexture(), 0u);
    EXPECT_EQ(Loaded(), before + 1) << "loaded again";
}

} // namespace
