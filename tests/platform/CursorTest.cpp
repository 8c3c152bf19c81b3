// Cursors: the one shown, the system's own, and cursors cut from texture pixels.
#include "PgeTestSupport.h"

#include "platform/PGEHost.h"

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Cursors are made by a recorder standing in for the host, so the pixels and hot spot
// handed over can be checked (offscreen SDL makes no cursors at all).
class CursorTest : public pgetest::RecordingFixture {
protected:
    // One record for each cursor the recorder makes. Its address is the handle the engine gets
    // back, so a pgeCursor in these tests can be traced to the pixels and hot spot it was made
    // from.
    struct Made {
        std::vector<uint8_t> bgra;
        int width = 0, height = 0, hotX = 0, hotY = 0;
        bool freed = false;
        // What System_GetCursor answered while this cursor was being freed. Null is also the
        // starting value, so it means something only once `freed` is true.
        pgeCursor shownWhenFreed = nullptr;
    };

    // The base set-up comes first, since the code below it already uses impl_. From here on each
    // cursor the engine makes or frees goes through the two lambdas, which hold `this` and work on
    // made_ and refuse_.
    void SetUp() override {
        RecordingFixture::SetUp();
        host_ = pgeHost();
        ASSERT_NE(host_, nullptr);
        impl_->UseCursorFunctions(
            [this](const uint8_t* bgra, int width, int height, int hotX, int hotY) -> void* {
                // Refusing comes before anything is recorded, so made_ stays empty after a refused
                // cursor.
                if (refuse_)
                    return nullptr;
                auto made = std::make_unique<Made>();
                // The pixels are copied, so that a test can compare them after the call has
                // returned. Width is widened to size_t first, which keeps the product out of int
                // arithmetic.
                made->bgra.assign(bgra, bgra + static_cast<size_t>(width) * height * 4);
                made->width = width;
                made->height = height;
                made->hotX = hotX;
                made->hotY = hotY;
                made_.push_back(std::move(made));
                // The handle is the address of the heap object, not of the vector's element. It
                // stays good when made_ grows and moves its pointers, and ends only when made_ is
                // cleared or destroyed.
                return made_.back().get();
            },
            [this](void* cursor) {
                Made* made = Find(cursor);
                // An unknown handle leaves the lambda here, before the null record would be used.
                ASSERT_NE(made, nullptr) << "freed a cursor that was never made";
                EXPECT_FALSE(made->freed) << "freed twice";
                made->freed = true;
                // The host is asked in the middle of the free call. That is the one moment that
                // tells whether the cursor was taken off the screen before or after it was freed.
                made->shownWhenFreed = host_->System_GetCursor();
            });
    }

    // Compares addresses and never looks through `cursor`, so a null, standard or foreign handle
    // simply gives null. Freed cursors are still found, because freeing only marks the record.
    Made* Find(pgeCursor cursor) {
        for (const auto& made : made_)
            if (made.get() == cursor)
                return made.get();
        return nullptr;
    }

    // A texture whose pixel (x, y) reads B = x, G = y, R = 0x80, A = 0xFF.
    pgeTexture NumberedTexture(int width, int height) {
        const pgeTexture tex = pge_->Texture_Create(width, height);
        EXPECT_NE(tex, 0u);
        uint32_t* p = pge_->Texture_Lock(tex, false);
        EXPECT_NE(p, nullptr);
        // EXPECT_NE notes the failure but goes on, so the null pointer needs its own way out.
        // ASSERT_NE cannot be used in a function that returns a value.
        if (!p)
            return tex;
        // Pixel (3, 2) becomes 0xFF800203, which lies in little-endian memory as 03 02 80 FF: B,
        // G, R, A. Both sides must stay within 256, or x would run into the green byte and y into
        // the red one.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p[y * width + x] = 0xFF800000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x);
        pge_->Texture_Unlock(tex);
        return tex;
    }

    // The pixels of the numbered texture's rectangle, as NumberedTexture wrote them.
    static std::vector<uint8_t> NumberedPixels(int left, int top, int width, int height) {
        // Built from the coordinates alone, without reading the texture, so it is an independent
        // answer. The rectangle (1, 2) of 3 × 2 gives 24 bytes, starting 01 02 80 FF, 02 02 80 FF.
        std::vector<uint8_t> bgra;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                bgra.insert(bgra.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x80, 0xFF});
        return bgra;
    }

    PGEHost* host_ = nullptr;
    // Owns the records in the order they were made, freed ones included.
    std::vector<std::unique_ptr<Made>> made_;
    // When true, the recorder answers null, as a host that cannot make the cursor would.
    bool refuse_ = false;
};

TEST_F(CursorTest, GetCursorAnswersTheOneLastSet) {
    EXPECT_EQ(host_->System_GetCursor(), nullptr);
    const pgeTexture tex = NumberedTexture(4, 4);
    const pgeCursor made = host_->System_CreateCursor(tex, 0, 0, 4, 4, 0, 0);
    ASSERT_NE(made, nullptr);
    // The address of a plain int is no cursor at all. It must come back unchanged, so setting and
    // getting may not look into the handle or check it against known cursors.
    int foreign = 0;
    // Null comes last, so neither `made` nor the address of the local is still the shown cursor
    // when the test ends.
    for (pgeCursor cursor : {host_->System_GetStandardCursor(pgeStandardCursor::Hand), made,
                             host_->System_GetStandardCursor(pgeStandardCursor::Arrow),
                             static_cast<pgeCursor>(&foreign), static_cast<pgeCursor>(nullptr)}) {
        host_->System_SetCursor(cursor);
        EXPECT_EQ(host_->System_GetCursor(), cursor);
    }
    host_->System_FreeCursor(made);
}

TEST_F(CursorTest, StandardCursorsAreTheHostsOwn) {
    const pgeCursor arrow = host_->System_GetStandardCursor(pgeStandardCursor::Arrow);
    const pgeCursor hand = host_->System_GetStandardCursor(pgeStandardCursor::Hand);
    EXPECT_NE(arrow, nullptr);
    EXPECT_NE(hand, nullptr);
    EXPECT_NE(arrow, hand);
    EXPECT_EQ(arrow, host::GetStandardCursor(host::StandardCursor::Arrow));
    EXPECT_EQ(hand, host::GetStandardCursor(host::StandardCursor::Hand));
    // Asking twice must give the same handle, since callers compare cursors by address.
    EXPECT_EQ(host_->System_GetStandardCursor(pgeStandardCursor::Hand), hand);
}

// Nothing is made, and nothing is read, for a texture without a CPU copy or a region with
// nothing inside the image.
TEST_F(CursorTest, CreateRefusesWhatHasNoPixels) {
    const pgeTexture tex = NumberedTexture(6, 5);
    const pgeTexture stale = NumberedTexture(2, 2);
    // The freed handle keeps its old number, which is what a game holding on to it would pass in.
    pge_->Texture_Free(stale);
    const pgeTarget target = pge_->Target_Create(8, 8, false);
    ASSERT_NE(target, 0u);
    const pgeTexture targetTexture = pge_->Target_GetTexture(target);
    ASSERT_NE(targetTexture, 0u);
    struct Case {
        const char* what;
        pgeTexture texture;
        int x, y, width, height;
    };
    // Each row breaks one rule and keeps the rest valid, so it can be refused only for what its
    // name says. The image is 6 × 5: x = -4 with width 4 ends exactly at column 0, and x = 6 is
    // the first column past the right edge. INT_MAX - 1 + INT_MAX would wrap to -3 in 32 bits,
    // while INT_MIN + INT_MAX is -1 without any overflow.
    const Case cases[] = {
        {"no texture", 0, 0, 0, 2, 2},
        {"freed texture", stale, 0, 0, 2, 2},
        {"never a texture", tex + 1000, 0, 0, 2, 2},
        {"target texture", targetTexture, 0, 0, 2, 2},
        {"target handle", static_cast<pgeTexture>(target), 0, 0, 2, 2},
        {"zero width", tex, 0, 0, 0, 2},
        {"zero height", tex, 0, 0, 2, 0},
        {"negative width", tex, 3, 0, -2, 2},
        {"negative height", tex, 0, 3, 2, -2},
        {"left of the image", tex, -4, 0, 4, 2},
        {"right of the image", tex, 6, 0, 4, 2},
        {"above the image", tex, 0, -3, 2, 3},
        {"below the image", tex, 0, 5, 2, 3},
        {"past the end, wrapping in 32 bits", tex, INT_MAX - 1, 0, INT_MAX, 2},
        {"far left, ending before the image", tex, INT_MIN, 0, INT_MAX, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host_->System_CreateCursor(c.texture, c.x, c.y, c.width, c.height, 1, 1), nullptr) << c.what;
    // The recorder was not called once, so the refusals came before the host was asked for a
    // cursor.
    EXPECT_TRUE(made_.empty());
}

// A region hanging over the image is cut to it; the hot spot keeps its place in the art and
// is then kept inside what was cut.
TEST_F(CursorTest, CreateCutsTheRegionToTheImage) {
    const int width = 6, height = 5;
    const pgeTexture tex = NumberedTexture(width, height);
    // The first six numbers are the request; the other six are the cut rectangle in the image and
    // the hot spot measured from its corner.
    struct Case {
        const char* what;
        int x, y, w, h, hotX, hotY;
        int cutX, cutY, cutW, cutH, cutHotX, cutHotY;
    };
    // Over the left and top edges: x runs from -2 to 2 and y from -1 to 2, so 2 × 2 pixels remain;
    // two columns and one row are lost, moving the hot spot from (3, 2) to (1, 1). On a cut-off
    // edge, 1 - 3 = -2 is raised to 0. Beyond the cut, 9 is lowered to the last column, 2, and -3
    // raised to 0. The INT_MAX row needs sums that do not overflow.
    const Case cases[] = {
        {"inside", 1, 2, 3, 2, 2, 1, 1, 2, 3, 2, 2, 1},
        {"one pixel", 5, 4, 1, 1, 0, 0, 5, 4, 1, 1, 0, 0},
        {"over the right and bottom edges", 3, 2, 10, 10, 1, 2, 3, 2, 3, 3, 1, 2},
        {"over the left and top edges", -2, -1, 4, 3, 3, 2, 0, 0, 2, 2, 1, 1},
        {"around the whole image", -100, -100, 1000, 1000, 103, 104, 0, 0, 6, 5, 3, 4},
        {"far out on every side", -(INT_MAX / 2), -(INT_MAX / 2), INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 6, 5, 5, 4},
        {"hot spot beyond the cut", 0, 0, 3, 3, 9, -3, 0, 0, 3, 3, 2, 0},
        {"hot spot on a cut-off edge", -3, 0, 5, 2, 1, 1, 0, 0, 2, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the records of the case before, so that front() is this case's cursor. Handles
        // from earlier cases end here, and none of them is used again.
        made_.clear();
        const pgeCursor cursor = host_->System_CreateCursor(tex, c.x, c.y, c.w, c.h, c.hotX, c.hotY);
        ASSERT_EQ(made_.size(), 1u);
        const Made& made = *made_.front();
        EXPECT_EQ(cursor, &made);
        EXPECT_EQ(made.width, c.cutW);
        EXPECT_EQ(made.height, c.cutH);
        EXPECT_EQ(made.hotX, c.cutHotX);
        EXPECT_EQ(made.hotY, c.cutHotY);
        EXPECT_EQ(made.bgra, NumberedPixels(c.cutX, c.cutY, c.cutW, c.cutH));
    }
}

// The CPU copy is read as it stands: no lock is taken, and a texture locked by the game can
// still give a cursor (and be unlocked afterwards).
TEST_F(CursorTest, CreateReadsALockedTextureWithoutLocking) {
    const pgeTexture tex = NumberedTexture(4, 4);
    uint32_t* p = pge_->Texture_Lock(tex, false);
    ASSERT_NE(p, nullptr);
    // Written under the lock and not yet unlocked, so the cursor shows this value only if the CPU
    // copy itself is read.
    p[0] = 0x11223344u;
    ASSERT_NE(host_->System_CreateCursor(tex, 0, 0, 1, 1, 0, 0), nullptr);
    EXPECT_EQ(made_.back()->bgra, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
    pge_->Texture_Unlock(tex);
    uint32_t* again = pge_->Texture_Lock(tex, true);
    EXPECT_NE(again, nullptr) << "making the cursor left the texture locked";
    pge_->Texture_Unlock(tex);
}

TEST_F(CursorTest, CreateAnswersNullWhenTheHostMakesNone) {
    const pgeTexture tex = NumberedTexture(4, 4);
    // First the host's maker is reached and answers null, which has to come out of
    // System_CreateCursor as null.
    refuse_ = true;
    EXPECT_EQ(host_->System_CreateCursor(tex, 0, 0, 4, 4, 0, 0), nullptr);
    // The host's own maker again: the offscreen driver the suites run under has no cursors.
    impl_->UseCursorFunctions(nullptr, nullptr);
    const pgeCursor cursor = host_->System_CreateCursor(tex, 0, 0, 4, 4, 0, 0);
    // The expected answer is taken from SDL at run time, so the test holds under a driver with
    // cursors as well as under one without.
    const bool driverMakesCursors = SDL_GetDefaultCursor() != nullptr;
    EXPECT_EQ(cursor != nullptr, driverMakesCursors);
    host_->System_FreeCursor(cursor);
    // Still empty after both attempts: the first was refused before recording, and the second no
    // longer went to the recorder.
    EXPECT_TRUE(made_.empty());
}

TEST_F(CursorTest, FreeingTheShownCursorShowsTheArrowFirst) {
    const pgeTexture tex = NumberedTexture(4, 4);
    const pgeCursor shown = host_->System_CreateCursor(tex, 0, 0, 4, 4, 0, 0);
    const pgeCursor spare = host_->System_CreateCursor(tex, 0, 0, 2, 2, 0, 0);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(spare, nullptr);

    host_->System_SetCursor(shown);
    // Freeing a cursor that is not shown must leave the shown one alone; only the second free
    // below may change it.
    host_->System_FreeCursor(spare);
    EXPECT_TRUE(Find(spare)->freed);
    EXPECT_EQ(host_->System_GetCursor(), shown) << "freeing another cursor changed the shown one";

    host_->System_FreeCursor(shown);
    EXPECT_TRUE(Find(shown)->freed);
    // `freed` has to be checked first: the null expected here is also the field's starting value
    // and proves nothing unless the free function ran.
    EXPECT_EQ(Find(shown)->shownWhenFreed, nullptr) << "the cursor was still shown while it was freed";
    EXPECT_EQ(host_->System_GetCursor(), nullptr);
}

TEST_F(CursorTest, FreeIgnoresNullAndStandardCursors) {
    const pgeCursor hand = host_->System_GetStandardCursor(pgeStandardCursor::Hand);
    // With the hand shown, a free that wrongly reset the shown cursor would be seen in the last
    // checks. A standard cursor that reached the recorder would also fail there, as Find does not
    // know it.
    host_->System_SetCursor(hand);
    host_->System_FreeCursor(nullptr);
    host_->System_FreeCursor(hand);
    host_->System_FreeCursor(host_->System_GetStandardCursor(pgeStandardCursor::Arrow));
    EXPECT_EQ(host_->System_GetCursor(), hand);
    EXPECT_EQ(host_->System_GetStandardCursor(pgeStandardCursor::Hand), hand);
}

// The game's cursors may be freed after the window is gone: shutting down stops showing them.
TEST_F(CursorTest, ShutdownLetsGoOfTheShownCursor) {
    const pgeTexture tex = NumberedTexture(4, 4);
    const pgeCursor cursor = host_->System_CreateCursor(tex, 0, 0, 4, 4, 0, 0);
    ASSERT_NE(cursor, nullptr);
    host_->System_SetCursor(cursor);
    // Shut down while the cursor is still the shown one. The handle itself stays good, because
    // made_ owns it and not the engine's window.
    pge_->System_Shutdown();
    EXPECT_EQ(host_->System_GetCursor(), nullptr);
    host_->System_FreeCursor(cursor);
    EXPECT_TRUE(Find(cursor)->freed);
}

} // namespace
