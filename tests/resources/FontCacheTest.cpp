// The font cache: one font per name exactly as given, kept for the whole run, loaded only
// from loose files.
#include "platform/PgeTestSupport.h"

#include "host/zip/ZipWriter.h"
#include "platform/BmpFile.h"
#include "platform/ResourceFiles.h"
#include "platform/pgeFont.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

namespace pgetest {
namespace {

using PelorinEngine::CResourceManager;

const char* const kFont =
    "common lineHeight=16 pages=1\npage id=0 file=\"page.bmp\"\nchar id=97 width=8 height=10 xadvance=9\n";

class FontCacheTest : public RecordingFixture {
protected:
    void SetUp() override {
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        fs::create_directories(dir_.Path() / "Fonts");
        ASSERT_TRUE(WriteBmp24(dir_ / "Fonts/page.bmp", 4, 4, std::vector<uint8_t>(48, 0xFF)));
        WriteFile(dir_ / "Fonts/Test.fnt", kFont);
        RecordingFixture::SetUp();
    }
    void TearDown() override {
        // The cached fonts hold the platform; the other suites of this process need it gone.
        cache_.ForgetFontsForTests();
        RecordingFixture::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    CResourceManager& cache_ = CResourceManager::GetInstance();
    TempDir dir_;
};

TEST_F(FontCacheTest, AFontIsLoadedOncePerNameAndNeverFreed) {
    const std::string name = dir_ / "Fonts/Test.fnt";
    const size_t before = backend_->textures.size();
    pgeFont* font = nullptr;
    {
        CResourceManager::FontPointer handle = cache_.GetFont(name);
        ASSERT_TRUE(handle.IsValid());
        font = handle.Get();
        ASSERT_NE(font, nullptr);
        EXPECT_NE(font->GetGlyph('a'), nullptr);
        EXPECT_EQ(cache_.GetFont(name).Get(), font);
    }
    // Every handle is gone; the font and its page stay.
    EXPECT_EQ(cache_.GetFont(name).Get(), font);
    EXPECT_EQ(backend_->textures.size(), before + 1);
    EXPECT_NE(font->GetGlyph('a'), nullptr);
}

TEST_F(FontCacheTest, EverySpellingOfANameIsAFontOfItsOwn) {
    const std::string plain = dir_ / "Fonts/Test.fnt";
    std::string other = dir_ / "fonts\\TEST.fnt";
    pgeFont* first = cache_.GetFont(plain).Get();
    pgeFont* second = cache_.GetFont(other).Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(second->GetGlyph('a'), nullptr);
}

TEST_F(FontCacheTest, FontsOnlyInAPackOrNowhereGiveAnEmptyHandle) {
    {
        host::ZipWriter writer(dir_ / "data.pak");
        const std::string pge = "[PGEFONT]\nBitmap = page.bmp\nChar = 61, 0, 0, 4, 4, 0, 0\n";
        ASSERT_TRUE(writer.Add("Fonts/Packed.fnt", pge.data(), pge.size(), "pw"));
        ASSERT_TRUE(writer.Commit());
    }
    ASSERT_TRUE(pge_->Resource_AttachPack("data.pak", "pw"));
    // The font itself would read it from the pack; the cache does not look there.
    EXPECT_NE(pgeFont("Fonts/Packed.fnt").GetGlyph('a'), nullptr);
    CResourceManager::FontPointer packed = cache_.GetFont("Fonts/Packed.fnt");
    EXPECT_FALSE(packed.IsValid());
    EXPECT_EQ(packed.Get(), nullptr);
    pge_->Resource_RemoveAllPacks();

    // A missing file is not remembered: once it exists it loads.
    const std::string later = dir_ / "Fonts/Later.fnt";
    EXPECT_FALSE(cache_.GetFont(later).IsValid());
    WriteFile(later, kFont);
    EXPECT_NE(cache_.GetFont(later).Get(), nullptr);
}

} // namespace
} // namespace pgetest
