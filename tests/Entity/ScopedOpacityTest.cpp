// The opacity tint a control puts on a sprite while it draws it: the alpha it gives for
// opacities in and out of range, the tint that replaces the colour, and the four corner
// colours put back afterwards.
#include "EntityManager/Entity/GUI/ScopedOpacity.h"

#include "platform/pgeSprite.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

using PelorinEngine::CScopedOpacity;

namespace {

// Runs one table of cases through a sprite: four corner colours go in, a CScopedOpacity is built
// on the sprite, the corners are compared with a single expected colour, and once the object is
// destroyed they must equal the input again. The opacity scales the alpha of corner 0, and an
// optional tint supplies the other three bytes.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using Corners = std::array<std::uint32_t, 4>;

Corners ColoursOf(const pgeSprite& sprite) {
    return {sprite.GetColor(0), sprite.GetColor(1), sprite.GetColor(2), sprite.GetColor(3)};
}

TEST(ScopedOpacityTest, EveryCornerTakesTheFadedColourUntilTheEndOfTheScope) {
    // An empty rgb picks the constructor without a tint. The alphas in drawn are worked out by
    // hand: 0xFF at 0.5 is 127.5, cut to 0x7F; 0x80 at 0.25 is 32, or 0x20; 0x80 at 4 would be 512
    // and stops at 0xFF.
    const struct {
        const char* name;
        Corners corners;
        float opacity;
        std::optional<std::uint32_t> rgb;
        std::uint32_t drawn;
    } cases[] = {
        {"half", {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00}, 0.5f, {}, 0x7F00FF00},
        {"scaled alpha is cut toward zero", {0x80123456, 0, 0, 0}, 0.25f, {}, 0x20123456},
        {"the first corner gives the colour", {0xC0102030, 0xFF405060, 0x10708090, 0x00A0B0C0}, 1.0f, {}, 0xC0102030},
        {"above 1 stops at 255", {0x80123456, 0, 0, 0}, 4.0f, {}, 0xFF123456},
        {"infinite stops at 255", {0x80123456, 0, 0, 0}, kInf, {}, 0xFF123456},
        {"negative is transparent", {0xFF123456, 0, 0, 0}, -1.0f, {}, 0x00123456},
        {"minus infinity is transparent", {0xFF123456, 0, 0, 0}, -kInf, {}, 0x00123456},
        {"NaN is transparent", {0xFF123456, 0, 0, 0}, kNaN, {}, 0x00123456},
        {"a tint replaces the colour, not the alpha", {0x80123456, 0, 0, 0}, 0.5f, 0xA5A5A5, 0x40A5A5A5},
        {"a tint's own alpha byte is ignored", {0x80123456, 0, 0, 0}, 1.0f, 0x12FFFFFF, 0x80FFFFFF},
        {"a tint under NaN is transparent", {0xFF123456, 0, 0, 0}, kNaN, 0xFFFFFF, 0x00FFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pgeSprite sprite(0, 0, 0, 4, 4);
        for (int i = 0; i < 4; ++i)
            sprite.SetColor(c.corners[i], i);
        // Held by pointer so that both constructor forms share one variable and reset() can end
        // the scope between the two checks, while the sprite still exists.
        auto fade = c.rgb ? std::make_unique<CScopedOpacity>(sprite, c.opacity, *c.rgb)
                          : std::make_unique<CScopedOpacity>(sprite, c.opacity);
        EXPECT_EQ(ColoursOf(sprite), (Corners{c.drawn, c.drawn, c.drawn, c.drawn}));
        fade.reset();
        EXPECT_EQ(ColoursOf(sprite), c.corners);
    }
}

} // namespace
