// Loading textures from image files: conversion to 32 bits, row order, failure messages,
// and the same image reached on disk under any spelling or inside either kind of pack.
#include "PgeTestSupport.h"
#include "TinyPng.h"

#include <FreeImage.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstring>

namespace pgetest {
namespace {

// Saves a 24-bit image of `pixels` (0xRRGGBB, rows top first) in `format`.
bool SaveRgb(const std::string& path, FREE_IMAGE_FORMAT format, int width, int height,
             const std::vector<uint32_t>& pixels, int flags = 0) {
    FIBITMAP* image = FreeImage_Allocate(width, height, 24);
    if (!image)
        return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pixels[static_cast<size_t>(y) * width + x];
            RGBQUAD q{static_cast<BYTE>(c & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
                      static_cast<BYTE>((c >> 16) & 0xFF), 0};
            // The library counts rows from the bottom.
            FreeImage_SetPixelColor(image, x, height - 1 - y, &q);
        }
    const bool saved = FreeImage_Save(format, image, path.c_str(), flags);
    FreeImage_Unload(image);
    return saved;
}

// Runs the built pack builder; its exit code and everything it printed.

class TextureLoadTest : public PgeFixture {
protected:
    void SetUp() override {
        PgeFixture::SetUp();
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        app_ = dir_.Path().string() + "/";
        Initiate();
    }
    void TearDown() override {
        if (pge_)
            pge_->Resource_RemoveAllPacks();
        ResourceFiles::SetAppFolderForTests("");
        PgeFixture::TearDown();
    }

    // The texture's pixels through a read-only lock, rows top first.
    std::vector<uint32_t> Pixels(pgeTexture tex) {
        const int w = pge_->Texture_GetWidth(tex, true), h = pge_->Texture_GetHeight(tex, true);
        const uint32_t* p = pge_->Texture_Lock(tex, true);
        if (!p)
            return {};
        std::vector<uint32_t> pixels(p, p + static_cast<size_t>(w) * h);
        pge_->Texture_Unlock(tex);
        return pixels;
    }

    std::vector<std::string> NewEntries(const std::function<void()>& action) { return log_.NewEntries(action); }

    TempDir dir_;
    LogCapture log_{dir_};
    std::string app_;
};

TEST_F(TextureLoadTest, TwentyFourBitImagesAreConvertedWithRowsTopFirst) {
    fs::create_directories(app_ + "Data");
    const std::vector<uint32_t> rgb = {0x102030, 0x405060, 0x708090,   // top row
                                       0xA0B0C0, 0xD0E0F0, 0x0A0B0C};  // bottom row
    ASSERT_TRUE(SaveRgb(app_ + "Data/rgb.png", FIF_PNG, 3, 2, rgb));

    pgeTexture png = 0;
    const auto pngEntries = NewEntries([&] { png = pge_->Texture_Load("Data\\rgb.png"); });
    ASSERT_NE(png, 0u) << pge_->System_GetErrorMessage();
    EXPECT_EQ(pngEntries,
              std::vector<std::string>{"Info: Non-JPEG file Data\\rgb.png is not 32 BPP. Force converting"});
    EXPECT_EQ(pge_->Texture_GetWidth(png, true), 3);
    EXPECT_EQ(pge_->Texture_GetHeight(png, true), 2);
    std::vector<uint32_t> opaque;
    for (uint32_t c : rgb)
        opaque.push_back(0xFF000000 | c);
    EXPECT_EQ(Pixels(png), opaque);

    // A JPEG is 24-bit by nature: converted without a word.
    const uint32_t colour = 0xC86432;
    ASSERT_TRUE(SaveRgb(app_ + "Data/rgb.jpg", FIF_JPEG, 16, 16, std::vector<uint32_t>(256, colour),
                        JPEG_QUALITYSUPERB));
    pgeTexture jpeg = 0;
    const auto jpegEntries = NewEntries([&] { jpeg = pge_->Texture_Load("Data\\rgb.jpg"); });
    ASSERT_NE(jpeg, 0u) << pge_->System_GetErrorMessage();
    EXPECT_EQ(jpegEntries, std::vector<std::string>{});
    const std::vector<uint32_t> pixels = Pixels(jpeg);
    ASSERT_EQ(pixels.size(), 256u);
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(static_cast<int>((pixels[0] >> shift) & 0xFF), static_cast<int>((colour >> shift) & 0xFF), 3);
    EXPECT_EQ(pixels[0] >> 24, 0xFFu);
    pge_->Texture_Free(png);
    pge_->Texture_Free(jpeg);
}

TEST_F(TextureLoadTest, UnreadableFilesFailWithTheirOwnMessages) {
    pgeTexture tex = 1;
    const auto missing = NewEntries([&] { tex = pge_->Texture_Load("Data\\missing.png"); });
    EXPECT_EQ(tex, 0u);
    EXPECT_EQ(missing, std::vector<std::string>{"Info: Can't load resource: Data\\missing.png"});

    WriteFile(app_ + "Data/garbage.png", "\x01\x02 this is not an image at all \xff\xfe");
    tex = 1;
    const auto garbage = NewEntries([&] { tex = pge_->Texture_Load("Data\\garbage.png"); });
    EXPECT_EQ(tex, 0u);
    const std::string failure = "Can't create texture, HRESULT = -2005529767\nFileName: Data\\garbage.png";
    EXPECT_EQ(garbage, (std::vector<std::string>{"Info: FreeImage can't create bitmap for Data\\garbage.png",
                                                  "Info: " + failure}));
    EXPECT_EQ(pge_->System_GetErrorMessage(), failure);
}

// A 24-bit BMP that is only its 54-byte header, claiming width × height pixels.
std::string BmpHeaderOnly(int32_t width, int32_t height) {
    std::string bmp(54, '\0');
    const auto put = [&bmp](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, 54, 4);   // file size
    put(10, 54, 4);  // pixel data offset
    put(14, 40, 4);  // info header size
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);   // planes
    put(28, 24, 2);  // bits per pixel
    return bmp;
}

TEST_F(TextureLoadTest, PicturesLargerThanTheDeviceTakesAreRefusedFromTheirHeader) {
    // Larger than any texture a device takes; decoding 100000 × 100000 would ask for about 30 GB.
    const struct {
        int32_t width, height;
    } cases[] = {{65536, 1}, {1, 65536}, {100000, 100000}};
    for (const auto& c : cases) {
        const std::string name = "Data/huge" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".bmp";
        WriteFile(app_ + name, BmpHeaderOnly(c.width, c.height));
        pgeTexture tex = 1;
        const auto entries = NewEntries([&] { tex = pge_->Texture_Load(name.c_str()); });
        EXPECT_EQ(tex, 0u) << name;
        // Refused before any decoding: no conversion is reported.
        EXPECT_EQ(entries, std::vector<std::string>{"Info: Can't create texture"}) << name;
        EXPECT_STREQ(pge_->System_GetErrorMessage(), "Can't create texture") << name;
    }
}

TEST_F(TextureLoadTest, HeadersClaimingFarMorePixelsThanTheFileCanHoldAreRefused) {
    // Within what the device takes, but 4000 × 4000 pixels cannot come from 54 bytes.
    const std::string header = BmpHeaderOnly(4000, 4000);
    pgeTexture tex = 1;
    const auto entries =
        NewEntries([&] { tex = pge_->Texture_Load(header.data(), static_cast<uint32_t>(header.size())); });
    EXPECT_EQ(tex, 0u);
    EXPECT_EQ(entries, std::vector<std::string>{"Info: Can't create texture"});

    // A one-colour picture packs as tightly as real ones do, and loads.
    ASSERT_TRUE(SaveRgb(app_ + "flat.png", FIF_PNG, 1024, 1024, std::vector<uint32_t>(1024 * 1024, 0x336699)));
    const std::string png = ReadFile(app_ + "flat.png");
    tex = pge_->Texture_Load(png.data(), static_cast<uint32_t>(png.size()));
    ASSERT_NE(tex, 0u) << png.size() << " bytes";
    EXPECT_EQ(pge_->Texture_GetWidth(tex, true), 1024);
    EXPECT_EQ(Pixels(tex)[1024 * 1024 - 1], 0xFF336699u);
    pge_->Texture_Free(tex);
}

// A TGA whose ID field reaches far past the end of its 20 bytes: never handed to the decoder.
TEST_F(TextureLoadTest, ATgaCutShortIsNoImage) {
    const uint8_t cut[] = {0xc0, 0x00, 0x0a, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0xff,
                           0x0e, 0x58, 0x20, 0x08, 0x08, 0x00, 0x20, 0x08, 0x00, 0x04};
    pgeTexture tex = 1;
    const auto entries = NewEntries(
        [&] { tex = pge_->Texture_Load(reinterpret_cast<const char*>(cut), static_cast<uint32_t>(sizeof cut)); });
    EXPECT_EQ(tex, 0u);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rfind("Info: Can't create texture, HRESULT = ", 0), 0u) << entries[0];

    // The same picture whole loads.
    const uint8_t whole[] = {0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                             0x01, 0x00, 0x01, 0x00, 0x20, 0x08, 0x33, 0x66, 0x99, 0xff};
    tex = pge_->Texture_Load(reinterpret_cast<const char*>(whole), static_cast<uint32_t>(sizeof whole));
    ASSERT_NE(tex, 0u);
    EXPECT_EQ(Pixels(tex)[0], 0xFF996633u);
    pge_->Texture_Free(tex);
}

// The window icon is read from Resources/<icon>.png through the same checks as textures: a
// picture that cannot be the icon costs only the icon, with one warning naming the file,
// whether it is set before the window opens (as the start-up does) or after.
class WindowIconTest : public PgeFixture {
protected:
    void SetUp() override {
        PgeFixture::SetUp();
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        fs::create_directories(dir_ / "Resources");
    }
    void TearDown() override {
        ResourceFiles::SetAppFolderForTests("");
        PgeFixture::TearDown();
    }

    std::string IconFile(const std::string& icon) const { return dir_ / ("Resources/" + icon + ".png"); }
    static std::vector<std::string> Warnings(const std::vector<std::string>& entries) {
        std::vector<std::string> warnings;
        for (const std::string& e : entries)
            if (e.rfind("Warning: ", 0) == 0)
                warnings.push_back(e);
        return warnings;
    }

    TempDir dir_;
    LogCapture log_{dir_};
};

// Its ID field reaches past the end: handed the file, the image library read before its
// buffer and asked for 2^64 bytes.
const uint8_t kCutTga[] = {0xc0, 0x00, 0x0a, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0xff,
                           0x0e, 0x58, 0x20, 0x08, 0x08, 0x00, 0x20, 0x08, 0x00, 0x04};

TEST_F(WindowIconTest, ADamagedIconAtStartUpCostsOnlyTheIcon) {
    WriteFile(IconFile("101"), std::string(reinterpret_cast<const char*>(kCutTga), sizeof kCutTga));
    const auto entries = log_.NewEntries([&] {
        pge_->System_SetStateString(PGE_ICON, "101");
        Initiate();
    });
    EXPECT_TRUE(impl_->GetWindow().IsOpen());
    const auto warnings = Warnings(entries);
    ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(entries);
    EXPECT_NE(warnings[0].find(IconFile("101")), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("damaged"), std::string::npos) << warnings[0];

    // A good picture is taken without a word.
    WriteFile(IconFile("102"), std::string(reinterpret_cast<const char*>(kTinyPng), sizeof kTinyPng));
    EXPECT_TRUE(log_.NewEntries([&] { pge_->System_SetStateString(PGE_ICON, "102"); }).empty());
}

TEST_F(WindowIconTest, EachReasonAnIconIsRefusedIsNamedWithItsFile) {
    Initiate();
    const struct {
        const char* icon;
        std::string bytes;  // empty: no file
        const char* why;
    } cases[] = {
        {"1", std::string(reinterpret_cast<const char*>(kCutTga), sizeof kCutTga), "damaged"},
        {"2", "plain text, no picture", "damaged"},
        {"3", BmpHeaderOnly(100000, 100000), "too large"},
        {"4", BmpHeaderOnly(4096, 4), "too large"},
        {"5", "", "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        if (!c.bytes.empty())
            WriteFile(IconFile(c.icon), c.bytes);
        const auto entries = log_.NewEntries([&] { pge_->System_SetStateString(PGE_ICON, c.icon); });
        ASSERT_EQ(entries.size(), 1u) << testing::PrintToString(entries);
        EXPECT_EQ(entries[0].rfind("Warning: ", 0), 0u) << entries[0];
        EXPECT_NE(entries[0].find(IconFile(c.icon)), std::string::npos) << entries[0];
        EXPECT_NE(entries[0].find(c.why), std::string::npos) << entries[0];
        EXPECT_STREQ(pge_->System_GetStateString(PGE_ICON), c.icon);
    }
}

TEST_F(TextureLoadTest, SameImageFromDiskUnderAnySpellingAndFromEitherKindOfPack) {
    const auto& png = kTinyPng;
    const std::string bytes(reinterpret_cast<const char*>(png), sizeof png);
    std::vector<uint32_t> expected;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            expected.push_back(0xFF000080 | (60 * x) << 16 | (60 * y) << 8);

    const auto loads = [&](const std::string& name) {
        SCOPED_TRACE(name);
        const pgeTexture tex = pge_->Texture_Load(name.c_str());
        ASSERT_NE(tex, 0u) << pge_->System_GetErrorMessage();
        EXPECT_EQ(Pixels(tex), expected);
        pge_->Texture_Free(tex);
    };

    WriteFile(app_ + "Data/Textures/Tiny.png", bytes);
    loads(app_ + "Data/Textures/Tiny.png");
    loads("data\\TEXTURES\\tiny.PNG");
    loads("DATA/textures\\Tiny.png");
    fs::remove(app_ + "Data/Textures/Tiny.png");
    EXPECT_EQ(pge_->Texture_Load("Data\\Textures\\Tiny.png"), 0u);

    const std::string password = "Pixel-Pack:19";
    WriteFile(dir_ / "archives.cfg", "[ARCHIVES]\nDataPackPassword=" + password + "\n");
    const fs::path source = dir_.Path() / "src" / "Data";
    WriteFile(source / "Textures" / "Tiny.png", bytes);
    const auto [code, output] = RunPackBuilder(dir_, {source.string(), dir_ / "data.pak", dir_ / "archives.cfg"});
    ASSERT_EQ(code, 0) << output;
    ASSERT_TRUE(pge_->Resource_AttachPack("data.pak", password.c_str()));
    loads("Data\\Textures\\Tiny.png");
    loads("data/textures/TINY.png");
    pge_->Resource_RemovePack("data.pak");

    const std::string infozip = std::string(PELORIN_TEST_FIXTURES) + "/infozip.pak";
    ASSERT_TRUE(pge_->Resource_AttachPack(infozip.c_str(), "fixture-Pass 42"));
    loads("Data\\Textures\\Tiny.png");
    loads("DATA\\TEXTURES\\tiny.png");
}

} // namespace
} // namespace pgetest
