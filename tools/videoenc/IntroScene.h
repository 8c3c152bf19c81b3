#pragma once
// The sample game's intro: night over the manor on its hill. Stars twinkle, the moon rises
// from behind the hills, the manor's windows light up one glow at a time, and the whole
// fades in from black and back out to black on the last frame.

#include "tools/videoenc/Picture.h"

namespace videoenc {

constexpr int kIntroWidth = 1024;
constexpr int kIntroHeight = 768;
constexpr int kIntroFps = 24;
constexpr int kIntroFrames = 120;

// Frame n of kIntroFrames into a kIntroWidth × kIntroHeight picture.
void DrawIntro(int frame, Picture& out);

} // namespace videoenc
