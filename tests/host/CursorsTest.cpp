#include "host/window/Cursors.h"
#include "host/window/DisplaySource.h"
#include "host/window/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

using host::StandardCursor;

// The offscreen driver the suites run under makes no cursors at all; a desktop driver does.
bool DriverMakesCursors() { return SDL_GetDefaultCursor() != nullptr; }

// A 4×3 picture: opaque red with a transparent column on the right.
std::vector<uint8_t> Picture() {
    std::vector<uint8_t> bgra;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            bgra.insert(bgra.end(), {0, 0, 255, static_cast<uint8_t>(x == 3 ? 0 : 255)});
    return bgra;
}

TEST(Cursors, StandardHandlesAreFixedPerKind) {
    void* arrow = host::GetStandardCursor(StandardCursor::Arrow);
    void* hand = host::GetStandardCursor(StandardCursor::Hand);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(hand, nullptr);
    EXPECT_NE(arrow, hand);
    // Taken before video starts, a handle is still the one handed out afterwards.
    ASSERT_TRUE(host::EnsureVideo()) << SDL_GetError();
    EXPECT_EQ(host::GetStandardCursor(StandardCursor::Arrow), arrow);
    EXPECT_EQ(host::GetStandardCursor(StandardCursor::Hand), hand);

    EXPECT_TRUE(host::IsStandardCursor(arrow));
    EXPECT_TRUE(host::IsStandardCursor(hand));
    int other = 0;
    EXPECT_FALSE(host::IsStandardCursor(nullptr));
    EXPECT_FALSE(host::IsStandardCursor(&other));
}

// What each handle stands for: SDL's default for null and (without system cursors) for the
// standard kinds, a system cursor of its own per kind where the driver has them, and any
// other handle as it is.
TEST(Cursors, NativeCursorOfEachHandle) {
    ASSERT_TRUE(host::EnsureVideo()) << SDL_GetError();
    void* arrow = host::GetStandardCursor(StandardCursor::Arrow);
    void* hand = host::GetStandardCursor(StandardCursor::Hand);
    EXPECT_EQ(host::NativeCursor(nullptr), SDL_GetDefaultCursor());
    int foreign = 0;
    EXPECT_EQ(static_cast<void*>(host::NativeCursor(&foreign)), static_cast<void*>(&foreign));

    SDL_Cursor* nativeArrow = host::NativeCursor(arrow);
    SDL_Cursor* nativeHand = host::NativeCursor(hand);
    // Made once: asking again gives the same native cursor.
    EXPECT_EQ(host::NativeCursor(arrow), nativeArrow);
    EXPECT_EQ(host::NativeCursor(hand), nativeHand);
    if (DriverMakesCursors()) {
        EXPECT_NE(nativeArrow, nullptr);
        EXPECT_NE(nativeHand, nullptr);
        EXPECT_NE(nativeArrow, nativeHand);
    } else {
        EXPECT_EQ(nativeArrow, SDL_GetDefaultCursor());
        EXPECT_EQ(nativeHand, SDL_GetDefaultCursor());
    }
}

TEST(Cursors, ColorCursorRefusesEmptyInput) {
    ASSERT_TRUE(host::EnsureVideo()) << SDL_GetError();
    const std::vector<uint8_t> pixels = Picture();
    struct Case {
        const char* what;
        const uint8_t* bgra;
        int width, height;
    };
    const Case cases[] = {
        {"no pixels", nullptr, 4, 3},
        {"zero width", pixels.data(), 0, 3},
        {"zero height", pixels.data(), 4, 0},
        {"negative width", pixels.data(), -4, 3},
        {"negative height", pixels.data(), 4, -3},
        {"row too long to address", pixels.data(), INT_MAX / 4 + 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::CreateColorCursor(c.bgra, c.width, c.height, 0, 0), nullptr) << c.what;
}

// Offscreen there are no cursors: the answer is null, not a crash. Where the driver makes
// them, any hot spot (clamped into the picture) gives a cursor that shows and frees.
TEST(Cursors, ColorCursorFollowsTheDriver) {
    ASSERT_TRUE(host::EnsureVideo()) << SDL_GetError();
    const std::vector<uint8_t> pixels = Picture();
    const int hotSpots[][2] = {{0, 0}, {3, 2}, {-5, -5}, {40, 30}};
    host::Window window;
    ASSERT_TRUE(window.Create("Cursors", 64, 48, false)) << window.Error();
    for (const auto& hot : hotSpots) {
        void* cursor = host::CreateColorCursor(pixels.data(), 4, 3, hot[0], hot[1]);
        if (!DriverMakesCursors()) {
            EXPECT_EQ(cursor, nullptr) << hot[0] << "," << hot[1];
            continue;
        }
        ASSERT_NE(cursor, nullptr) << hot[0] << "," << hot[1] << ": " << SDL_GetError();
        EXPECT_FALSE(host::IsStandardCursor(cursor));
        window.SetCursor(cursor);
        EXPECT_EQ(static_cast<void*>(SDL_GetCursor()), cursor);
        host::FreeCursor(cursor);
        EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor()) << "a freed cursor is still shown";
    }
}

TEST(Cursors, FreeIgnoresNullAndStandardHandles) {
    ASSERT_TRUE(host::EnsureVideo()) << SDL_GetError();
    host::Window window;
    ASSERT_TRUE(window.Create("Cursors", 64, 48, false)) << window.Error();
    for (StandardCursor kind : {StandardCursor::Arrow, StandardCursor::Hand}) {
        void* handle = host::GetStandardCursor(kind);
        SDL_Cursor* native = host::NativeCursor(handle);
        window.SetCursor(handle);
        host::FreeCursor(handle);
        host::FreeCursor(nullptr);
        // Still alive and still shown: the window can show it again.
        EXPECT_EQ(host::NativeCursor(handle), native);
        EXPECT_EQ(SDL_GetCursor(), native);
        window.SetCursor(nullptr);
        window.SetCursor(handle);
        EXPECT_EQ(SDL_GetCursor(), native);
    }
}

// Every kind of handle the window may be given, with or without a window open.
TEST(Cursors, WindowShowsEachKindOfHandle) {
    ASSERT_TRUE(host::EnsureVideo()) << SDL_GetError();
    int foreign = 0;
    void* arrow = host::GetStandardCursor(StandardCursor::Arrow);
    void* hand = host::GetStandardCursor(StandardCursor::Hand);
    host::Window window;
    for (bool open : {false, true}) {
        if (open) {
            ASSERT_TRUE(window.Create("Cursors", 64, 48, false)) << window.Error();
        }
        for (void* handle : {arrow, hand, static_cast<void*>(nullptr)}) {
            window.SetCursor(handle);
            EXPECT_EQ(SDL_GetCursor(), host::NativeCursor(handle)) << "open " << open;
        }
        // SDL refuses a cursor it did not make and keeps the one shown.
        window.SetCursor(hand);
        window.SetCursor(&foreign);
        EXPECT_EQ(SDL_GetCursor(), host::NativeCursor(hand)) << "open " << open;
        window.SetCursor(nullptr);
    }
}

} // namespace
