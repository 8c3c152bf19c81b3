/*
 * Picks a full-screen size by comparing the display's modes with the desktop's shape. The desktop
 * aspect comes from the monitor's EDID, or from the largest mode when that fails, and is turned
 * over for a portrait desktop. ChooseDisplayMode then runs through the modes, keeping the better
 * one by IsBetterDisplayMode, and may finally swap the winner for the desktop size. Nothing is
 * cached, so each call asks the host display again.
 */
#include "foundation/DisplayModes.h"

#include "host/window/DisplaySource.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <vector>

namespace PelorinEngine {
namespace {

// Just above 4:3 (1.333), so 4:3 counts as not wide while 16:10 and 16:9 do.
constexpr float kWideAspect = 1.34f;

bool HasSize(int width, int height) { return width > 0 && height > 0; }

// Distance of a mode's aspect from the desktop's; "none" (height 0) is as far as a itself.
float AspectDistance(float aspect, int width, int height) {
    if (height == 0)
        return aspect;
    return std::fabs(aspect - static_cast<float>(width) / static_cast<float>(height));
}

// Lower wins. The first branch is signed, so a wider mode scores lower even past the target width.
// In the second, a 1024x768 target on a 16:9 desktop gives 1280x720 a score of 48 and 1920x1080
// one of 312, so 1280x720 wins.
float TieValue(const DisplayModeTarget& target, int width, int height) {
    const float t = target.width / target.height;
    if (t >= target.aspect)
        return target.width - static_cast<float>(width);
    return std::fabs(target.height - static_cast<float>(height));
}

bool IsWide(int width, int height) {
    return static_cast<float>(width) / static_cast<float>(height) > kWideAspect;
}

} // namespace

bool IsDisplayModeAvailable(int width, int height) {
    if (!HasSize(width, height))
        return false;
    for (const host::DisplayMode& mode : host::Display().Modes())
        if (mode.width == width && mode.height == height)
            return true;
    return false;
}

void GetLargestDisplayMode(int& width, int& height) {
    width = 0;
    height = 0;
    for (const host::DisplayMode& mode : host::Display().Modes()) {
        if (!HasSize(mode.width, mode.height))
            continue;
        if (mode.width > width || mode.height > height) {
            width = std::max(mode.width, mode.height);
            height = std::min(mode.width, mode.height);
        }
    }
}

bool GetMonitorNativeResolution(int& width, int& height) {
    static const uint8_t kHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    const std::vector<uint8_t> edid = host::Display().MonitorEdid();
    // An EDID base block has 128 bytes; this check also covers the fixed indexes read below.
    if (edid.size() < 128)
        return false;
    for (int i = 0; i < 8; ++i)
        if (edid[i] != kHeader[i])
            return false;
    // A zero pixel clock marks a display descriptor, not a timing.
    if (edid[54] == 0 && edid[55] == 0)
        return false;
    // The low eight bits and the high four are stored apart: 0x80 in byte 56 and 7 in the upper
    // half of byte 58 give 7 * 256 + 128 = 1920.
    const int w = (edid[58] >> 4) * 256 + edid[56];
    const int h = (edid[61] >> 4) * 256 + edid[59];
    if (!HasSize(w, h))
        return false;
    width = w;
    height = h;
    return true;
}

float GetDesktopAspectRatio() {
    int width = 0;
    int height = 0;
    if (!GetMonitorNativeResolution(width, height))
        GetLargestDisplayMode(width, height);
    if (height == 0)
        return 0.0f;
    return static_cast<float>(width) / static_cast<float>(height);
}

bool IsBetterDisplayMode(const DisplayModeTarget& target, int bestWidth, int bestHeight,
                         int width, int height) {
    // While there is no best yet, its distance equals the aspect itself, so a mode over twice as
    // wide in shape as the desktop is never taken.
    const float bestDistance = AspectDistance(target.aspect, bestWidth, bestHeight);
    const float distance = AspectDistance(target.aspect, width, height);
    if (distance < bestDistance)
        return true;
    if (distance > bestDistance)
        return false;
    // Strictly less, so of two equal modes the one listed first stays.
    return TieValue(target, width, height) < TieValue(target, bestWidth, bestHeight);
}

void ChooseDisplayMode(float targetWidth, float targetHeight, float& width, float& height) {
    float aspect = GetDesktopAspectRatio();
    // Catches the 0 that means unknown, and keeps the division below from dividing by it.
    if (aspect < 0.00001f)
        return;
    const host::DisplayMode desktop = host::Display().Desktop();
    // A 16:9 panel used upright gives 1.778 here and becomes 0.5625.
    if (desktop.width < desktop.height)
        aspect = 1.0f / aspect;

    const DisplayModeTarget target{aspect, targetWidth, targetHeight};
    int bestWidth = 0;
    int bestHeight = 0;
    for (const host::DisplayMode& mode : host::Display().Modes()) {
        if (!HasSize(mode.width, mode.height))
            continue;
        if (IsBetterDisplayMode(target, bestWidth, bestHeight, mode.width, mode.height)) {
            bestWidth = mode.width;
            bestHeight = mode.height;
        }
    }
    if (!HasSize(bestWidth, bestHeight))
        return;

    // The mode is the fallback; with 1280x720 chosen on a 2560x1440 desktop both are wide, so the
    // desktop size replaces it.
    width = static_cast<float>(bestWidth);
    height = static_cast<float>(bestHeight);
    // An unknown desktop size cannot stand in for the mode.
    if (HasSize(desktop.width, desktop.height) &&
        IsWide(bestWidth, bestHeight) == IsWide(desktop.width, desktop.height)) {
        width = static_cast<float>(desktop.width);
        height = static_cast<float>(desktop.height);
    }
}

} // namespace PelorinEngine
