// The texture cache: one texture per name whatever its spelling, freed with its last
// handle unless kept, failures cached, handles from a platform that has gone, alpha masks,
// and handles taken and dropped from many threads.
#include "platform/PgeTestSupport.h"

#include "platform/BmpFile.h"
#include "platform/ResourceFiles.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace pgetest {
namespace {

using PelorinEngine::CResourceManager;
using Handle = CResourceManager::TexturePointer;

// Each test gets its own temporary folder with two 4x4 images and a platform started by the base
// fixture. The cache is one object for the whole process, so it outlives each test and its
// platform. The tests therefore compare texture counts with a number taken earlier, not with fixed
// totals.
class TextureCacheTest : public RecordingFixture {
protected:
    // The application folder and the images are in place before the base set-up starts the
    // platform, so relative names such as "Gfx/Ball.bmp" resolve to this test's folder.
    void SetUp() override {
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        fs::create_directories(dir_.Path() / "Gfx");
        WriteImage("Gfx/Ball.bmp", 0x0000FF);
        WriteImage("Gfx/Wall.bmp", 0x00FF00);
        RecordingFixture::SetUp();
    }
    // The platform goes first, while the application folder still points at the test's files. The
    // temporary folder itself is a member and lives until the fixture object is destroyed.
    void TearDown() override {
        RecordingFixture::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    // Takes the colour as 0xRRGGBB and writes its low byte first, the blue, green, red order of a
    // 24-bit BMP: 0x0000FF becomes FF 00 00, pure blue. Sixteen pixels of three bytes make 48
    // bytes. A failed ASSERT_TRUE leaves only this helper, not the test that called it.
    void WriteImage(const std::string& name, uint32_t rgb) {
        std::vector<uint8_t> bgr;
        for (int i = 0; i < 16; ++i)
            bgr.insert(bgr.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)});
        ASSERT_TRUE(WriteBmp24(dir_ / name, 4, 4, bgr));
    }
    // A texture counts as alive while the platform reports a width for it. The number alone is the
    // identity, so a freed number that is handed out again looks alive.
    bool Alive(pgeTexture texture) const { return texture != 0 && pge_->Texture_GetWidth(texture, false) > 0; }
    size_t Loaded() const { return backend_->textures.size(); }

    CResourceManager& cache_ = CResourceManager::GetInstance();
    TempDir dir_;
};

TEST_F(TextureCacheTest, EverySpellingOfANameSharesOneTexture) {
    const size_t before = Loaded();
    // The five spellings differ only in case and in the direction of the slash. Each handle must
    // give the first one's texture number, and the count may rise by one, not five.
    std::vector<Handle> handles;
    for (const char* name : {"Gfx/Ball.bmp", "gfx\\ball.bmp", "GFX/BALL.BMP", "gfx/Ball.BMP", "Gfx\\BALL.bmp"}) {
        SCOPED_TRACE(name);
        handles.push_back(cache_.GetTexture(name, false));
        EXPECT_TRUE(handles.back().IsValid());
        EXPECT_EQ(handles.back().Get(), handles.front().Get());
    }
    EXPECT_TRUE(Alive(handles.front().Get()));
    EXPECT_EQ(Loaded(), before + 1);
    const pgeTexture texture = handles.front().Get();
    // Drops all five references together; the entry must go with the texture, or a later request
    // would get a dead number.
    handles.clear();
    EXPECT_FALSE(Alive(texture));
    EXPECT_FALSE(cache_.IsTextureCached("gfx/ball.bmp"));
    EXPECT_EQ(Loaded(), before);
}

TEST_F(TextureCacheTest, TheLastHandleFreesTheTextureAndALaterRequestLoadsAgain) {
    Handle first = cache_.GetTexture("Gfx/Ball.bmp", false);
    Handle second = cache_.GetTexture("Gfx/Ball.bmp", false);
    const pgeTexture texture = first.Get();
    // Taken while the texture is loaded, so freeing it must give one less and loading it again
    // must give this same count.
    const size_t loaded = Loaded();

    first.Release();
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(first.Get(), 0u);
    EXPECT_TRUE(Alive(texture));
    EXPECT_TRUE(cache_.IsTextureCached("Gfx/Ball.bmp"));

    second.Release();
    EXPECT_FALSE(Alive(texture));
    EXPECT_FALSE(cache_.IsTextureCached("Gfx/Ball.bmp"));
    EXPECT_EQ(Loaded(), loaded - 1);
    second.Release();  // a second release of an empty handle does nothing
    EXPECT_EQ(Loaded(), loaded - 1);

    Handle again = cache_.GetTexture("gfx/ball.bmp", false);
    EXPECT_TRUE(Alive(again.Get()));
    EXPECT_EQ(Loaded(), loaded);
}

TEST_F(TextureCacheTest, KeepHoldsTheTextureOnlyWhenItLoadsIt) {
    pgeTexture kept = 0;
    {
        // With keep set on the request that loads the texture, the cache holds a reference of its
        // own. The handle ends with this block and only that reference is left.
        Handle handle = cache_.GetTexture("Gfx/Ball.bmp", true);
        kept = handle.Get();
    }
    const size_t loaded = Loaded();
    EXPECT_TRUE(Alive(kept));
    EXPECT_TRUE(cache_.IsTextureCached("Gfx/Ball.bmp"));
    EXPECT_EQ(cache_.GetTexture("GFX\\BALL.BMP", false).Get(), kept);
    EXPECT_TRUE(Alive(kept));
    EXPECT_EQ(Loaded(), loaded);

    // Already cached without keep: a later keep adds no lasting reference.
    pgeTexture wall = 0;
    {
        // The plain request loads the wall, so the second one finds it cached and its keep has no
        // effect. When both handles end, the wall must be freed.
        Handle plain = cache_.GetTexture("Gfx/Wall.bmp", false);
        Handle keep = cache_.GetTexture("Gfx/Wall.bmp", true);
        wall = keep.Get();
        EXPECT_EQ(plain.Get(), wall);
    }
    EXPECT_FALSE(Alive(wall));
    EXPECT_FALSE(cache_.IsTextureCached("Gfx/Wall.bmp"));
}

TEST_F(TextureCacheTest, AMissingTextureIsCachedAsZeroWhileHandlesLast) {
    Handle missing = cache_.GetTexture("Gfx/Later.bmp", false);
    // A failed load still gives a valid handle: it holds an entry whose texture is 0. Callers must
    // therefore test Get(), not IsValid(), to learn whether there is an image.
    EXPECT_TRUE(missing.IsValid());
    EXPECT_EQ(missing.Get(), 0u);

    // The file now exists, but the entry held by the first handle still answers with 0. Releasing
    // that handle drops the entry, and the next request reads the file.
    WriteImage("Gfx/Later.bmp", 0xFF0000);
    EXPECT_EQ(cache_.GetTexture("Gfx/Later.bmp", false).Get(), 0u) << "the failure is cached";
    missing.Release();

    Handle found = cache_.GetTexture("Gfx/Later.bmp", false);
    EXPECT_TRUE(Alive(found.Get()));
}

TEST_F(TextureCacheTest, CopiesAndMovesCountEveryHolder) {
    Handle a = cache_.GetTexture("Gfx/Ball.bmp", false);
    const pgeTexture ball = a.Get();
    Handle wallHandle = cache_.GetTexture("Gfx/Wall.bmp", false);
    const pgeTexture wall = wallHandle.Get();

    // The copy makes two holders of the ball; the move hands one of them on and leaves its source
    // empty, so the count stays at two.
    Handle b(a);
    Handle c(std::move(b));
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(b.Get(), 0u);
    Handle d;
    EXPECT_FALSE(d.IsValid());
    d = c;
    Handle& self = d;
    // Assigning a handle to itself must leave its reference in place. The ball now has three
    // holders: a, c and d.
    d = self;
    EXPECT_EQ(d.Get(), ball);

    wallHandle = a;  // drops the only reference on the wall
    EXPECT_FALSE(Alive(wall));
    EXPECT_EQ(wallHandle.Get(), ball);

    Handle e = cache_.GetTexture("Gfx/Wall.bmp", false);
    const pgeTexture wallAgain = e.Get();
    e = std::move(c);  // the moved-in reference replaces the wall's
    EXPECT_FALSE(Alive(wallAgain));
    EXPECT_FALSE(c.IsValid());

    // The holders are now a, d, wallHandle and e. Three are released in turn, with the ball
    // checked before each, so e alone keeps it until it is overwritten with an empty handle.
    for (Handle* h : {&a, &d, &wallHandle}) {
        EXPECT_TRUE(Alive(ball));
        h->Release();
    }
    EXPECT_TRUE(Alive(ball));
    e = Handle();
    EXPECT_FALSE(Alive(ball));
    EXPECT_FALSE(cache_.IsTextureCached("Gfx/Ball.bmp"));
}

TEST_F(TextureCacheTest, HandlesOfAPlatformThatHasGoneTouchNothingOfTheNextOne) {
    // Held in an optional so that the handle can be destroyed at a chosen moment, after the next
    // platform has started.
    std::optional<Handle> old = cache_.GetTexture("Gfx/Ball.bmp", false);
    ASSERT_NE(cache_.GetTexture("Gfx/Wall.bmp", true).Get(), 0u);
    const pgeTexture oldBall = old->Get();

    RecordingFixture::TearDown();  // the platform goes while the cache still holds both
    RecordingFixture::SetUp();

    // The next instance numbers its textures afresh, so the old numbers come back.
    const pgeTexture fresh = pge_->Texture_Create(4, 4);
    ASSERT_TRUE(Alive(fresh));
    EXPECT_EQ(fresh, oldBall) << "the case below would prove nothing";
    // The old handle carries the same number as the fresh texture. Freeing by number alone would
    // destroy a texture that belongs to the new platform.
    old.reset();
    EXPECT_TRUE(Alive(fresh)) << "old handle " << oldBall << " freed texture " << fresh;

    // The cache's own reference from keep ends with its platform too, so the wall has to be loaded
    // again.
    EXPECT_FALSE(cache_.IsTextureCached("Gfx/Wall.bmp"));
    Handle kept = cache_.GetTexture("Gfx/Wall.bmp", false);
    EXPECT_TRUE(Alive(kept.Get()));
    EXPECT_NE(kept.Get(), fresh);
    kept.Release();
    EXPECT_FALSE(Alive(kept.Get()));
    EXPECT_TRUE(Alive(fresh));

    // Without any platform nothing loads, and nothing breaks.
    RecordingFixture::TearDown();
    EXPECT_EQ(cache_.GetTexture("Gfx/Ball.bmp", false).Get(), 0u);
    // A platform must be running when the body ends, since the fixture's TearDown still follows.
    RecordingFixture::SetUp();
    EXPECT_TRUE(Alive(cache_.GetTexture("Gfx/Ball.bmp", false).Get()));
}

TEST_F(TextureCacheTest, ThreadsTakingAndDroppingHandlesKeepTheCountsRight) {
    const size_t before = Loaded();
    // This handle keeps the ball loaded throughout, so its number cannot change. The wall has no
    // such holder and may be freed and loaded again while the threads run.
    Handle held = cache_.GetTexture("Gfx/Ball.bmp", false);
    const pgeTexture ball = held.Get();
    std::atomic<int> wrongBall{0}, emptyWall{0};

    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3000; ++i) {
                Handle b = cache_.GetTexture(t % 2 ? "gfx\\BALL.bmp" : "Gfx/Ball.bmp", false);
                Handle w = cache_.GetTexture((i + t) % 2 ? "GFX/wall.BMP" : "Gfx/Wall.bmp", false);
                Handle copy(w);
                // Here b trades its ball for the wall, then copy trades its wall for the ball. The
                // wall is still held by w and b, so b must not read 0.
                b = copy;
                copy = cache_.GetTexture("Gfx/Ball.bmp", false);
                if (copy.Get() != ball)
                    ++wrongBall;
                if (b.Get() == 0)
                    ++emptyWall;
            }
        });
    // The counters and the texture count are read only after every thread has ended and dropped
    // its handles.
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(wrongBall.load(), 0);
    EXPECT_EQ(emptyWall.load(), 0);
    EXPECT_FALSE(cache_.IsTextureCached("Gfx/Wall.bmp"));
    EXPECT_EQ(Loaded(), before + 1);
    held.Release();
    EXPECT_EQ(Loaded(), before);
}

// Each case: texture pixel colour and alpha, the mask's size and red channel.
struct MaskCase {
    const char* name;
    int maskWidth, maskHeight;
    // Laid out as 0xAARRGGBB. Only the red byte matters; the other bytes differ from it so that
    // reading the wrong channel shows.
    uint32_t maskPixel;
};

TEST_F(TextureCacheTest, AlphaMaskSetsAlphaFromTheMaskRedAndKeepsColours) {
    // The mask 0x12803456 must give alpha 0x80, not 0x12. The 2 by 3 mask changes six of the
    // sixteen pixels to 0x40 and leaves ten at 0x7F.
    const MaskCase cases[] = {
        {"red 0 makes all transparent", 4, 4, 0xFF00FFFF},
        {"red becomes alpha", 4, 4, 0x12803456},
        {"a smaller mask only covers its own area", 2, 3, 0xFF400000},
        {"a larger mask is clipped", 8, 8, 0x00C00000},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        const pgeTexture texture = pge_->Texture_Create(4, 4);
        const pgeTexture mask = pge_->Texture_Create(c.maskWidth, c.maskHeight);
        // Rows of locked pixels are indexed by these widths, so they are the sizes the platform
        // reports, not the ones asked for.
        const int w = pge_->Texture_GetWidth(texture, false), h = pge_->Texture_GetHeight(texture, false);
        const int mw = pge_->Texture_GetWidth(mask, false), mh = pge_->Texture_GetHeight(mask, false);
        uint32_t* pixels = pge_->Texture_Lock(texture, false);
        ASSERT_NE(pixels, nullptr);
        // Gives each pixel its own colour, so a shifted row or column shows: pixel 5 is 0x050A0F.
        // The largest, 0x0F1E2D, stays clear of the alpha byte.
        for (int i = 0; i < w * h; ++i)
            pixels[i] = 0x7F000000u | static_cast<uint32_t>(i * 0x010203);
        pge_->Texture_Unlock(texture);
        uint32_t* maskPixels = pge_->Texture_Lock(mask, false);
        ASSERT_NE(maskPixels, nullptr);
        std::fill(maskPixels, maskPixels + mw * mh, c.maskPixel);
        pge_->Texture_Unlock(mask);

        ASSERT_TRUE(cache_.ApplyAlphaMask(texture, mask));

        const uint32_t* result = pge_->Texture_Lock(texture, true);
        ASSERT_NE(result, nullptr) << "left locked";
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t p = result[y * w + x];
                // With the 2 by 3 mask, pixel (1,2) expects 0x40, while (2,0) lies outside and
                // keeps 0x7F.
                const uint32_t alpha = (x < mw && y < mh) ? (c.maskPixel >> 16) & 0xFF : 0x7F;
                EXPECT_EQ(p >> 24, alpha) << x << "," << y;
                EXPECT_EQ(p & 0xFFFFFF, static_cast<uint32_t>((y * w + x) * 0x010203)) << x << "," << y;
            }
        pge_->Texture_Unlock(texture);
        EXPECT_NE(pge_->Texture_Lock(mask, true), nullptr) << "mask left locked";
        pge_->Texture_Unlock(mask);
        pge_->Texture_Free(texture);
        pge_->Texture_Free(mask);
    }
}

TEST_F(TextureCacheTest, AlphaMaskThatCannotBeLockedChangesNothing) {
    const pgeTexture texture = pge_->Texture_Create(4, 4);
    uint32_t* pixels = pge_->Texture_Lock(texture, false);
    std::fill(pixels, pixels + 16, 0x80112233u);
    pge_->Texture_Unlock(texture);

    EXPECT_FALSE(cache_.ApplyAlphaMask(texture, 0));
    // A texture used as its own mask would have to be locked twice at once, so the call must fail
    // and still give back the first lock.
    EXPECT_FALSE(cache_.ApplyAlphaMask(texture, texture));
    EXPECT_FALSE(cache_.ApplyAlphaMask(0, texture));

    // This lock succeeds only if none of the failed calls left the texture locked.
    const uint32_t* result = pge_->Texture_Lock(texture, true);
    ASSERT_NE(result, nullptr) << "left locked";
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(result[i], 0x80112233u);
    pge_->Texture_Unlock(texture);
}

} // namespace
} // namespace pgetest
