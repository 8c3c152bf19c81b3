/*
 * Writes small Ogg Theora clips to a temporary directory, opens them through TheoraVideoManager
 * and checks the pixels, the clock and the damage reports that come back. A test describes its
 * clip in a ClipSpec, then drives the clip with NextFrame, which gives the front frame once it is
 * due, PopFrame, which drops it, and Update, which moves the time. Expected colours come from the
 * functions that painted the clip, so a wrong frame number shows up as a wrong picture. The
 * fixture's manager starts without worker threads, which makes decoding happen on the calling
 * thread; tests that add workers have to wait for frames instead.
 */
#include "host/video/TheoraVideoManager.h"

#include "host/video/TheoraFileDataSource.h"
#include "host/video/TheoraVideoClip.h"
#include "host/video/TheoraVideoFrame.h"
#include "support/Files.h"
#include "support/Pixels.h"
#include "support/TheoraClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using host::TheoraFileDataSource;
using host::TheoraOutputMode;
using host::TheoraVideoClip;
using host::TheoraVideoFrame;
using host::TheoraVideoManager;
using testsupport::Near;
using testsupport::Rgb;
using testvideo::ClipA;
using testvideo::ClipSpec;
using testvideo::LeftLuma;
using testvideo::YCbCr;

namespace {

// Video-range BT.601 values. For red, 1.164 × (81 - 16) + 1.596 × (240 - 128) gives about 254 for
// the red channel, while green and blue fall near 0.
constexpr YCbCr kRedYCbCr{81, 90, 240};
constexpr YCbCr kBlueYCbCr{41, 240, 110};
constexpr int kTolerance = 3;
// Coding blurs the padding's colour into the blocks at a cropped picture's edge; a wrong crop
// shows the padding or the other quarter, far beyond this.
constexpr int kEdgeTolerance = 8;

// For seeking: 256×64, the left 32 columns flat grey per frame as in clip A, the rest a
// still checkerboard of 8-pixel squares. Between the forced keyframes (every 4 frames) the
// encoder codes delta frames, whose still part only a correct reference frame gives; the
// keyframes are over 255 bytes, so they can span pages.
int CheckerLuma(int x, int y) { return (x / 8 + y / 8) % 2 ? 235 : 16; }

// Size and pixels are set here; the frame count and rate stay at ClipSpec's defaults, which the
// tests count on as 10 frames at 10 per second (0.6 s is frame 6).
ClipSpec SeekClip() {
    ClipSpec spec;
    spec.width = 256;
    spec.height = 64;
    spec.pixel = [](int n, int x, int y) {
        // Chroma 128 is neutral, so the picture is pure grey and GreyRgb can predict it. In the
        // checkerboard, (36, 4) gives 4 + 0, even, so luma 16; (44, 4) gives 5 + 0, odd, so luma
        // 235.
        return YCbCr{static_cast<uint8_t>(x < 32 ? LeftLuma(n) : CheckerLuma(x, y)), 128, 128};
    };
    return spec;
}

// Frame n of the seek clip, at points inside flat squares.
testing::AssertionResult ShowsSeekFrame(const TheoraVideoFrame& frame, int n);

// Red top-left and bottom-right quarters, blue in the other two.
ClipSpec Quarters(int width, int height) {
    ClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frames = 2;
    spec.pixel = [width, height](int, int x, int y) {
        // The two tests agree in the top-left quarter (both true) and in the bottom-right one
        // (both false), which makes those two red.
        return (x < width / 2) == (y < height / 2) ? kRedYCbCr : kBlueYCbCr;
    };
    return spec;
}

// Expands video-range luma to full range: 1.164383 is 255 / 219, so 16 becomes 0, 235 becomes 255
// and 81 becomes 76. The clamp catches luma outside 16 to 235.
int Grey(int luma) { return std::clamp(static_cast<int>(std::lround(1.164383 * (luma - 16))), 0, 255); }

Rgb GreyRgb(int luma) { return {Grey(luma), Grey(luma), Grey(luma)}; }

// Rows are found through the stride, which is in bytes and can exceed width × 4. The bytes lie as
// B, G, R, X, hence the reversed indices. The caller must keep x and y inside the picture, as
// nothing is checked here.
Rgb PixelAt(const TheoraVideoFrame& frame, int x, int y) {
    const uint8_t* p = frame.Buffer() + static_cast<ptrdiff_t>(y) * frame.Stride() + x * 4;
    return {p[2], p[1], p[0]};
}

// The two points at x = 4 tell which frame it is, since only the left strip changes with n. The
// others probe the still checkerboard, which goes wrong when a delta frame is decoded on a wrong
// reference. Each point lies in the middle of its 8-pixel square, away from the blurred edges. The
// first mismatch is returned with its position.
testing::AssertionResult ShowsSeekFrame(const TheoraVideoFrame& frame, int n) {
    const int points[][2] = {{4, 4}, {4, 60}, {36, 4}, {44, 4}, {252, 60}, {244, 60}, {132, 28}};
    for (const auto& p : points) {
        const int luma = p[0] < 32 ? LeftLuma(n) : CheckerLuma(p[0], p[1]);
        testing::AssertionResult near = Near(PixelAt(frame, p[0], p[1]), GreyRgb(luma), kTolerance);
        if (!near)
            return near << " at " << p[0] << "," << p[1];
    }
    return testing::AssertionSuccess();
}

// Gives each test its own directory and its own manager, so neither files nor worker counts carry
// over from one test to another.
class VideoKitTest : public ::testing::Test {
protected:
    // The check is EXPECT because ASSERT needs a function returning void. After a failed write the
    // path is still returned, and the test goes on to its own check of the opened clip.
    std::string Write(const std::string& name, const ClipSpec& spec) {
        const std::string path = dir / name;
        EXPECT_TRUE(testvideo::WriteClip(path, spec)) << path;
        return path;
    }
    // Returns null when the clip cannot be created, with the reason in `error` if one is passed.
    // Callers therefore assert the pointer before using it.
    std::shared_ptr<TheoraVideoClip> Open(const std::string& path, int precached = 8, std::string* error = nullptr,
                                          bool powerOfTwo = false) {
        return manager.CreateClip(std::make_unique<TheoraFileDataSource>(path), TheoraOutputMode::BGRX, precached,
                                  powerOfTwo, error);
    }
    std::shared_ptr<TheoraVideoClip> OpenA(int precached = 8) { return Open(Write("a.ogv", ClipA()), precached); }

    // Plays to the end in steps of `step` seconds, popping every frame as it becomes due;
    // the frame numbers seen, or fewer when the clip never ends.
    static std::vector<int64_t> PlayThrough(TheoraVideoClip& clip, float step) {
        std::vector<int64_t> seen;
        clip.Play();
        // The limit stops a clip that never reports its end from hanging the test. Ten frames at a
        // step of 0.05 need only about 20 updates and 10 pops.
        for (int i = 0; i < 1000 && !clip.IsDone(); ++i) {
            if (TheoraVideoFrame* frame = clip.NextFrame()) {
                // The number is read before PopFrame takes the frame off the queue. Time stands
                // still on such a turn, so each frame already due is handled before the clock
                // moves. A step longer than a frame can still skip some: at 10 frames a second,
                // steps of 0.125 go from 0.375 to 0.5, and frame 4 is late by then.
                seen.push_back(frame->FrameNumber());
                clip.PopFrame();
                continue;
            }
            clip.Update(step);
        }
        return seen;
    }

    testsupport::TempDir dir;
    // Zero workers: NextFrame decodes on the test's own thread, so queue lengths can be checked
    // exactly. Being declared after `dir`, the manager is destroyed before it.
    TheoraVideoManager manager{0};
};

TEST_F(VideoKitTest, GeometryAndTimingComeFromThePictureRegionTheFrameRateAndTheLastGranule) {
    struct Case {
        const char* name;
        int width, height, frames, fpsNumerator, fpsDenominator;
        int picX, picY;
        bool pagePerFrame;
        float duration;
    };
    // Duration is frames divided by rate: 5 frames at 25 per second last 0.2 s, and 3 frames at
    // 30000/1001 last about 0.1001 s. The cropped case has a 40×24 picture although Theora codes
    // whole 16-pixel macroblocks, so the size has to come from the picture region.
    const Case cases[] = {
        {"clip A", 64, 32, 10, 10, 1, 0, 0, true, 1.0f},
        {"clip B, frames span pages", 640, 360, 2, 10, 1, 0, 0, false, 0.2f},
        {"cropped picture", 40, 24, 5, 25, 1, 6, 4, false, 0.2f},
        {"fractional rate", 32, 32, 3, 30000, 1001, 0, 0, true, 3.0f * 1001.0f / 30000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipSpec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.frames = c.frames;
        spec.fpsNumerator = c.fpsNumerator;
        spec.fpsDenominator = c.fpsDenominator;
        spec.picX = c.picX;
        spec.picY = c.picY;
        spec.pagePerFrame = c.pagePerFrame;
        auto clip = Open(Write("clip.ogv", spec));
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Width(), c.width);
        EXPECT_EQ(clip->Height(), c.height);
        EXPECT_EQ(clip->FrameCount(), c.frames);
        EXPECT_FLOAT_EQ(clip->Fps(), static_cast<float>(c.fpsNumerator) / static_cast<float>(c.fpsDenominator));
        EXPECT_FLOAT_EQ(clip->Duration(), c.duration);
        EXPECT_EQ(clip->TimePosition(), 0.0f);
        TheoraVideoFrame* frame = clip->NextFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->FrameNumber(), 0);
        EXPECT_EQ(frame->Width(), c.width);
        EXPECT_EQ(frame->Height(), c.height);
        // Without the power-of-two option rows are packed: a 40-pixel picture has a stride of 160
        // bytes.
        EXPECT_EQ(frame->Stride(), c.width * 4);
    }
}

TEST_F(VideoKitTest, FirstFrameShowsFlatGreyAndDarkAndBrightRowsAsBgrx) {
    auto clip = OpenA();
    ASSERT_TRUE(clip);
    TheoraVideoFrame* frame = clip->NextFrame();
    ASSERT_TRUE(frame);
    // The fourth byte of each pixel has to be 255, so that the picture is opaque if that byte is
    // read as alpha.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(frame->Buffer()[y * frame->Stride() + x * 4 + 3], 255) << x << "," << y;
    }
    // Away from the 8×8 block edges the coding keeps the levels within a few steps.
    for (int y : {0, 7, 24, 31}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(Near(PixelAt(*frame, 4, y), GreyRgb(LeftLuma(0)), kTolerance));
        // At column 60 the picture turns from black to white at row 16: rows 0 and 7 lie above the
        // change, rows 24 and 31 below it.
        EXPECT_TRUE(Near(PixelAt(*frame, 60, y), y < 16 ? testsupport::kBlack : testsupport::kWhite, kTolerance));
    }
}

TEST_F(VideoKitTest, ChromaIsUpsampledForEachPixelFormatAndThePictureIsCropped) {
    struct Case {
        const char* name;
        th_pixel_fmt format;
        int width, height, picX, picY;
    };
    // The chroma planes are halved both ways in 4:2:0, only across in 4:2:2 and not at all in
    // 4:4:4, so each format needs its own step through them. The last case has 360 rows, not a
    // multiple of 16, and so 8 rows of padding in the coded 368.
    const Case cases[] = {
        {"4:2:0", TH_PF_420, 64, 32, 0, 0},
        {"4:2:2", TH_PF_422, 64, 32, 0, 0},
        {"4:4:4", TH_PF_444, 64, 32, 0, 0},
        {"4:2:0 cropped", TH_PF_420, 40, 24, 6, 4},
        {"4:4:4 cropped", TH_PF_444, 40, 24, 6, 4},
        {"640x360 (coded 640x368)", TH_PF_420, 640, 360, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipSpec spec = Quarters(c.width, c.height);
        spec.format = c.format;
        spec.picX = c.picX;
        spec.picY = c.picY;
        auto clip = Open(Write("quarters.ogv", spec));
        ASSERT_TRUE(clip);
        TheoraVideoFrame* frame = clip->NextFrame();
        ASSERT_TRUE(frame);
        const int w = c.width, h = c.height;
        struct Probe {
            int x, y;
            Rgb want;
            int tolerance;
        };
        // Corners check the crop (the padding around the picture is another colour),
        // quarter centres the chroma rows and columns.
        const Probe probes[] = {
            {1, 1, testsupport::kRed, kEdgeTolerance},         {w - 2, 1, testsupport::kBlue, kEdgeTolerance},
            {1, h - 2, testsupport::kBlue, kEdgeTolerance},    {w - 2, h - 2, testsupport::kRed, kEdgeTolerance},
            {w / 4, h / 4, testsupport::kRed, kTolerance},     {3 * w / 4, h / 4, testsupport::kBlue, kTolerance},
            {w / 4, 3 * h / 4, testsupport::kBlue, kTolerance}, {3 * w / 4, 3 * h / 4, testsupport::kRed, kTolerance},
        };
        for (const Probe& p : probes)
            EXPECT_TRUE(Near(PixelAt(*frame, p.x, p.y), p.want, p.tolerance)) << p.x << "," << p.y;
    }
}

TEST_F(VideoKitTest, PowerOfTwoStridePadsRowsAndKeepsThePicture) {
    // The last argument asks for a power-of-two row length: 40 pixels are padded to 64, or 256
    // bytes, while Width still reports 40.
    auto clip = Open(Write("quarters.ogv", Quarters(40, 24)), 8, nullptr, true);
    ASSERT_TRUE(clip);
    TheoraVideoFrame* frame = clip->NextFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Width(), 40);
    EXPECT_EQ(frame->Stride(), 64 * 4);
    // Row 22 is far enough down that stepping by 160 bytes instead of 256 would land in another
    // row. Its left end must be blue and its right end red.
    EXPECT_TRUE(Near(PixelAt(*frame, 1, 22), testsupport::kBlue, kTolerance));
    EXPECT_TRUE(Near(PixelAt(*frame, 38, 22), testsupport::kRed, kTolerance));
}

TEST_F(VideoKitTest, SeekShowsTheFrameAtTheTimeDecodedFromItsKeyframe) {
    struct Case {
        float seconds;
        int64_t frame;
        float time;
    };
    // Keyframes every 4 frames: 0, 4 and 8.
    const Case cases[] = {
        {0.6f, 6, 0.6f},  {0.45f, 4, 0.45f}, {0.95f, 9, 0.95f}, {0.3f, 3, 0.3f},
        {0.0f, 0, 0.0f},  {5.0f, 9, 1.0f},   {-1.0f, 0, 0.0f},  {0.8f, 8, 0.8f},
    };
    struct Clip {
        const char* name;
        bool pagePerFrame;
        int segmentsPerPage;
    };
    // An Ogg segment holds at most 255 bytes, so a larger keyframe needs several segments, and
    // with one segment per page it is spread over several pages. Seeking must then find the page
    // where the keyframe begins, not the one where it ends.
    const Clip clips[] = {
        {"a page per frame", true, 0},
        {"several frames per page", false, 0},
        {"keyframes spanning pages", false, 1},
        {"frames spanning pages", false, 3},
    };
    for (const Clip& tested : clips) {
        ClipSpec spec = SeekClip();
        spec.pagePerFrame = tested.pagePerFrame;
        spec.segmentsPerPage = tested.segmentsPerPage;
        auto clip = Open(Write("seek.ogv", spec));
        ASSERT_TRUE(clip);
        // All seeks run on the same clip, forwards and backwards, so each must also get rid of
        // what the one before it left in the decoder. Frame 6 needs 4 and 5 decoded first, and
        // neither may be shown.
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << tested.name << ", seek " << c.seconds);
            clip->Seek(c.seconds);
            EXPECT_EQ(clip->TimePosition(), c.time);
            TheoraVideoFrame* frame = clip->NextFrame();
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->FrameNumber(), c.frame);
            EXPECT_TRUE(ShowsSeekFrame(*frame, static_cast<int>(c.frame)));
        }
    }
}

TEST_F(VideoKitTest, SeekingAgainToTheFrameAtTheFrontKeepsTheDecodedFrames) {
    auto clip = OpenA();
    ASSERT_TRUE(clip);
    clip->Seek(0.6f);
    clip->Seek(0.6f);  // still looking for frame 6
    ASSERT_TRUE(clip->NextFrame());
    // The queue may hold 8 frames, but only these 4 are left in the clip.
    EXPECT_EQ(clip->QueuedFrames(), 4);  // frames 6 to 9
    // Frame 6 is shown from 0.6 to 0.7, so this seek changes the time but has no reason to decode
    // again.
    clip->Seek(0.65f);                   // frame 6 again
    EXPECT_EQ(clip->QueuedFrames(), 4);
    EXPECT_EQ(clip->TimePosition(), 0.65f);
    // The float 0.7f lies just below 0.7, yet it must select frame 7 and not 6. The queue is
    // emptied even though frame 7 was in it, and stays empty until the next NextFrame decodes.
    clip->Seek(0.7f);
    EXPECT_EQ(clip->QueuedFrames(), 0);
    ASSERT_TRUE(clip->NextFrame());
    EXPECT_EQ(clip->NextFrame()->FrameNumber(), 7);
}

TEST_F(VideoKitTest, PlayingShowsEveryFrameInOrderAndIsDoneOnlyAfterTheLast) {
    auto clip = OpenA();
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->IsDone());
    // Steps of half a frame's length leave no frame late, so none may be missing from the list.
    const std::vector<int64_t> seen = PlayThrough(*clip, 0.05f);
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(clip->IsDone());
    EXPECT_FALSE(clip->Damage());
    EXPECT_FLOAT_EQ(clip->TimePosition(), 1.0f);
    // Time stays at the duration however often a finished clip is updated.
    clip->Update(1.0f);
    EXPECT_FLOAT_EQ(clip->TimePosition(), 1.0f);
}

TEST_F(VideoKitTest, DoneNeedsTheLastFramePoppedAndItsShowingOver) {
    auto clip = OpenA();
    ASSERT_TRUE(clip);
    clip->Seek(0.9f);
    clip->Play();
    ASSERT_TRUE(clip->NextFrame());
    // 0.9 + 0.125 passes the end and is clamped to 1.0, so the time is over while the last frame
    // still waits in the queue.
    clip->Update(0.125f);
    EXPECT_FALSE(clip->IsDone());  // frame 9 still queued
    clip->PopFrame();
    EXPECT_TRUE(clip->IsDone());
    clip->PopFrame();  // on an empty queue: nothing
    EXPECT_EQ(clip->NextFrame(), nullptr);
    // Now the other way round: the frame is popped first and the time runs out afterwards. The
    // clip is still playing from the Play above, since Seek does not pause it.
    clip->Seek(0.9f);
    ASSERT_TRUE(clip->NextFrame());
    clip->PopFrame();
    EXPECT_FALSE(clip->IsDone());  // frame 9 is shown until 1.0
    clip->Update(0.125f);
    EXPECT_TRUE(clip->IsDone());
}

TEST_F(VideoKitTest, RestartGoesBackToTheFirstFrameAndKeepsPlayingOrPaused) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        auto clip = OpenA();
        ASSERT_TRUE(clip);
        // Only reaching the end matters here, so the frames skipped at this step do not count.
        // PlayThrough leaves the clip playing, which is why the paused round calls Pause itself.
        PlayThrough(*clip, 0.125f);
        ASSERT_TRUE(clip->IsDone());
        if (paused)
            clip->Pause();
        clip->Restart();
        EXPECT_EQ(clip->IsPaused(), paused);
        EXPECT_EQ(clip->TimePosition(), 0.0f);
        EXPECT_FALSE(clip->IsDone());
        TheoraVideoFrame* frame = clip->NextFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->FrameNumber(), 0);
        EXPECT_TRUE(Near(PixelAt(*frame, 4, 4), GreyRgb(LeftLuma(0)), kTolerance));
        // Shows that the state is real and not just reported: the clock moves after the restart
        // only if the clip was playing before it.
        clip->Update(0.25f);
        EXPECT_EQ(clip->TimePosition(), paused ? 0.0f : 0.25f);
    }
}

TEST_F(VideoKitTest, UpdateMovesTimeAtThePlaybackSpeedOnlyWhilePlaying) {
    struct Case {
        const char* name;
        float speed, kept;
        bool play;
        float step, time;
    };
    // `kept` is the speed the clip reports after the set: negative and NaN speeds become 0. Time
    // moves by step × speed, so 0.125 at double speed gives 0.25, and 0.5 at speed 4 would give
    // 2.0 but stops at the duration, 1.0. The steps are exact in binary, which allows comparing
    // without a tolerance.
    const Case cases[] = {
        {"a new clip is paused", 1.0f, 1.0f, false, 0.25f, 0.0f},
        {"normal speed", 1.0f, 1.0f, true, 0.25f, 0.25f},
        {"double speed", 2.0f, 2.0f, true, 0.125f, 0.25f},
        {"half speed", 0.5f, 0.5f, true, 0.25f, 0.125f},
        {"zero speed", 0.0f, 0.0f, true, 0.25f, 0.0f},
        {"negative speed", -1.0f, 0.0f, true, 0.25f, 0.0f},
        {"NaN speed", std::nanf(""), 0.0f, true, 0.25f, 0.0f},
        {"negative step", 1.0f, 1.0f, true, -0.25f, 0.0f},
        {"clamped at the duration", 4.0f, 4.0f, true, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = OpenA();
        ASSERT_TRUE(clip);
        clip->SetPlaybackSpeed(c.speed);
        EXPECT_EQ(clip->PlaybackSpeed(), c.kept);
        if (c.play)
            clip->Play();
        clip->Update(c.step);
        EXPECT_EQ(clip->TimePosition(), c.time);
    }
}

TEST_F(VideoKitTest, PauseFreezesTimeUntilPlay) {
    auto clip = OpenA();
    ASSERT_TRUE(clip);
    clip->Play();
    clip->Update(0.25f);
    clip->Pause();
    EXPECT_TRUE(clip->IsPaused());
    clip->Update(0.25f);
    EXPECT_EQ(clip->TimePosition(), 0.25f);
    // A paused clip still hands out the frame due at its time: at 0.25 that is frame 2, shown from
    // 0.2 to 0.3, and frames 0 and 1 are dropped as late.
    EXPECT_EQ(clip->NextFrame()->FrameNumber(), 2);
    clip->Play();
    clip->Update(0.25f);
    EXPECT_EQ(clip->TimePosition(), 0.5f);
}

TEST_F(VideoKitTest, LateFramesAreDroppedAndUpdateToNextFrameJumpsToTheFront) {
    auto clip = OpenA();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->NextFrame()->FrameNumber(), 0);
    clip->PopFrame();
    EXPECT_EQ(clip->NextFrame(), nullptr);  // frame 1 is not due at time 0
    // Returns the seconds it moved the clock, here from 0 to frame 1's start. It does so on a
    // paused clip too, since Play is called only further down.
    EXPECT_FLOAT_EQ(clip->UpdateToNextFrame(), 0.1f);
    EXPECT_FLOAT_EQ(clip->TimePosition(), 0.1f);
    EXPECT_EQ(clip->UpdateToNextFrame(), 0.0f);  // already due
    EXPECT_EQ(clip->NextFrame()->FrameNumber(), 1);
    clip->Play();
    clip->Update(0.375f);  // time 0.475: frames 2 to 4 are due, 2 and 3 are late
    EXPECT_EQ(clip->NextFrame()->FrameNumber(), 4);
}

TEST_F(VideoKitTest, PrecachedCountBoundsTheQueueAndCanBeChanged) {
    auto clip = OpenA(3);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->PrecachedFrames(), 3);
    // Called for its side effect: without workers, NextFrame is what fills the queue up to the
    // limit.
    clip->NextFrame();
    EXPECT_EQ(clip->QueuedFrames(), 3);
    clip->SetPrecachedFrames(6);
    clip->NextFrame();
    EXPECT_EQ(clip->QueuedFrames(), 6);
    // Frames already decoded stay when the count shrinks; decoding waits for room.
    clip->SetPrecachedFrames(2);
    clip->NextFrame();
    EXPECT_EQ(clip->QueuedFrames(), 6);
    // Frames 0 to 5 are queued, so five pops leave only frame 5. That is below the limit of 2, and
    // UpdateToNextFrame decodes one more.
    for (int i = 0; i < 5; ++i)
        clip->PopFrame();
    clip->UpdateToNextFrame();
    EXPECT_EQ(clip->QueuedFrames(), 2);
    // Pairs of the count asked for and the count kept, which is held between 1 and 64. The last
    // pair leaves the limit at 1, so the rest of the clip plays with the smallest queue.
    const int limits[][2] = {{0, 1}, {-4, 1}, {65, 64}, {1 << 30, 64}, {1, 1}};
    for (const auto& limit : limits) {
        clip->SetPrecachedFrames(limit[0]);
        EXPECT_EQ(clip->PrecachedFrames(), limit[1]) << limit[0];
    }
    // The frames after all that are still the clip's frames in order.
    const std::vector<int64_t> rest = PlayThrough(*clip, 0.05f);
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.back(), 9);
    EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
}

TEST_F(VideoKitTest, OtherLogicalStreamsAreSkipped) {
    ClipSpec spec = SeekClip();
    // Adds a Vorbis stream to the same file. Its pages must affect neither the frame count nor the
    // damage report, nor the search for a keyframe when seeking.
    spec.vorbis = true;
    auto clip = Open(Write("with-sound.ogv", spec));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->FrameCount(), 10);
    EXPECT_EQ(PlayThrough(*clip, 0.05f), (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(clip->Damage());
    clip->Seek(0.6f);
    TheoraVideoFrame* frame = clip->NextFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(ShowsSeekFrame(*frame, 6));
}

// Byte offsets of the Ogg pages of a file.
std::vector<size_t> PageOffsets(const std::string& bytes) {
    std::vector<size_t> offsets;
    // Each Ogg page starts with the capture pattern OggS, so the matches in file order serve as
    // page numbers for the tests that cut or overwrite a page.
    for (size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 1))
        offsets.push_back(at);
    return offsets;
}

// An Ogg file whose only page holds a packet that starts like a Theora header but is not one.
void WriteBadTheoraHeader(const std::string& path) {
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    // The byte 0x80 followed by "theora" marks an identification header, so the stream is
    // recognised as Theora. What follows is no valid header, which makes the failure a damaged
    // header rather than a missing video stream.
    unsigned char data[42] = {0x80, 't', 'h', 'e', 'o', 'r', 'a', 9, 9, 9};
    ogg_packet packet{};
    packet.packet = data;
    packet.bytes = sizeof data;
    // Marks the packet as the first of its stream; a reader looks for stream headers on such
    // pages.
    packet.b_o_s = 1;
    ogg_stream_packetin(&stream, &packet);
    ogg_page page;
    std::string bytes;
    // Flushing forces the page out although the packet is far too small to fill one. The page
    // points into the stream's own memory, so its bytes are copied before the stream is cleared.
    while (ogg_stream_flush(&stream, &page) > 0) {
        bytes.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
    ogg_stream_clear(&stream);
    testsupport::WriteFile(path, bytes);
}

TEST_F(VideoKitTest, DamagedFilesFailWithAReasonOrEndEarly) {
    const std::string good = testsupport::ReadFile(Write("a.ogv", ClipA()));
    const std::vector<size_t> pages = PageOffsets(good);
    // Page 0 is the Theora identification header, 1 the other two headers, 2 on frame 0.
    ASSERT_GE(pages.size(), 12u);
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;  // creation fails with this; null: a clip that ends early
        int64_t frames;
        size_t damageAt = 0;  // for a clip that ends early: where it says the damage is
    };
    // With one page per frame after two header pages, frame n is on page n + 2. Cutting into
    // pages[8] therefore costs frame 6 and leaves 6 frames, 0 to 5; garbage from pages[6] on
    // leaves 4.
    const Case cases[] = {
        {"missing", [](const std::string&) {}, "No such file", 0},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "not a regular file", 0},
        {"empty", [](const std::string& p) { testsupport::WriteFile(p, ""); }, "empty", 0},
        {"not Ogg", [](const std::string& p) { testsupport::WriteFile(p, std::string(100000, 'x')); },
         "not an Ogg file", 0},
        {"cut inside the first page", [&](const std::string& p) { testsupport::WriteFile(p, good.substr(0, 30)); },
         "not an Ogg file", 0},
        {"cut inside the headers",
         [&](const std::string& p) { testsupport::WriteFile(p, good.substr(0, pages[1] + 20)); },
         "headers are incomplete", 0},
        {"headers only", [&](const std::string& p) { testsupport::WriteFile(p, good.substr(0, pages[2])); },
         "no complete video frame", 0},
        {"garbage after the headers",
         [&](const std::string& p) { testsupport::WriteFile(p, good.substr(0, pages[2]) + std::string(5000, '\x5a')); },
         "no complete video frame", 0},
        {"no Theora stream",
         [](const std::string& p) {
             ClipSpec spec;
             spec.theora = false;
             spec.vorbis = true;
             testvideo::WriteClip(p, spec);
         },
         "no Theora video stream", 0},
        {"bad Theora header", WriteBadTheoraHeader, "damaged Theora header", 0},
        {"cut inside frame 6's page",
         [&](const std::string& p) { testsupport::WriteFile(p, good.substr(0, pages[8] + 10)); }, nullptr, 6, pages[8]},
        {"last bytes missing",
         [&](const std::string& p) { testsupport::WriteFile(p, good.substr(0, good.size() - 3)); }, nullptr, 9,
         pages.back()},
        {"garbage from frame 4 on",
         [&](const std::string& p) {
             std::string bytes = good;
             std::fill(bytes.begin() + static_cast<ptrdiff_t>(pages[6]), bytes.end(), '\x5a');
             testsupport::WriteFile(p, bytes);
         },
         nullptr, 4, pages[6]},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name of its own for each case keeps the "missing" file really missing and the folder
        // out of the way of later files.
        const std::string path = dir / ("damaged" + std::to_string(index++) + ".ogv");
        c.make(path);
        std::string error;
        auto clip = Open(path, 8, &error);
        if (c.reason) {
            EXPECT_FALSE(clip);
            // The message must name the file as well as the reason.
            EXPECT_NE(error.find(path), std::string::npos) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->FrameCount(), c.frames);
        std::vector<int64_t> expected(static_cast<size_t>(c.frames));
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = static_cast<int64_t>(i);
        // Opening already counts only the usable frames, but the damage is reported once playback
        // has run into it.
        EXPECT_FALSE(clip->Damage());
        EXPECT_EQ(PlayThrough(*clip, 0.05f), expected);
        EXPECT_TRUE(clip->IsDone());
        // The frames the damage cost are counted from the first one missing.
        const std::optional<host::TheoraDamage> damage = clip->Damage();
        // Has to stop the test when empty, because the lines below dereference it.
        ASSERT_TRUE(damage);
        EXPECT_EQ(damage->frame, c.frames);
        EXPECT_EQ(damage->offset, c.damageAt);
    }
}

TEST_F(VideoKitTest, AMissingPageEndsTheClipBeforeIt) {
    ClipSpec spec = SeekClip();
    spec.pagePerFrame = true;
    std::string bytes = testsupport::ReadFile(Write("a.ogv", spec));
    const std::vector<size_t> pages = PageOffsets(bytes);
    ASSERT_GE(pages.size(), 12u);
    // Frame 5's page is taken out whole, and what follows moves down. pages[7] is then the place
    // where frame 6's page starts, the offset expected below.
    bytes.erase(pages[7], pages[8] - pages[7]);  // frame 5's page
    testsupport::WriteFile(dir / "holed.ogv", bytes);
    auto clip = Open(dir / "holed.ogv");
    ASSERT_TRUE(clip);
    // The count comes from the last granule position, which the gap does not touch, so it still
    // says 10 although playback ends after frame 4.
    EXPECT_EQ(clip->FrameCount(), 10);
    EXPECT_EQ(PlayThrough(*clip, 0.05f), (std::vector<int64_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(clip->IsDone());
    // Frame 5 is the first lost, found missing at the page that now follows frame 4's.
    const std::optional<host::TheoraDamage> damage = clip->Damage();
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->frame, 5);
    EXPECT_EQ(damage->offset, pages[7]);
    // Seeking beyond the gap decodes from the keyframe after it, and plays to a clean end.
    clip->Seek(0.9f);
    // Seeking clears the earlier report. Frame 9 needs only the keyframe at 8, which lies beyond
    // the gap.
    EXPECT_FALSE(clip->Damage());
    TheoraVideoFrame* frame = clip->NextFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->FrameNumber(), 9);
    EXPECT_TRUE(ShowsSeekFrame(*frame, 9));
    clip->PopFrame();
    clip->Update(0.2f);
    EXPECT_TRUE(clip->IsDone());
    EXPECT_FALSE(clip->Damage());
}

TEST_F(VideoKitTest, AnUnknownOutputModeFailsCreation) {
    std::string error;
    auto clip = manager.CreateClip(std::make_unique<TheoraFileDataSource>(Write("a.ogv", ClipA())),
                                   static_cast<TheoraOutputMode>(3), 8, false, &error);
    EXPECT_FALSE(clip);
    EXPECT_NE(error.find("output mode 3"), std::string::npos) << error;
    // A null source is refused with a null clip as well.
    EXPECT_FALSE(manager.CreateClip(nullptr, TheoraOutputMode::BGRX, 8, false, &error));
}

// With workers, frames arrive in the background; the test waits for them with a deadline.
TheoraVideoFrame* WaitForFrame(TheoraVideoClip& clip) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (TheoraVideoFrame* frame = clip.NextFrame())
            return frame;
        // Moves the clock to the front frame, even when the clip is paused. Without it a clip at
        // time 0 would never get past frame 0, and the wait would run to its deadline and return
        // null.
        clip.UpdateToNextFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
}

TEST_F(VideoKitTest, WorkersDecodeAheadAndTheirCountCanChangeWhilePlaying) {
    manager.SetWorkerThreads(2);
    EXPECT_EQ(manager.WorkerThreads(), 2);
    auto clip = OpenA(3);
    ASSERT_TRUE(clip);
    std::vector<int64_t> seen;
    // One count for each of the ten frames. The zeros stop the workers midway, so decoding has to
    // pass to the calling thread and back without losing, repeating or reordering a frame.
    const int counts[] = {4, 1, 0, 3, 2, 0, 1, 2, 3, 4};
    for (int count : counts) {
        manager.SetWorkerThreads(count);
        EXPECT_EQ(manager.WorkerThreads(), count);
        TheoraVideoFrame* frame = WaitForFrame(*clip);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(Near(PixelAt(*frame, 4, 4), GreyRgb(LeftLuma(static_cast<int>(frame->FrameNumber()))), kTolerance));
        seen.push_back(frame->FrameNumber());
        clip->PopFrame();
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    clip->Play();
    // Waiting for frame 9 brought the time to 0.9, so this step reaches the end. With workers the
    // end of the stream may be noticed a little later, hence the loop below.
    clip->Update(0.125f);
    for (int i = 0; i < 10000 && !clip->IsDone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(clip->IsDone());
}

TEST_F(VideoKitTest, FramesConvertedBySeveralWorkersEqualThoseOfOneThreadByteForByte) {
    // Large enough to be shared out in bands, with colour changing along both axes and between
    // frames, cropped at an odd row so that bands start between chroma rows.
    ClipSpec spec;
    spec.width = 600;
    spec.height = 333;
    spec.picY = 1;
    spec.frames = 4;
    spec.pixel = [](int n, int x, int y) {
        // The remainders keep luma within 16 to 235 and chroma within 16 to 239. The term 20 × n
        // shifts the luma between frames: the top-left pixel is 16 in frame 0 and 36 in frame 1.
        return YCbCr{static_cast<uint8_t>(16 + (x + 3 * y + 20 * n) % 220), static_cast<uint8_t>(16 + (2 * x + n) % 224),
                     static_cast<uint8_t>(16 + (5 * y + x / 3) % 224)};
    };
    const std::string path = Write("bands.ogv", spec);
    const auto decodeAll = [&](int workers) {
        manager.SetWorkerThreads(workers);
        std::vector<std::vector<uint8_t>> frames;
        auto clip = Open(path);
        EXPECT_TRUE(clip);
        while (clip && static_cast<int>(frames.size()) < spec.frames) {
            TheoraVideoFrame* frame = WaitForFrame(*clip);
            if (!frame)
                break;
            EXPECT_EQ(frame->FrameNumber(), static_cast<int64_t>(frames.size()));
            // Copies the whole buffer, any row padding included, before PopFrame gives the frame
            // up.
            frames.emplace_back(frame->Buffer(), frame->Buffer() + frame->Stride() * frame->Height());
            clip->PopFrame();
        }
        // Ends this run's clip before the next run changes the number of workers.
        manager.DestroyClip(clip);
        return frames;
    };
    const auto alone = decodeAll(0);
    ASSERT_EQ(alone.size(), 4u);
    // Guards the comparison below, which would prove little if all frames were alike.
    EXPECT_TRUE(alone[0] != alone[1]);
    for (int workers : {2, 4})
        EXPECT_TRUE(decodeAll(workers) == alone) << workers << " workers";
}

TEST_F(VideoKitTest, ClipsCanBeDestroyedWhileWorkersDecodeThem) {
    ClipSpec big = Quarters(640, 360);
    // More frames than the 8 the queue holds, so the workers cannot have finished the clip when it
    // is destroyed.
    big.frames = 30;
    const std::string path = Write("big.ogv", big);
    manager.SetWorkerThreads(4);
    for (int round = 0; round < 5; ++round) {
        std::vector<std::shared_ptr<TheoraVideoClip>> clips;
        for (int i = 0; i < 3; ++i) {
            clips.push_back(Open(path));
            ASSERT_TRUE(clips.back());
        }
        clips[0]->Seek(2.0f);
        // Waits of 0, 3, 6, 9 and 12 ms let the destruction meet the workers at different stages.
        // The first clip is also in the middle of a seek.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 3));
        for (auto& clip : clips) {
            // Takes the pointer by reference and leaves it null.
            manager.DestroyClip(clip);
            EXPECT_FALSE(clip);
        }
    }
    // Destroying an already released clip does nothing.
    std::shared_ptr<TheoraVideoClip> none;
    manager.DestroyClip(none);
}

// Does without the fixture, whose own manager would already be the instance. The inner scopes fix
// the order in which the managers die: the second goes first and must not clear the instance, and
// the clip is held outside both so that it is still there when the first is gone.
TEST(VideoKitManager, TheFirstLiveManagerIsTheInstanceAndAClipOutlivesItsManager) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testvideo::WriteClip(dir / "a.ogv", ClipA()));
    EXPECT_EQ(TheoraVideoManager::Instance(), nullptr);
    std::shared_ptr<TheoraVideoClip> clip;
    {
        TheoraVideoManager first(2);
        {
            TheoraVideoManager second(1);
            EXPECT_EQ(TheoraVideoManager::Instance(), &first);
        }
        EXPECT_EQ(TheoraVideoManager::Instance(), &first);
        clip = first.CreateClip(std::make_unique<TheoraFileDataSource>(dir / "a.ogv"));
        ASSERT_TRUE(clip);
    }
    EXPECT_EQ(TheoraVideoManager::Instance(), nullptr);
    // Without its manager's workers the clip decodes on the caller's thread.
    TheoraVideoFrame* frame = clip->NextFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->FrameNumber(), 0);
}

} // namespace
