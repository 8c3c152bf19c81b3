/*
 * Paints one frame of a night scene from its frame number. DrawIntro converts the number to
 * seconds, lets each layer function paint over the picture from back to front, and fades the
 * result at the end, so the order of the calls decides what hides what. Scattered values come from
 * Hash, called with an item's index and a fixed second number, so a star or firefly asks for the
 * same values in each frame and only the time moves it.
 */
#include "tools/videoenc/IntroScene.h"

#include <algorithm>
#include <cmath>

namespace videoenc {

namespace {

// The title scene's palette.
constexpr Rgb kNight = FromBytes(12, 16, 48);
constexpr Rgb kDusk = FromBytes(92, 58, 110);
constexpr Rgb kGlow = FromBytes(214, 128, 84);
constexpr Rgb kMoon = FromBytes(250, 240, 200);
constexpr Rgb kCrater = FromBytes(214, 200, 160);
constexpr Rgb kFarHill = FromBytes(40, 34, 72);
constexpr Rgb kNearHill = FromBytes(18, 16, 36);
constexpr Rgb kManor = FromBytes(10, 10, 22);
constexpr Rgb kWindow = FromBytes(255, 204, 102);
constexpr Rgb kDarkWindow = FromBytes(28, 24, 40);
constexpr Rgb kFirefly = FromBytes(255, 232, 120);

constexpr float kPi = 3.14159265f;

// The manor stands where the title scene puts it; its shapes are the title's, moved there.
constexpr float kManorLeft = 312, kManorTop = 425;
constexpr int kLitWindows = 11;
// Top-left corners relative to kManorLeft and kManorTop; Manor draws each window 18 pixels wide
// and 26 high.
constexpr Point kWindows[kLitWindows] = {{40, 140}, {40, 200}, {110, 150}, {160, 150}, {230, 150}, {280, 150},
                                         {110, 205}, {280, 205}, {322, 120}, {322, 180}, {190, 100}};

// The sum of two sine waves stays within a1 + a2 of the base: FarHill runs between rows 635 and
// 689, NearHill between 712 and 772. Rows count downwards, so a smaller result is a higher hill.
float HillLine(float x, float base, float a1, float f1, float p1, float a2, float f2, float p2) {
    return base + a1 * std::sin(x * f1 + p1) + a2 * std::sin(x * f2 + p2);
}
float FarHill(float x) { return HillLine(x, 662, 18, 0.006f, 0.4f, 9, 0.017f, 2.0f); }
float NearHill(float x) { return HillLine(x, 742, 22, 0.004f, 2.6f, 8, 0.021f, 0.7f); }

void Sky(Picture& out) {
    for (int y = 0; y < out.height; ++y) {
        // Runs from 0 on the top row to 1 on the bottom one, which needs a picture more than one
        // row high.
        const float t = static_cast<float>(y) / static_cast<float>(out.height - 1);
        // Both gradients meet in kDusk at 0.66, so no seam shows. At t = 0.83 the second is
        // halfway, as 0.17 / 0.34 = 0.5.
        const Rgb colour = t < 0.66f ? Mix(kNight, kDusk, t / 0.66f) : Mix(kDusk, kGlow, (t - 0.66f) / 0.34f);
        std::fill(out.pixels.begin() + y * out.width, out.pixels.begin() + (y + 1) * out.width, colour);
    }
}

void Stars(Picture& out, float seconds) {
    for (uint32_t i = 0; i < 200; ++i) {
        const int x = static_cast<int>(Hash(i, 1) * out.width);
        // Used for both height and brightness: a larger value puts the star lower and makes it
        // fainter, so the stars fade towards the horizon.
        const float depth = Hash(i, 2);
        const int y = static_cast<int>(depth * out.height * 0.55f);
        const float rate = 1.5f + 3.0f * Hash(i, 3), phase = 2 * kPi * Hash(i, 4);
        // Swings between 0.3 and 1, so a star never goes out completely through twinkling.
        const float twinkle = 0.65f + 0.35f * std::sin(seconds * rate + phase);
        const float bright = (0.35f + 0.65f * Hash(i, 5)) * std::sqrt(1 - depth) * twinkle;
        const Rgb white{1, 1, 1};
        out.Blend(x, y, white, bright);
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            out.Blend(x + dx, y + dy, white, bright * 0.3f);
    }
}

void Moon(Picture& out, float seconds) {
    // Over the first 4.5 seconds the centre moves from (880, 720) to (840, 150), then stays there.
    const float rise = SmoothStep(0.0f, 4.5f, seconds);
    const float cx = 880 - 40 * rise, cy = 720 - 570 * rise;
    // Only a square of 161 pixels around the centre is visited. At its nearest edge, about 36
    // pixels outside the disc, the halo is down to roughly 0.03, so the cut hardly shows.
    const int left = static_cast<int>(cx) - 80, top = static_cast<int>(cy) - 80;
    for (int y = std::max(top, 0); y < std::min(top + 161, out.height); ++y)
        for (int x = std::max(left, 0); x < std::min(left + 161, out.width); ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float d = SdCircle(px, py, cx, cy, 44);
            if (d > 0)
                out.Blend(x, y, kMoon, 0.45f * std::exp(-d / 14.0f));
            else
                out.Blend(x, y, kMoon, Coverage(d));
            // With offsets of at most 21 pixels and radii up to 9, the craters lie well inside the
            // disc of radius 44.
            for (const auto& [ox, oy, r] : {std::tuple{-14, -10, 9}, {14, 12, 7}, {8, -18, 5}, {-10, 18, 4}})
                out.Blend(x, y, kCrater, 0.7f * Coverage(SdCircle(px, py, cx + ox, cy + oy, static_cast<float>(r))));
        }
}

void Hill(Picture& out, float (*line)(float), Rgb colour) {
    for (int x = 0; x < out.width; ++x) {
        const float top = line(x + 0.5f);
        // Starts a row above the line so the edge can be softened. The distance passed to Coverage
        // is negative below the line, which counts as inside.
        for (int y = std::max(static_cast<int>(top) - 1, 0); y < out.height; ++y)
            out.Blend(x, y, colour, Coverage(top - (y + 0.5f)));
    }
}

void Manor(Picture& out, float seconds) {
    static const std::vector<Point> body = {{60, 260}, {60, 120}, {200, 60}, {340, 120}, {340, 260}};
    static const std::vector<Point> leftTower = {{20, 260}, {20, 110}, {55, 40}, {90, 110}, {90, 260}};
    static const std::vector<Point> rightTower = {{300, 260}, {300, 90}, {340, 10}, {380, 90}, {380, 260}};
    static const std::vector<Point> chimney = {{240, 90}, {240, 50}, {262, 50}, {262, 100}};
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 400; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // The smallest of the signed distances describes the union of the shapes, so
            // overlapping parts merge without inner edges. The polygons use the manor's own 400 by
            // 260 coordinates, and the offset is added only when blending.
            const float d = std::min({SdPolygon(px, py, body), SdPolygon(px, py, leftTower),
                                      SdPolygon(px, py, rightTower), SdPolygon(px, py, chimney)});
            out.Blend(static_cast<int>(kManorLeft) + x, static_cast<int>(kManorTop) + y, kManor, Coverage(d));
        }
    // The windows light up in turn, each with a halo on the wall around it.
    for (int i = 0; i < kLitWindows; ++i) {
        // With Hash in 0–1, a window starts between 1.0 and 3.2 seconds and takes 1.2 more to
        // reach full light, so all are lit by 4.4 seconds.
        const float start = 1.0f + 2.2f * Hash(static_cast<uint32_t>(i), 9);
        const float lit = SmoothStep(start, start + 1.2f, seconds);
        const float x0 = kManorLeft + kWindows[i].x, y0 = kManorTop + kWindows[i].y;
        // The box extends 16 pixels beyond the window on each side, where the halo has dropped to
        // about 0.04.
        for (int y = static_cast<int>(y0) - 16; y < static_cast<int>(y0) + 42; ++y)
            for (int x = static_cast<int>(x0) - 16; x < static_cast<int>(x0) + 34; ++x) {
                const float d = SdRoundRect(x + 0.5f, y + 0.5f, x0, y0, x0 + 18, y0 + 26, 3);
                out.Blend(x, y, Mix(kDarkWindow, kWindow, lit), Coverage(d));
                // Added rather than blended, so the light brightens the wall instead of replacing
                // its colour.
                if (d > 0 && lit > 0)
                    out.Add(x, y, Scaled(kWindow, 0.4f * lit * std::exp(-d / 7.0f)));
            }
    }
}

void Fireflies(Picture& out, float seconds) {
    for (uint32_t i = 0; i < 14; ++i) {
        // Each firefly drifts around its own home, up to 30 pixels sideways and 12 up or down. The
        // separate rates and phases keep the paths from looking alike.
        const float cx = 60 + 900 * Hash(i, 20) + 30 * std::sin(seconds * (0.4f + Hash(i, 21)) + 6 * Hash(i, 22));
        const float cy = 660 + 90 * Hash(i, 23) + 12 * std::sin(seconds * (0.7f + Hash(i, 24)) + 6 * Hash(i, 25));
        // Cutting off the sine's negative half leaves the firefly dark for about half of each
        // cycle.
        const float pulse = std::max(0.0f, std::sin(seconds * (1.0f + 1.5f * Hash(i, 26)) + 6 * Hash(i, 27)));
        for (int y = static_cast<int>(cy) - 6; y <= static_cast<int>(cy) + 6; ++y)
            for (int x = static_cast<int>(cx) - 6; x <= static_cast<int>(cx) + 6; ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // Six pixels from the centre the exponential is e^-9, about 0.0001, so the small
                // box loses nothing visible.
                out.Add(x, y, Scaled(kFirefly, 0.8f * pulse * std::exp(-d * d / 4.0f)));
            }
    }
}

} // namespace

void DrawIntro(int frame, Picture& out) {
    const float seconds = static_cast<float>(frame) / kIntroFps;
    Sky(out);
    Stars(out, seconds);
    Moon(out, seconds);
    Hill(out, FarHill, kFarHill);
    Manor(out, seconds);
    Hill(out, NearHill, kNearHill);
    Fireflies(out, seconds);
    // From black over the first second, back to black on the last frame.
    const float fade = SmoothStep(0.0f, kIntroFps, static_cast<float>(frame)) *
                       SmoothStep(0.0f, kIntroFps, static_cast<float>(kIntroFrames - 1 - frame));
    // Done after the last layer, so the added glows fade along with everything else.
    for (Rgb& pixel : out.pixels)
        pixel = Scaled(pixel, fade);
}

} // namespace videoenc
