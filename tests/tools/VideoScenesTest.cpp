/*
 * Checks the drawn scenes at two levels. The intro and mist tests draw single frames straight into
 * float pictures and probe pixels, without encoding, so a failure there points at the drawing
 * code. The last test opens the encoded clips in the game folder and compares what the player
 * reports with the specs the clips are made from.
 */
#include "tools/videoenc/IntroScene.h"
#include "tools/videoenc/MistScene.h"
#include "tools/videoenc/SceneClips.h"

#include "host/video/TheoraFileDataSource.h"
#include "host/video/TheoraVideoClip.h"
#include "host/video/TheoraVideoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using videoenc::Picture;
using videoenc::Rgb;

namespace {

// A plain average, not weighted by how bright the eye sees each channel: pure red counts as 1/3.
// With no channel above 1, passing 0.85 needs a sum over 2.55, so a strongly tinted colour cannot
// reach it.
float Brightness(const Rgb& c) { return (c.r + c.g + c.b) / 3; }

// Compares with exactly 0, so a fade that ends merely close to black does not pass.
bool IsBlack(const Picture& picture) {
    return std::all_of(picture.pixels.begin(), picture.pixels.end(),
                       [](const Rgb& c) { return c.r == 0 && c.g == 0 && c.b == 0; });
}

// The end frames must be fully black, while the two frames in between are compared at fixed points
// to show that the scene has changed.
TEST(IntroScene, FadesInFromBlackAndOutToBlackWhileTheMoonRisesAndTheWindowsLightUp) {
    Picture picture(videoenc::kIntroWidth, videoenc::kIntroHeight);
    videoenc::DrawIntro(0, picture);
    EXPECT_TRUE(IsBlack(picture)) << "first frame";
    videoenc::DrawIntro(videoenc::kIntroFrames - 1, picture);
    EXPECT_TRUE(IsBlack(picture)) << "last frame";

    // Both frames after the fade-in and before the fade-out.
    Picture early(videoenc::kIntroWidth, videoenc::kIntroHeight), late(videoenc::kIntroWidth, videoenc::kIntroHeight);
    // One second in, and one second before the last frame, so the two samples lie equally far from
    // the ends.
    videoenc::DrawIntro(videoenc::kIntroFps, early);
    videoenc::DrawIntro(videoenc::kIntroFrames - 1 - videoenc::kIntroFps, late);
    // Where the moon ends up, high in the sky, and the manor's lowest window on the left.
    const int moonX = 840, moonY = 150, windowX = 312 + 49, windowY = 425 + 213;
    // The same two points are probed in both frames. The wide gap between the limits, 0.85 against
    // 0.5 and 0.6 against 0.2, leaves room for changes in shading but not for a moon or window
    // that is there from the start.
    EXPECT_GT(Brightness(late.At(moonX, moonY)), 0.85f);
    EXPECT_LT(Brightness(early.At(moonX, moonY)), 0.5f);
    EXPECT_GT(Brightness(late.At(windowX, windowY)), 0.6f);
    EXPECT_LT(Brightness(early.At(windowX, windowY)), 0.2f);
}

// The opacity half of a mist frame.
float AlphaAt(const Picture& picture, int x, int y) { return picture.At(videoenc::kMistWidth + x, y).r; }

// Takes the largest change, not the average, so that a jump in one small spot is not hidden by a
// calm rest.
float LargestAlphaChange(const Picture& a, const Picture& b) {
    float largest = 0;
    for (int y = 0; y < videoenc::kMistHeight; ++y)
        for (int x = 0; x < videoenc::kMistWidth; ++x)
            largest = std::max(largest, std::abs(AlphaAt(a, x, y) - AlphaAt(b, x, y)));
    return largest;
}

// A mist picture is twice as wide as the mist, with the opacity in its right half. The borders
// checked are those of that half, so its x = 0 is the middle column of the picture.
TEST(MistScene, OpacityIsGreyFadesOutAtEveryBorderAndLoopsWithoutASeam) {
    const int width = 2 * videoenc::kMistWidth, height = videoenc::kMistHeight;
    Picture first(width, height), second(width, height), last(width, height);
    videoenc::DrawMist(0, first);
    videoenc::DrawMist(1, second);
    videoenc::DrawMist(videoenc::kMistFrames - 1, last);

    float densest = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < videoenc::kMistWidth; ++x) {
            const Rgb alpha = first.At(videoenc::kMistWidth + x, y);
            // ASSERT stops at the first bad pixel instead of printing a message for each one.
            ASSERT_TRUE(alpha.r == alpha.g && alpha.g == alpha.b) << x << "," << y;
            ASSERT_GE(alpha.r, 0.0f);
            ASSERT_LE(alpha.r, 1.0f);
            densest = std::max(densest, alpha.r);
            if (x == 0 || y == 0 || x == videoenc::kMistWidth - 1 || y == height - 1) {
                ASSERT_EQ(alpha.r, 0.0f) << x << "," << y;
            }
        }
    // An opacity of 0 everywhere would pass all the checks in the loop; this one demands visible
    // mist.
    EXPECT_GT(densest, 0.3f);

    // Going round from the last frame to the first changes no more than one step does.
    const float step = LargestAlphaChange(first, second);
    // A still picture would loop perfectly with 0 <= 0, so the mist has to move for the next check
    // to mean something.
    EXPECT_GT(step, 0.0f);
    // The limit follows the scene's own pace: if one step changes a pixel by at most 0.02, the
    // loop may change it by 0.03.
    EXPECT_LE(LargestAlphaChange(last, first), 1.5f * step);
}

// The committed clips are the tool's, and the build puts them where the game runs.
TEST(SampleClips, AreInTheGameFolderWithTheirSizesAndLengths) {
    host::TheoraVideoManager manager(0);
    for (const videoenc::SceneClip& scene : videoenc::SampleClips()) {
        SCOPED_TRACE(scene.file);
        const std::string path = std::string(PELORIN_GAME_DIR) + "/Data/Video/" + scene.file;
        std::string error;
        auto clip = manager.CreateClip(std::make_unique<host::TheoraFileDataSource>(path),
                                       host::TheoraOutputMode::BGRX, 8, false, &error);
        // ASSERT leaves the whole test, so clips after one that cannot be opened are not looked
        // at.
        ASSERT_TRUE(clip) << error;
        // The expected values come from the scene list, so a spec that changes size, length or
        // rate fails here until its clip is encoded again.
        EXPECT_EQ(clip->Width(), scene.spec.width);
        EXPECT_EQ(clip->Height(), scene.spec.height);
        EXPECT_EQ(clip->FrameCount(), scene.spec.frames);
        EXPECT_FLOAT_EQ(clip->Fps(), static_cast<float>(scene.spec.fpsNumerator));
    }
}

} // namespace
