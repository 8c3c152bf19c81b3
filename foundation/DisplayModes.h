#pragma once
// The primary display's modes and monitor size, and the choice of a full-screen size for
// the game's design size.

namespace PelorinEngine {

// Whether the primary display offers a mode of exactly this size (any format).
bool IsDisplayModeAvailable(int width, int height);

// The largest mode in landscape form (larger side as width); 0x0 when there is none.
void GetLargestDisplayMode(int& width, int& height);

// The active size of the first detailed timing in the monitor's EDID; false (outputs
// untouched) when there is no usable EDID.
bool GetMonitorNativeResolution(int& width, int& height);

// Native width / height, or else that of the largest mode; 0 when unknown.
float GetDesktopAspectRatio();

// What the mode search aims at: the desktop aspect and the design size.
struct DisplayModeTarget {
    float aspect = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Whether candidate beats best: nearer to the aspect, then on a tie the wider mode when
// the target is at least as wide as the desktop, else the height nearest the target's.
// A best of height 0 stands for "none yet".
bool IsBetterDisplayMode(const DisplayModeTarget& target, int bestWidth, int bestHeight,
                         int width, int height);

// The full-screen size for a design of targetWidth x targetHeight: the best-fitting
// mode, or the desktop size when it is as wide (over 1.34) as that mode. The outputs
// stay unchanged when no aspect is known or no mode qualifies.
void ChooseDisplayMode(float targetWidth, float targetHeight, float& width, float& height);

} // namespace PelorinEngine
