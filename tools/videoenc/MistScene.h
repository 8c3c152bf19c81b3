#pragma once
// Mist drifting along the ground, to lie over the menu: the colour on the left half of each
// frame, its opacity as grey on the right half. The drift comes round in kMistFrames, so
// the clip loops without a seam, and the opacity falls to nothing at every border.

#include "tools/videoenc/Picture.h"

namespace videoenc {

constexpr int kMistWidth = 320;  // of each half
constexpr int kMistHeight = 240;
constexpr int kMistFps = 24;
constexpr int kMistFrames = 96;

// Frame n into a (2 × kMistWidth) × kMistHeight picture; frame n + kMistFrames is frame n.
void DrawMist(int frame, Picture& out);

} // namespace videoenc
