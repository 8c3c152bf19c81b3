/*
 * Lists the sample clips and turns each into an encoded file. An entry pairs an encoder spec with
 * a draw function, and WriteScene runs that function for each frame, converts the result and hands
 * it to the writer.
 */
#include "tools/videoenc/SceneClips.h"

#include "tools/videoenc/IntroScene.h"
#include "tools/videoenc/MistScene.h"

namespace videoenc {

namespace {

tools::ClipSpec Spec(int width, int height, int frames, int fps, int quality) {
    tools::ClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frames = frames;
    spec.fpsNumerator = fps;
    spec.fpsDenominator = 1;
    spec.quality = quality;
    // One keyframe a second keeps seeking cheap.
    spec.keyframeInterval = fps;
    return spec;
}

} // namespace

// The qualities keep both files together well under a megabyte and a half.
std::vector<SceneClip> SampleClips() {
    // The mist is twice kMistWidth wide because DrawMist puts opacity beside colour. Sizes here
    // must match what the draw function fills, as Picture::At checks no bounds.
    return {
        {"Intro.ogv", Spec(kIntroWidth, kIntroHeight, kIntroFrames, kIntroFps, 48), DrawIntro},
        {"Mist.ogv", Spec(2 * kMistWidth, kMistHeight, kMistFrames, kMistFps, 40), DrawMist},
    };
}

bool WriteScene(const std::string& path, const SceneClip& clip) {
    tools::TheoraClipWriter writer(path, clip.spec);
    if (!writer.Ok())
        return false;
    Picture picture(clip.spec.width, clip.spec.height);
    std::vector<tools::YCbCr> converted;
    // Picture and buffer are reused, so a draw function finds the previous frame's pixels still
    // there.
    for (int n = 0; n < clip.spec.frames; ++n) {
        clip.draw(n, picture);
        ToYCbCr(picture, converted);
        if (!writer.WriteFrame(converted))
            return false;
    }
    return writer.Finish();
}

} // namespace videoenc
