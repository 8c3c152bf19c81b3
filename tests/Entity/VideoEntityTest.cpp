// The video entity on clips written at test time: its geometry, the alpha taken side by side
// or from a mask, the catch-up below 24 frames per second, stop, loop and end, the tracks that
// play along, damaged files, released videos, waits that give up, the pixels it draws and its
// script class. The kit decodes on the calling thread unless a test asks for workers.
#include "platform/PgeTestSupport.h"
#include "support/Pixels.h"
#include "support/SoundFiles.h"
#include "support/TheoraClips.h"

#include "EntityManager/Entity/Audio/SoundEntity.h"
#include "EntityManager/Entity/Audio/VoiceEntity.h"
#include "EntityManager/Entity/Video/VideoEntity.h"
#include "EntityManager/Entity/Video/VideoFrameWriter.h"
#include "EntityManager/Entity/Video/VideoMask.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"
#include "audio/AudioManager.h"
#include "host/sound/AudioDevice.h"
#include "host/sound/SoundStream.h"
#include "host/video/TheoraFileDataSource.h"
#include "host/video/TheoraVideoClip.h"
#include "host/video/TheoraVideoFrame.h"
#include "host/video/TheoraVideoManager.h"
#include "platform/pgeSprite.h"
#include "script/ScriptManager.h"
#include "script/ScriptErrorRepeats.h"

#include <luabind/luabind.hpp>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

using PelorinEngine::CEntity;
using PelorinEngine::CVideoEntity;
using PelorinEngine::EntityManager;
using PelorinEngine::VideoAlpha;
using PelorinEngine::VideoFrameView;
using PelorinEngine::VideoMaskView;
using PelorinEngine::WriteVideoFrame;
using testsupport::Near;
using testsupport::Rgb;
using testvideo::ClipA;
using testvideo::ClipSpec;
using testvideo::LeftLuma;
using testvideo::YCbCr;

namespace {

// One rate serves the manual device and the WAV files the tests write, and Run turns a time step
// into sample frames with it: 0.125 s is 5512.5 frames, which lround takes to 5513.
constexpr int kRate = 44100;
// Theora's Y'CbCr coding and the conversion back are lossy by a few steps.
constexpr int kTolerance = 3;
// Fills a texture before a frame is written, so that a pixel the writer skipped can be told from
// one it wrote. In the tests of frames that do not fit, the frame's red is 7 throughout, while
// this word has red 0xAD, so no written pixel can equal it.
constexpr uint32_t kUntouched = 0xDEADBEEFu;

// Expected grey of a luma value in video range, where 16 is black and 235 is white: the factor is
// 255 / 219. Luma 128 gives 112 × 1.164383 = 130.4, so 130; 235 gives 255. Values outside 16 to
// 235 are clamped to 0 or 255.
int Grey(int luma) { return std::clamp(static_cast<int>(std::lround(1.164383 * (luma - 16))), 0, 255); }
Rgb GreyRgb(int luma) { return {Grey(luma), Grey(luma), Grey(luma)}; }

// Clip A side by side shows its grey left half through the alpha of its right half: transparent
// in the top rows, opaque in the bottom rows.

// Clip B: 640×360, 2 frames, mid grey on the left and white on the right.
ClipSpec ClipB() {
    // Both chroma values are 128, which is neutral, so the picture is pure grey. Taken side by
    // side, the left half shows grey 130 and the white right half makes all of it opaque. That
    // lets a test tell the picture's columns from the transparent margins by alpha alone.
    ClipSpec spec;
    spec.width = 640;
    spec.height = 360;
    spec.frames = 2;
    spec.pixel = [](int, int x, int) { return YCbCr{static_cast<uint8_t>(x < 320 ? 128 : 235), 128, 128}; };
    return spec;
}

// Reads a 0xAARRGGBB word and drops the alpha, so colours are compared even where a pixel is fully
// transparent. 0xFF1E140A gives red 30, green 20, blue 10.
Rgb ColourOf(uint32_t word) {
    return {static_cast<int>(word >> 16 & 255), static_cast<int>(word >> 8 & 255), static_cast<int>(word & 255)};
}
int AlphaOf(uint32_t word) { return static_cast<int>(word >> 24); }

// The screen as cleared: nothing of the video drawn.
testing::AssertionResult AllRed(const testsupport::Image& image) {
    return testsupport::FilledExactly(image, 0, 0, 0, 0, testsupport::kRed, testsupport::kRed);
}

// The text may stand anywhere in an entry, so a file name is found inside a longer message. This
// says nothing about how many entries hold it; CountMentions is for that.
bool Mentions(const std::vector<std::string>& entries, const std::string& text) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& e) { return e.find(text) != std::string::npos; });
}

// Counts entries, not occurrences: an entry that holds the text twice counts once. Tests pass
// "Error: " or "Warning: " to require that a fault is logged exactly once.
int CountMentions(const std::vector<std::string>& entries, const std::string& text) {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const std::string& e) { return e.find(text) != std::string::npos; }));
}

// The frame loop runs on the scripted clock until the platform has measured a rate on the
// wanted side of 24 frames per second; the rate stays measured after the loop ends.
PGE* g_pge = nullptr;
// MeasuringFrame takes no arguments, so the wanted side and the frame count reach it through these
// globals. MeasureFrameRate sets them before each loop.
bool g_wantSlow = false;
int g_frames = 0;
constexpr int kMaxFrames = 5000;

// True ends the loop. The count is raised first, on each call, so a rate that never reaches the
// wanted side still ends the loop at 5000 frames, which MeasureFrameRate then reports. A rate of 0
// means none is measured yet and must not pass as slow. At 20 frames per second with a slow rate
// wanted, both sides of the comparison are true and the loop ends.
bool MeasuringFrame() {
    const float fps = g_pge->Timer_GetFPS();
    return ++g_frames >= kMaxFrames || (fps > 0.0f && (fps < 24.0f) == g_wantSlow);
}

class VideoEntityTest : public pgetest::PgeFixture {
protected:
    // The kit, the audio manager and the entity manager must exist before a test makes a video,
    // since creating one opens its clip and its tracks. The rate is measured at 60 so that each
    // Update advances the video by its own step; a test of the catch-up measures again. A failed
    // assertion inside MeasureFrameRate leaves only that helper, and SetUp goes on.
    void SetUp() override {
        PgeFixture::SetUp();
        pge_->System_SetStateBool(PGE_DONTSUSPEND, true);
        Initiate();
        log_ = std::make_unique<pgetest::LogCapture>(dir_);
        kit_ = std::make_unique<host::TheoraVideoManager>(0);
        audio_ = std::make_unique<PelorinEngine::AudioManager>(host::AudioDevice::OpenManual(kRate, 2));
        manager_ = std::make_unique<EntityManager>();
        MeasureFrameRate(60);
        clipA_ = Write("a.ogv", ClipA());
    }
    // The entity manager goes first, so the videos it owns, with their tracks and clips, are
    // deleted while the audio manager and the kit still exist. The mask lookup is cleared because
    // a test may have set one that refers to its own local variables. Tests that already reset
    // manager_ are fine here, as resetting an empty pointer does nothing.
    void TearDown() override {
        manager_.reset();
        audio_.reset();
        kit_.reset();
        PelorinEngine::SetMaskTextureLookup({});
        log_.reset();
        g_pge = nullptr;
        PgeFixture::TearDown();
    }

    // Runs the platform's frame loop at the given rate until the measured rate lies on the same
    // side of 24: 20 asks for a slow one, 30 and 60 for one that is not. A loop that used up its
    // frames fails the assertion, as the video's behaviour would then be tested at the wrong rate.
    void MeasureFrameRate(int fps) {
        g_pge = pge_;
        g_wantSlow = fps < 24;
        g_frames = 0;
        pge_->System_SetStateInt(PGE_FPS, fps);
        pge_->System_SetStateFunc(PGE_FRAMEFUNC, MeasuringFrame);
        ASSERT_TRUE(pge_->System_Start());
        ASSERT_LT(g_frames, kMaxFrames) << "no rate measured at " << fps;
    }

    // The file lands in the test's temporary directory. A failed write is recorded but does not
    // stop the test, so the path is returned either way.
    std::string Write(const std::string& name, const ClipSpec& spec) {
        const std::string path = dir_ / name;
        EXPECT_TRUE(testvideo::WriteClip(path, spec)) << path;
        return path;
    }

    // A factory entity, adopted by the manager.
    CVideoEntity* Make(const std::string& path, bool sideBySide, const std::string& sound = "",
                       const std::string& voice = "") {
        // The factory takes the side-by-side flag last, while Make takes it second so that the
        // tracks can be left out. A new entity waits in the manager's pending list until an
        // Update; a step of 0 takes it in without moving time. The manager owns the result: it is
        // deleted in the Update after Destroy, and the pointer must not be used from then on.
        CVideoEntity* video = PelorinEngine::CreateVideoEntity(path, sound, voice, sideBySide);
        manager_->Update(0.0f);
        return video;
    }

    // The texture's pixels as 0xAARRGGBB words, rows of its width.
    std::vector<uint32_t> TexturePixels(pgeTexture texture) {
        // The size is that of the texture as it lies in memory, since that is the length of the
        // locked rows. The pixels are copied out because the pointer holds only until the unlock.
        // A texture that cannot be locked gives an empty vector, which ShowsFrame reports as a
        // failure.
        const int w = pge_->Texture_GetWidth(texture, false), h = pge_->Texture_GetHeight(texture, false);
        std::vector<uint32_t> pixels;
        if (const uint32_t* p = pge_->Texture_Lock(texture, true)) {
            pixels.assign(p, p + static_cast<size_t>(w) * static_cast<size_t>(h));
            pge_->Texture_Unlock(texture);
        }
        return pixels;
    }

    // Frame n of clip A in its left half, at points away from the 8×8 block edges.
    testing::AssertionResult ShowsFrame(CVideoEntity& video, int n) {
        // Compares colours without alpha, so the points in row 2 count too, although clip A is
        // transparent there when taken side by side. The index uses the video's width as the row
        // length, which holds while the texture is exactly as wide as the picture.
        const std::vector<uint32_t> pixels = TexturePixels(video.GetTexture());
        if (pixels.empty())
            return testing::AssertionFailure() << "no texture";
        for (int y : {2, 28})
            for (int x : {4, 20}) {
                testing::AssertionResult near =
                    Near(ColourOf(pixels[static_cast<size_t>(y * video.GetWidth() + x)]), GreyRgb(LeftLuma(n)), kTolerance);
                if (!near)
                    return near << " at " << x << "," << y << " for frame " << n;
            }
        return testing::AssertionSuccess();
    }

    // One frame on a red screen, read back.
    testsupport::Image Screen() {
        // The clear is opaque red, so wherever the video is hidden or transparent the read-back
        // pixel is pure red. The buffer is read after the scene has ended, when all that Render
        // queued has been drawn.
        testsupport::Image image;
        EXPECT_TRUE(pge_->Gfx_BeginScene());
        pge_->Gfx_Clear(0xFFFF0000);
        manager_->Render();
        pge_->Gfx_EndScene();
        EXPECT_TRUE(impl_->ReadBackBuffer(image.width, image.height, image.bgra));
        return image;
    }

    // The video and the audio manager advance together; the device plays what that time holds.
    void Run(CVideoEntity& video, int steps, float dt) {
        // Calls the video's own Update, not the manager's, so an entity paused by the scene would
        // advance here as well. The video goes first in each step, so a track it starts, stops or
        // restarts is in that state before the device renders the step. The buffer holds two
        // samples per frame, as the device is stereo.
        const int frames = static_cast<int>(std::lround(dt * kRate));
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        for (int i = 0; i < steps; ++i) {
            video.Update(dt);
            audio_->Update(dt);
            audio_->GetDevice()->Render(out.data(), frames);
        }
    }

    // Returns just the entries logged while the action runs, so messages from SetUp or an earlier
    // step cannot blur a count.
    std::vector<std::string> Entries(const std::function<void()>& action) { return log_->NewEntries(action); }

    // Declared first and therefore destroyed last: the temporary files outlive the log, the clips
    // and the sounds that use them.
    pgetest::TempDir dir_;
    std::unique_ptr<pgetest::LogCapture> log_;
    std::unique_ptr<host::TheoraVideoManager> kit_;
    std::unique_ptr<PelorinEngine::AudioManager> audio_;
    std::unique_ptr<EntityManager> manager_;
    std::string clipA_;
};

// ---- Construction ---------------------------------------------------------------------------

TEST_F(VideoEntityTest, PictureSizeSpriteAndHotSpotFollowTheClipAndTheMode) {
    // Side by side halves the width, so clip A's 64 columns become 32 and clip B's 640 become 320,
    // while the height stays. The same size must show up in the entity, its texture, the sprite's
    // rectangle and, halved, the hot spot: for 320 × 360 that is (160, 180).
    const std::string clipB = Write("b.ogv", ClipB());
    struct Case {
        const char* name;
        std::string path;
        bool sideBySide;
        int width, height;
    } const cases[] = {
        {"clip A side by side", clipA_, true, 32, 32},
        {"clip B side by side", clipB, true, 320, 360},
        {"clip B whole", clipB, false, 640, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVideoEntity* video = Make(c.path, c.sideBySide);
        EXPECT_EQ(video->GetWidth(), c.width);
        EXPECT_EQ(video->GetHeight(), c.height);
        ASSERT_NE(video->GetTexture(), 0u);
        EXPECT_EQ(pge_->Texture_GetWidth(video->GetTexture(), false), c.width);
        EXPECT_EQ(pge_->Texture_GetHeight(video->GetTexture(), false), c.height);
        ASSERT_NE(video->GetSprite(), nullptr);
        float x, y, w, h, hx, hy;
        video->GetSprite()->GetTextureRect(&x, &y, &w, &h);
        video->GetSprite()->GetHotSpot(&hx, &hy);
        EXPECT_EQ(std::vector<float>({x, y, w, h, hx, hy}),
                  std::vector<float>({0.0f, 0.0f, static_cast<float>(c.width), static_cast<float>(c.height),
                                      c.width * 0.5f, c.height * 0.5f}));
        // Created paused and unstarted, with the documented defaults.
        EXPECT_FALSE(video->IsPlaying());
        EXPECT_TRUE(video->IsVideoPaused());
        EXPECT_FALSE(video->IsLooping());
        EXPECT_FALSE(video->IsUsingMask());
        EXPECT_EQ(video->GetSoftSizeX(), 20);
        EXPECT_EQ(video->GetSoftSizeY(), 20);
        EXPECT_TRUE(video->GetChildren().empty());
    }
    // No case destroys its video, so all three are still managed.
    EXPECT_EQ(manager_->GetEntityCount(), 3u);
}

// Each case makes its bad file, or none, and then drives the entity through nearly all its calls.
// The factory still returns an entity, so callers get something they can use without a null check,
// and creating it is the one moment that logs.
TEST_F(VideoEntityTest, DamagedOrMissingFilesGiveAnInertEntityAndAnErrorNamingTheFile) {
    const std::string good = testsupport::ReadFile(clipA_);
    struct Case {
        const char* name;
        std::string path;
        std::function<void(const std::string&)> make;
    } const cases[] = {
        {"missing", "Data/Video/none.ogv", [](const std::string&) {}},
        {"truncated inside the headers", dir_ / "cut.ogv",
         [&](const std::string& p) { testsupport::WriteFile(p, good.substr(0, 200)); }},
        {"not Ogg", dir_ / "text.ogv", [](const std::string& p) { testsupport::WriteFile(p, std::string(5000, 'x')); }},
        {"no video stream", dir_ / "sound.ogv",
         [](const std::string& p) {
             ClipSpec spec;
             spec.theora = false;
             spec.vorbis = true;
             testvideo::WriteClip(p, spec);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(c.path);
        CVideoEntity* video = nullptr;
        // The clock covers creation and all the calls after it. A wait for a frame that never
        // comes lasts about two seconds, as a later test shows, so finishing within one second
        // proves that an entity without a clip does not wait in PlayVideo, SetOnFirstFrame or
        // SetOnLastFrame.
        const auto started = std::chrono::steady_clock::now();
        const std::vector<std::string> entries = Entries([&] { video = Make(c.path, false); });
        EXPECT_EQ(CountMentions(entries, "Error: "), 1) << testing::PrintToString(entries);
        EXPECT_TRUE(Mentions(entries, c.path)) << testing::PrintToString(entries);
        ASSERT_NE(video, nullptr);
        EXPECT_TRUE(video->IsDone());
        EXPECT_EQ(video->GetTexture(), 0u);
        EXPECT_EQ(video->GetSprite(), nullptr);
        // The error was logged at creation, so none of these calls may log again. DestroyVideo
        // comes twice to show that releasing an entity that holds nothing, and releasing it once
        // more, are both harmless.
        const std::vector<std::string> later = Entries([&] {
            video->PlayVideo();
            video->StopVideo();
            video->RestartVideo();
            video->SetOnFirstFrame();
            video->SetOnLastFrame();
            video->SetSoftSizeXY(4, 4);
            video->SetMask("mask.png");
            video->SetLoop(true);
            video->Seek(0.5f);
            video->Update(0.25f);
            EXPECT_EQ(video->UpdateToNextFrame(), 0.0f);
            video->DestroyVideo();
            video->DestroyVideo();
        });
        EXPECT_TRUE(later.empty()) << testing::PrintToString(later);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
        EXPECT_FALSE(video->IsPlaying());
        EXPECT_FALSE(video->IsUsingMask());
        EXPECT_EQ(video->GetDuration(), 0.0f);
        EXPECT_EQ(video->GetTimePosition(), 0.0f);
        // Update and Render also go through the manager, as in a running game: a finished entity
        // without a sprite must pass both and leave the screen red.
        manager_->Update(0.25f);
        EXPECT_TRUE(AllRed(Screen()));
    }
}

// ---- Writing frames into the texture --------------------------------------------------------

struct Bgrx {
    // Members follow the byte order of a decoded frame: blue, green, red. MakeFrame fills the
    // fourth byte itself.
    uint8_t b, g, r;
};

// Builds a tightly packed frame with a stride of width × 4. The fourth byte is 255 everywhere, so
// a transparent pixel in the texture can only come from the writer's own alpha and not from a
// copied byte.
std::vector<uint8_t> MakeFrame(int width, int height, const std::function<Bgrx(int, int)>& pixel) {
    std::vector<uint8_t> bytes(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Bgrx c = pixel(x, y);
            uint8_t* p = &bytes[static_cast<size_t>((y * width + x) * 4)];
            p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 255;
        }
    return bytes;
}

uint32_t Word(Bgrx c, int alpha) {
    // Expected texture word for a colour and an alpha: blue 10, green 20, red 30 with alpha 255 is
    // 0xFF1E140A. The alpha is made unsigned before the shift, since 255 << 24 does not fit a
    // signed 32-bit int.
    return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

// The left margin is the spare width halved and rounded down, and an odd spare column goes to the
// right. A picture 4 wide starts at column 2 in a texture of 8, at column 1 in one of 7 (one
// column left, two right), and at column 0 in one of 5.
TEST(VideoFrameWriter, ThePictureIsCentredWithTransparentColumnsOfItsFirstColourBeside) {
    // Every picture pixel differs; in side-by-side frames the right half holds black in row 0
    // and a colour whose weighted grey is 149.1 in row 1.
    const auto picture = [](int x, int y) {
        return Bgrx{static_cast<uint8_t>(10 + x), static_cast<uint8_t>(20 + y), static_cast<uint8_t>(30 + x + y)};
    };
    // Pixels the mask does not reach are opaque: column 3 of row 0 and all of row 1 expect 255.
    const uint8_t mask[] = {0, 60, 120};  // 3 × 1: covers only the top-left three pixels
    struct Case {
        const char* name;
        int frameWidth;
        VideoAlpha alpha;
        int textureWidth;
        int offset, visible;
        // The 149 pins down the weights. For red 100, green 200 and blue 10, the weights 0.30,
        // 0.59 and 0.11 give 30 + 118 + 1.1 = 149.1. A plain average would give 103, and red and
        // blue swapped would give 132.
        std::function<int(int x, int y)> alphaAt;  // for picture pixel (x, y)
    } const cases[] = {
        {"opaque, even margin", 4, VideoAlpha::Opaque, 8, 2, 4, [](int, int) { return 255; }},
        {"side by side, odd margin", 8, VideoAlpha::SideBySide, 7, 1, 4, [](int, int y) { return y == 0 ? 0 : 149; }},
        {"mask smaller than the picture", 4, VideoAlpha::Mask, 5, 0, 4,
         [&](int x, int y) { return y == 0 && x < 3 ? mask[x] : 255; }},
        {"picture as wide as the texture", 4, VideoAlpha::Opaque, 4, 0, 4, [](int, int) { return 255; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Number of picture columns in the frame. In a side-by-side frame of 8 the columns 0 to 3
        // are the picture and 4 to 7 carry its alpha; in the other modes the whole frame is
        // picture.
        const int half = c.alpha == VideoAlpha::SideBySide ? c.frameWidth / 2 : c.frameWidth;
        const std::vector<uint8_t> frame = MakeFrame(c.frameWidth, 2, [&](int x, int y) {
            if (x < half)
                return picture(x, y);
            return y == 0 ? Bgrx{0, 0, 0} : Bgrx{10, 200, 100};
        });
        // The pre-fill makes the margins count: they must be written too, or the sentinel stays
        // and the comparison below fails.
        std::vector<uint32_t> texture(static_cast<size_t>(c.textureWidth * 2), kUntouched);
        ASSERT_TRUE(WriteVideoFrame({frame.data(), c.frameWidth, 2, c.frameWidth * 4}, c.alpha, {mask, 3, 1},
                                    texture.data(), c.textureWidth, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < c.textureWidth; ++x) {
                // Margin pixels in both rows carry the colour of picture pixel (0, 0) with alpha
                // 0, so row 1 does not use its own first pixel. In the first case these are
                // columns 0, 1, 6 and 7.
                const bool inside = x >= c.offset && x < c.offset + c.visible;
                const uint32_t want =
                    inside ? Word(picture(x - c.offset, y), c.alphaAt(x - c.offset, y)) : Word(picture(0, 0), 0);
                EXPECT_EQ(texture[static_cast<size_t>(y * c.textureWidth + x)], want) << x << "," << y;
            }
    }
}

TEST(VideoFrameWriter, FramesThatDoNotFitWriteNothingOutsideTheTexture) {
    // One 9 × 4 frame serves all cases. A case may claim fewer rows than it has, but the stride
    // passed stays 9 × 4 bytes, because that is how the rows lie in memory.
    const std::vector<uint8_t> frame = MakeFrame(9, 4, [](int x, int y) {
        return Bgrx{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7};
    });
    struct Case {
        const char* name;
        int frameWidth, frameHeight;
        VideoAlpha alpha;
        int textureWidth, textureHeight;
        // Too much width is refused outright, while too much height is cut: of 4 rows a texture of
        // 2 takes the first 2. A side-by-side width of 9 halves to 4 columns, which just fit a
        // texture of 4. A frame of 2 rows in a texture of 4 leaves the lower two as they were.
        bool written;
        int rows;  // rows written
    } const cases[] = {
        {"wider than the texture", 9, 4, VideoAlpha::Opaque, 8, 4, false, 0},
        {"taller than the texture", 9, 4, VideoAlpha::Opaque, 9, 2, true, 2},
        {"odd side-by-side width", 9, 4, VideoAlpha::SideBySide, 4, 4, true, 4},
        {"shorter than the texture", 9, 2, VideoAlpha::Mask, 9, 4, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly the texture's size, so that a write past it is caught.
        std::vector<uint32_t> texture(static_cast<size_t>(c.textureWidth * c.textureHeight), kUntouched);
        EXPECT_EQ(WriteVideoFrame({frame.data(), c.frameWidth, c.frameHeight, 9 * 4}, c.alpha, {},
                                  texture.data(), c.textureWidth, c.textureHeight),
                  c.written);
        // Holds in both directions: each pixel above the row limit must have been written, and
        // each one from that row on must still hold the sentinel. For the refused frame the limit
        // is 0, so nothing at all may have changed.
        for (int y = 0; y < c.textureHeight; ++y)
            for (int x = 0; x < c.textureWidth; ++x)
                EXPECT_EQ(texture[static_cast<size_t>(y * c.textureWidth + x)] == kUntouched, y >= c.rows)
                    << x << "," << y;
    }
}

// A platform that made the texture wider than asked: the picture sits in the middle with
// transparent columns on both sides.
TEST_F(VideoEntityTest, ADecodedSideBySideFrameInAWidenedTextureIsCentred) {
    // Takes a frame straight from the decoder, without an entity, because the texture width has to
    // be chosen here. The frame's own stride is passed on, as decoded rows may be longer than the
    // picture.
    auto clip = kit_->CreateClip(std::make_unique<host::TheoraFileDataSource>(Write("b.ogv", ClipB())));
    ASSERT_TRUE(clip);
    host::TheoraVideoFrame* frame = clip->NextFrame();
    ASSERT_TRUE(frame);
    std::vector<uint32_t> texture(512 * 360, kUntouched);
    ASSERT_TRUE(WriteVideoFrame({frame->Buffer(), frame->Width(), frame->Height(), frame->Stride()},
                                VideoAlpha::SideBySide, {}, texture.data(), 512, 360));
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 512; ++x) {
            // The picture is 640 / 2 = 320 wide, so the margin is (512 − 320) / 2 = 96 and the
            // picture covers columns 96 to 415. The colour is checked in the margins as well,
            // since they repeat the picture's first colour, which is the same grey.
            const uint32_t word = texture[static_cast<size_t>(y * 512 + x)];
            if (x < 96 || x >= 416)
                ASSERT_EQ(AlphaOf(word), 0) << x << "," << y;
            else
                ASSERT_GE(AlphaOf(word), 255 - kTolerance) << x << "," << y;
            ASSERT_TRUE(Near(ColourOf(word), GreyRgb(128), kTolerance)) << x << "," << y;
        }
}

TEST_F(VideoEntityTest, SideBySideAlphaComesFromTheRightHalf) {
    CVideoEntity* video = Make(clipA_, true);
    // PlayVideo itself waits for the first frame and writes it, so the texture can be read without
    // an Update.
    video->PlayVideo();
    const std::vector<uint32_t> pixels = TexturePixels(video->GetTexture());
    ASSERT_EQ(pixels.size(), 32u * 32u);
    // Rows away from the 8×8 blocks that meet at the black-white edge in row 16.
    for (int y : {0, 1, 2, 3, 4, 5, 6, 7, 24, 25, 26, 27, 28, 29, 30, 31})
        for (int x = 0; x < 32; ++x) {
            // The colour is compared in the transparent rows too: alpha 0 must not blank it. The
            // opaque rows may fall short of 255 by the coding loss.
            const uint32_t word = pixels[static_cast<size_t>(y * 32 + x)];
            if (y < 8)
                ASSERT_EQ(AlphaOf(word), 0) << x << "," << y;
            else
                ASSERT_GE(AlphaOf(word), 255 - kTolerance) << x << "," << y;
            ASSERT_TRUE(Near(ColourOf(word), GreyRgb(LeftLuma(0)), kTolerance)) << x << "," << y;
        }
}

// ---- Masks ----------------------------------------------------------------------------------

TEST_F(VideoEntityTest, SoftEdgesRampToTheBorderAndTakeAnySize) {
    CVideoEntity* video = Make(Write("b.ogv", ClipB()), false);
    // Each edge ramps from 0 to 255 over the soft size, and the ramps of the two axes multiply.
    // Column 10 gives 10 / 20 × 255 = 127.5, cut to 127; the point (10, 10) gives a quarter of
    // 255, cut to 63.
    video->SetSoftSizeXY(20, 20);
    EXPECT_TRUE(video->IsUsingMask());
    const std::vector<uint8_t>& mask = video->GetMask();
    ASSERT_EQ(mask.size(), 640u * 360u);
    // The far edges count from the full width or height, so they do not reach 0: column 639 is 640
    // − 639 = 1 step in and gives 12, whereas column 0 gives 0. Row 355 is 5 steps from 360 and
    // gives 63.
    const struct {
        int x, y, value;
    } points[] = {
        {0, 100, 0}, {10, 100, 127}, {20, 100, 255}, {21, 100, 255}, {10, 10, 63},
        {320, 0, 0}, {320, 10, 127}, {639, 100, 12}, {320, 355, 63}, {320, 180, 255},
    };
    for (const auto& p : points)
        EXPECT_EQ(mask[static_cast<size_t>(p.y * 640 + p.x)], p.value) << p.x << "," << p.y;

    video->SetSoftEdges(false);
    EXPECT_FALSE(video->IsUsingMask());

    // Sizes below 1 are raised to 1, so the ramp never divides by zero or runs backwards. At size
    // 1 column 0 is still transparent and column 1 is already opaque.
    video->SetSoftSizeXY(0, -5);
    EXPECT_TRUE(video->IsUsingMask());
    EXPECT_EQ(video->GetSoftSizeX(), 1);
    EXPECT_EQ(video->GetSoftSizeY(), 1);
    EXPECT_EQ(video->GetMask()[0], 0);
    EXPECT_EQ(video->GetMask()[100 * 640 + 1], 255);

    // So wide that the whole picture is one corner ramp far below one step: all transparent.
    for (int size : {65536, INT_MAX}) {
        SCOPED_TRACE(size);
        // At 65536 the brightest point, the middle, is 320 / 65536 × 180 / 65536 × 255, about
        // 0.003, and is cut to 0. The two sizes multiplied are 2^32, more than 32 bits hold, so
        // these values also show that no overflow turns a pixel visible.
        video->SetSoftSizeXY(size, size);
        EXPECT_EQ(std::count(video->GetMask().begin(), video->GetMask().end(), 0), 640 * 360);
    }
}

TEST_F(VideoEntityTest, AMaskImageGivesItsAlphaAndOpaquePixelsBeyondIt) {
    // 48 × 16: alpha x + y; the clip is 64 × 32.
    const pgeTexture image = pge_->Texture_Create(48, 16);
    ASSERT_NE(image, 0u);
    uint32_t* p = pge_->Texture_Lock(image, false);
    ASSERT_NE(p, nullptr);
    // The alpha runs from 0 to 15 + 47 = 62 and differs from the constant colour 0x123456 beneath
    // it, so a mask built from a colour channel instead of the alpha would not match.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x)
            p[y * 48 + x] = static_cast<uint32_t>(x + y) << 24 | 0x123456;
    pge_->Texture_Unlock(image);
    std::vector<std::string> asked;
    // The lookup refers to two locals of this test, so it must not outlive them. It is cleared on
    // the last line, and TearDown clears it when an assertion leaves the test early.
    PelorinEngine::SetMaskTextureLookup([&](const std::string& path) -> pgeTexture {
        asked.push_back(path);
        return path == "Data/mask.png" ? image : 0;
    });

    CVideoEntity* video = Make(clipA_, false);
    video->SetMask("Data/mask.png");
    EXPECT_TRUE(video->IsUsingMask());
    const std::vector<uint8_t>& mask = video->GetMask();
    ASSERT_EQ(mask.size(), 64u * 32u);
    // The mask has the size of the clip, not of the image. Pixel (47, 15) takes the image's 62,
    // while (48, 0) and (0, 16) lie beyond it and are 255.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(mask[static_cast<size_t>(y * 64 + x)], x < 48 && y < 16 ? x + y : 255) << x << "," << y;

    // An image that is not found replaces the old mask by an opaque one instead of leaving it in
    // place, and the lookup is asked once for each SetMask.
    video->SetMask("Data/none.png");
    EXPECT_EQ(std::count(video->GetMask().begin(), video->GetMask().end(), 255), 64 * 32);
    EXPECT_EQ(asked, (std::vector<std::string>{"Data/mask.png", "Data/none.png"}));
    PelorinEngine::SetMaskTextureLookup({});
}

// ---- Playing --------------------------------------------------------------------------------

TEST_F(VideoEntityTest, BelowTwentyFourFramesPerSecondEverySecondUpdateAdvancesByBoth) {
    // At 20 frames per second the first Update is held back and the second advances by both steps,
    // 2 × 0.0625 = 0.125. Four updates leave nothing held, so at 30 the time goes on from 0.25 by
    // 0.0625 each. All these values are sums of powers of two, exact in float, which is why they
    // are compared without a tolerance.
    CVideoEntity* video = Make(clipA_, true);
    video->PlayVideo();
    ASSERT_EQ(video->GetTimePosition(), 0.0f);
    struct Step {
        int fps;
        std::vector<float> times;  // after each Update(0.0625)
    } const steps[] = {
        {20, {0.0f, 0.125f, 0.125f, 0.25f}},
        {30, {0.3125f, 0.375f, 0.4375f}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.fps);
        MeasureFrameRate(s.fps);
        std::vector<float> times;
        for (size_t i = 0; i < s.times.size(); ++i) {
            video->Update(0.0625f);
            times.push_back(video->GetTimePosition());
        }
        EXPECT_EQ(times, s.times);
    }
    // Clip A shows ten frames in one second, so 0.4375 s falls into frame 4.
    EXPECT_TRUE(ShowsFrame(*video, 4));
}

TEST_F(VideoEntityTest, StopVideoLeavesItPausedHiddenOnTheFirstFrameWithItsTracksStopped) {
    // Two seconds of sound outlast the one-second clip, so a silent track has been stopped and has
    // not simply run out.
    testsound::WriteConstant(dir_ / "two.wav", 0.5f, 2 * kRate, 1, kRate);
    const std::string sound = dir_ / "two.wav";
    for (bool playedFirst : {true, false}) {
        SCOPED_TRACE(playedFirst ? "while playing" : "never played");
        CVideoEntity* video = Make(clipA_, true, sound);
        ASSERT_NE(video->GetSoundEntity(), nullptr);
        if (playedFirst) {
            video->PlayVideo();
            // Four steps of 0.125 s make 0.5 s, which is the start of frame 5, and the track must
            // have moved along with it.
            Run(*video, 4, 0.125f);
            ASSERT_TRUE(ShowsFrame(*video, 5));
            ASSERT_TRUE(video->GetSoundEntity()->IsPlaying());
            ASSERT_GT(video->GetSoundEntity()->GetPosition(), 0.4f);
        }
        // Both cases must end alike. A video never played has no position to go back from, yet
        // StopVideo still brings frame 0 into the texture.
        video->StopVideo();
        EXPECT_FALSE(video->IsPlaying());
        EXPECT_TRUE(video->IsVideoPaused());
        EXPECT_TRUE(video->IsHidden());
        EXPECT_EQ(video->GetTimePosition(), 0.0f);
        EXPECT_TRUE(ShowsFrame(*video, 0));
        EXPECT_FALSE(video->GetSoundEntity()->IsPlaying());
        EXPECT_EQ(video->GetSoundEntity()->GetPosition(), 0.0f);
        // Paused: time stands still.
        Run(*video, 2, 0.125f);
        EXPECT_EQ(video->GetTimePosition(), 0.0f);
        // Destroy only marks the entity; the Update after it deletes it, so the next round starts
        // without its predecessor and that one's track.
        video->Destroy();
        manager_->Update(0.0f);
    }
}

TEST_F(VideoEntityTest, AtTheEndTheVideoLoopsOrStopsOnceAndHidesAsAsked) {
    struct Case {
        bool loop, hideOnStop;
        bool playing, hidden, done;
    } const cases[] = {
        {true, true, true, false, false},
        {false, true, false, true, true},
        {false, false, false, false, true},
    };
    // Four seconds of sound against 1.5 s of playing: where the track is silent at the end, the
    // video stopped it.
    testsound::WriteConstant(dir_ / "long.wav", 0.5f, 4 * kRate, 1, kRate);
    const std::string sound = dir_ / "long.wav";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", hide on stop " << c.hideOnStop);
        CVideoEntity* video = Make(clipA_, true, sound);
        video->SetLoop(c.loop);
        video->SetHideOnStop(c.hideOnStop);
        // SetLoop also reaches the track, which has to repeat exactly when the video does.
        EXPECT_EQ(video->GetSoundEntity()->IsCyclic(), c.loop);
        video->PlayVideo();
        // Counts changes of IsDone rather than reading it at the end, so a state that flickers
        // would show. A stopping video changes once, when it passes 1 s in step 8 or soon after,
        // and a looping one must not change at all.
        int flips = 0;
        bool done = video->IsDone();
        for (int i = 0; i < 12; ++i) {  // 1.5 s of a 1 s clip
            Run(*video, 1, 0.125f);
            flips += video->IsDone() != done;
            done = video->IsDone();
        }
        EXPECT_EQ(video->IsPlaying(), c.playing);
        EXPECT_EQ(video->IsHidden(), c.hidden);
        EXPECT_EQ(video->IsDone(), c.done);
        EXPECT_EQ(flips, c.done ? 1 : 0);
        // The track plays on only with the loop.
        EXPECT_EQ(video->GetSoundEntity()->IsPlaying(), c.loop);
        if (c.loop) {
            EXPECT_TRUE(ShowsFrame(*video, 5));  // restarted at 1.0, then 0.5 s in
        }
        video->Destroy();
        manager_->Update(0.0f);
    }
}

// Where each call leaves the playback: a pause before the first play still lets that play wait
// for the first frame, the end is neither playing nor paused, and a stop always rests paused on
// the first frame.
TEST_F(VideoEntityTest, PlaybackCallsMoveBetweenUnstartedPlayingPausedAndEnded) {
    using Steps = std::function<void(CVideoEntity&)>;
    const Steps nothing = [](CVideoEntity&) {};
    const Steps pause = [](CVideoEntity& v) { v.PauseVideo(); };
    const Steps stop = [](CVideoEntity& v) { v.StopVideo(); };
    // Each case starts from a new video, plays it past its end where asked, applies its calls and
    // then compares the state. Playing and paused are separate answers: after the natural end both
    // are false, and a pause after that sets just the second.
    struct Case {
        const char* name;
        bool playToEnd;  // first played through the 1 s clip for 1.5 s
        Steps then;
        bool playing, paused;
        int frame;  // shown in the texture; -1: not checked
    } const cases[] = {
        {"new", false, nothing, false, true, -1},
        {"paused before the first play", false, pause, false, true, -1},
        {"played after a pause before any play", false,
         [](CVideoEntity& v) {
             v.PauseVideo();
             v.PlayVideo();
         },
         true, false, 0},
        {"stopped before any play", false, stop, false, true, 0},
        {"played to the end", true, nothing, false, false, -1},
        {"paused after the end", true, pause, false, true, -1},
        {"stopped after the end", true, stop, false, true, 0},
        {"restarted after the end", true,
         [&](CVideoEntity& v) {
             // Restarting from the end needs no further PlayVideo: half a second later frame 5 is
             // up.
             v.RestartVideo();
             Run(v, 1, 0.5f);
         },
         true, false, 5},
        {"paused and played again", false,
         [&](CVideoEntity& v) {
             // Plays to 0.25 s, which is frame 2, then lets 0.5 s pass while paused. Playing on
             // must still show frame 2; had time run on, it would be frame 7.
             v.PlayVideo();
             Run(v, 2, 0.125f);
             v.PauseVideo();
             Run(v, 4, 0.125f);  // a paused video does not advance
             v.PlayVideo();
         },
         true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVideoEntity* video = Make(clipA_, true);
        // Keeps hiding out of the way, so that the table deals with playing and pausing alone.
        video->SetHideOnStop(false);
        if (c.playToEnd) {
            video->PlayVideo();
            Run(*video, 12, 0.125f);
        }
        c.then(*video);
        EXPECT_EQ(video->IsPlaying(), c.playing);
        EXPECT_EQ(video->IsVideoPaused(), c.paused);
        if (c.frame >= 0) {
            EXPECT_TRUE(ShowsFrame(*video, c.frame));
        }
        video->Destroy();
        manager_->Update(0.0f);
    }
}

// The tracks are the video's own children, outside the entity manager; a scene pause stops and
// resumes them while the video plays, and they go with the video.
TEST_F(VideoEntityTest, SoundAndVoiceTracksFollowTheVideo) {
    testsound::WriteConstant(dir_ / "s.wav", 0.5f, 2 * kRate, 1, kRate);
    testsound::WriteConstant(dir_ / "v.wav", 0.5f, 2 * kRate, 1, kRate);
    const std::string soundFile = dir_ / "s.wav", voiceFile = dir_ / "v.wav";
    CVideoEntity* video = Make(clipA_, true, soundFile, voiceFile);
    // Opening the video has registered both files with the audio manager under their paths. The
    // children are listed with the sound first and the voice second, and the manager counts just
    // the video.
    ASSERT_TRUE(audio_->HasSound(soundFile));
    ASSERT_TRUE(audio_->HasVoice(voiceFile));
    const std::vector<PelorinEngine::CSoundEntity*> tracks = {video->GetSoundEntity(), video->GetVoiceEntity()};
    ASSERT_NE(tracks[0], nullptr);
    ASSERT_NE(tracks[1], nullptr);
    EXPECT_EQ(video->GetChildren(), (std::vector<CEntity*>{tracks[0], tracks[1]}));
    EXPECT_EQ(manager_->GetEntityCount(), 1u);

    const auto playing = [&] { return std::vector<bool>{tracks[0]->IsPlaying(), tracks[1]->IsPlaying()}; };
    const std::vector<bool> both{true, true}, neither{false, false};
    video->PlayVideo();
    EXPECT_EQ(playing(), both);
    // Stop and Go are the scene's pause and differ from PauseVideo: IsPaused turns true while the
    // video still counts as playing, so Go knows to resume the tracks.
    video->Stop();
    EXPECT_TRUE(video->IsPaused());
    EXPECT_EQ(playing(), neither);
    manager_->Update(0.25f);  // a paused entity is not updated
    EXPECT_EQ(video->GetTimePosition(), 0.0f);
    video->Go();
    EXPECT_EQ(playing(), both);
    video->PauseVideo();
    EXPECT_EQ(playing(), neither);
    // Not playing: the scene pause leaves the tracks alone.
    video->Go();
    EXPECT_EQ(playing(), neither);
    video->PlayVideo();
    EXPECT_EQ(playing(), both);

    // The sounds are fetched before the video goes, because the track entities in the vector are
    // deleted with it and must not be touched afterwards. The streams are then asked directly
    // whether they fell silent.
    const auto sound = audio_->FindSound(soundFile);
    const auto voice = audio_->FindVoice(voiceFile);
    video->Destroy();
    manager_->Update(0.0f);
    EXPECT_EQ(manager_->GetEntityCount(), 0u);
    EXPECT_FALSE(sound->GetStream().IsPlaying());
    EXPECT_FALSE(voice->GetStream().IsPlaying());
}

// ---- Released videos, locks and waits ----------------------------------------------------

TEST_F(VideoEntityTest, AReleasedVideoIsNeverUsedAgain) {
    // After DestroyVideo the entity itself lives on in the manager until its own Destroy, so
    // scripts and the manager may still call it. Each call must then find that there is no clip
    // and do nothing, without a log entry. A released video is neither playing nor paused, but
    // done.
    CVideoEntity* video = Make(clipA_, true);
    video->PlayVideo();
    video->DestroyVideo();
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_FALSE(video->IsVideoPaused());
    EXPECT_EQ(video->GetTexture(), 0u);
    EXPECT_EQ(video->GetSprite(), nullptr);
    EXPECT_TRUE(video->IsDone());
    const std::vector<std::string> entries = Entries([&] {
        manager_->Update(0.25f);
        video->Update(0.25f);
        video->PlayVideo();
        video->StopVideo();
        video->RestartVideo();
        video->SetOnFirstFrame();
        video->SetOnLastFrame();
        video->Seek(0.5f);
        video->SetSoftEdges(true);
        video->SetBlendMode(BLEND_DEFAULT);
        video->SetNumPrecachedFrames(2);
        video->SetNumWorkerThreads(2);
        video->DestroyVideo();
    });
    EXPECT_TRUE(entries.empty()) << testing::PrintToString(entries);
    EXPECT_FALSE(video->IsPlaying());
    // The two worker threads asked for after the release never reach the kit, which stays at 0.
    EXPECT_EQ(kit_->WorkerThreads(), 0);
    EXPECT_TRUE(AllRed(Screen()));
    EXPECT_EQ(impl_->StrayTextureFrees(), 0u);
    manager_.reset();  // the destructor releases nothing twice
    EXPECT_EQ(impl_->StrayTextureFrees(), 0u);
}

TEST_F(VideoEntityTest, AFrameWhoseTextureCannotBeLockedIsSkippedAndPopped) {
    CVideoEntity* video = Make(clipA_, true);
    video->PlayVideo();
    ASSERT_TRUE(ShowsFrame(*video, 0));
    // The test holds the texture's one lock itself, so the video's own attempts fail during the
    // two updates below.
    ASSERT_NE(pge_->Texture_Lock(video->GetTexture(), true), nullptr);  // one lock at a time
    const std::vector<std::string> entries = Entries([&] {
        // The updates make frames 1 and 2 due in turn. Both fail to reach the texture, yet there
        // is one warning, so a texture that stays locked does not fill the log with one message
        // per frame.
        video->Update(0.1f);
        video->Update(0.1f);
    });
    pge_->Texture_Unlock(video->GetTexture());
    EXPECT_EQ(CountMentions(entries, "Warning: "), 1) << testing::PrintToString(entries);
    EXPECT_TRUE(Mentions(entries, clipA_));
    // Frames 1 and 2 are gone: frame 3 is not due yet, so nothing is shown until it is.
    video->Update(0.0f);
    EXPECT_TRUE(ShowsFrame(*video, 0));
    video->Update(0.1f);
    EXPECT_TRUE(ShowsFrame(*video, 3));
}

TEST_F(VideoEntityTest, WaitingForAFrameThatNeverComesGivesUpWithAWarning) {
    CVideoEntity* video = Make(clipA_, true);
    video->PlayVideo();
    // Plays to the end without a loop, so the decoder has no frame left. The bound of 12 steps,
    // 1.5 s, keeps a video that fails to stop from hanging the test.
    for (int i = 0; i < 12 && video->IsPlaying(); ++i)
        video->Update(0.125f);
    ASSERT_FALSE(video->IsPlaying());
    ASSERT_TRUE(ShowsFrame(*video, 9));
    const auto started = std::chrono::steady_clock::now();
    // SetOnFirstFrame does not rewind; it waits for the next frame from the current position, and
    // at the end none comes. The lower bound proves that it did wait, and the wide upper bound
    // leaves room for a slow machine. The picture shown before stays up.
    const std::vector<std::string> entries = Entries([&] { video->SetOnFirstFrame(); });
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_LT(waited, std::chrono::seconds(10));
    EXPECT_EQ(CountMentions(entries, "Warning: "), 1) << testing::PrintToString(entries);
    EXPECT_TRUE(Mentions(entries, clipA_));
    EXPECT_TRUE(ShowsFrame(*video, 9));
}

// The sample game's intro with 4 KB of random bytes from offset 20000 on ends early: once, with
// the clip, the frame and its time, and the byte offset where the damage was met.
TEST_F(VideoEntityTest, AClipDamagedInTheMiddleSaysOnceWhereDecodingStopped) {
    std::string bytes = testsupport::ReadFile(std::string(PELORIN_SAMPLE_DIR) + "/Data/Video/Intro.ogv");
    constexpr size_t kDamageAt = 20000, kDamageSize = 4096;
    ASSERT_GT(bytes.size(), kDamageAt + kDamageSize);
    // A fixed seed gives the same bytes in each run, so the place where decoding stops does not
    // vary.
    std::mt19937 random(34);
    for (size_t i = kDamageAt; i < kDamageAt + kDamageSize; ++i)
        bytes[i] = static_cast<char>(random());
    const std::string damaged = dir_ / "Intro.ogv";
    testsupport::WriteFile(damaged, bytes);
    // The damage is met in the page it starts in, or at the first page header it overwrote.
    const size_t pageBefore = bytes.rfind("OggS", kDamageAt);
    // Searching backwards from the damage finds the last page header that starts at or before it.
    // Its offset is the lowest position the warning may name.
    ASSERT_NE(pageBefore, std::string::npos);

    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        CVideoEntity* video = Make(damaged, false);
        video->SetLoop(loop);
        const std::vector<std::string> entries = Entries([&] {
            video->PlayVideo();
            // The looping video comes round to the damage again within these 6 s, because it ends
            // before its full 5. The warning must still come once, so it is tied to the clip and
            // not to each pass.
            Run(*video, 48, 0.125f);  // 6 s, more than the clip's 5
        });
        ASSERT_EQ(CountMentions(entries, "Warning: "), 1) << testing::PrintToString(entries);
        const std::string warning = *std::find_if(entries.begin(), entries.end(), [](const std::string& e) {
            return e.rfind("Warning: ", 0) == 0;
        });
        EXPECT_NE(warning.find("'" + damaged + "'"), std::string::npos) << warning;
        std::smatch where;
        ASSERT_TRUE(std::regex_search(warning, where, std::regex(R"(frame (\d+) \((\d+\.\d\d) s\), byte offset (\d+))")))
            << warning;
        const long frame = std::stol(where[1]);
        EXPECT_GT(frame, 0);
        EXPECT_LT(frame, 120);  // before the clip's end, 5 s at 24 frames a second
        // The time is printed with two decimals and so is off by up to 0.005, which the tolerance
        // of 0.006 covers. Frame 50, for example, is 2.0833 s and prints as 2.08.
        EXPECT_NEAR(std::stod(where[2]), frame / 24.0, 0.006);
        const unsigned long offset = std::stoul(where[3]);
        EXPECT_GE(offset, pageBefore);
        EXPECT_LE(offset, kDamageAt + kDamageSize);
        // Reaching the damage counts as the end of the clip: a looping video starts over and plays
        // on, the other one stops.
        EXPECT_EQ(video->IsPlaying(), loop);
        video->Destroy();
        manager_->Update(0.0f);
    }

    // A whole clip played to its end says nothing.
    CVideoEntity* whole = Make(clipA_, false);
    const std::vector<std::string> entries = Entries([&] {
        whole->PlayVideo();
        Run(*whole, 12, 0.125f);
    });
    EXPECT_FALSE(whole->IsPlaying());
    EXPECT_EQ(CountMentions(entries, "Warning: "), 0) << testing::PrintToString(entries);
}

// With workers the frames arrive in the background, and the waits poll for them.
TEST_F(VideoEntityTest, WaitsFindTheirFramesFromTheWorkers) {
    CVideoEntity* video = Make(clipA_, true);
    // The setting goes through the video to the one kit that all videos share, as the next line
    // shows.
    video->SetNumWorkerThreads(2);
    EXPECT_EQ(kit_->WorkerThreads(), 2);
    video->SetNumPrecachedFrames(3);
    // The steps run on one video, each from where the step before left it, so their order matters.
    // The last one seeks to 0.5 s and expects frame 5, which shows that SetOnFirstFrame takes the
    // first frame after the seek and not the clip's frame 0.
    const struct {
        const char* name;
        std::function<void()> action;
        int frame;
        float time;
    } steps[] = {
        {"first play", [&] { video->PlayVideo(); }, 0, 0.0f},
        {"last frame", [&] { video->SetOnLastFrame(); }, 9, 0.9f},
        {"stop", [&] { video->StopVideo(); }, 0, 0.0f},
        {"seek, then the first frame from there", [&] { video->Seek(0.5f); video->SetOnFirstFrame(); }, 5, 0.5f},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const std::vector<std::string> entries = Entries(s.action);
        // A wait that gives up logs a warning, so an empty list means that each frame arrived in
        // time.
        EXPECT_TRUE(entries.empty()) << testing::PrintToString(entries);
        EXPECT_TRUE(ShowsFrame(*video, s.frame));
        EXPECT_FLOAT_EQ(video->GetTimePosition(), s.time);
    }
}

// ---- On the screen --------------------------------------------------------------------------

class VideoEntityPixelTest : public VideoEntityTest {
protected:
    // The 32 × 32 picture drawn centred on (200, 150) covers x 184–215, y 134–165.
    static constexpr int kLeft = 184, kTop = 134;

    // Frame n where the alpha is opaque, the red screen where it is transparent.
    static testing::AssertionResult Shows(const testsupport::Image& image, int n) {
        // The points are relative to the picture's corner: two in the transparent top rows and two
        // in the opaque bottom rows, on both sides and away from the edge at row 16.
        const struct {
            int x, y;
            bool opaque;
        } points[] = {{4, 2, false}, {27, 5, false}, {4, 26, true}, {27, 29, true}};
        for (const auto& p : points) {
            const Rgb want = p.opaque ? GreyRgb(LeftLuma(n)) : testsupport::kRed;
            testing::AssertionResult near = Near(image.At(kLeft + p.x, kTop + p.y), want, kTolerance);
            if (!near)
                return near << " at " << p.x << "," << p.y << " for frame " << n;
        }
        return testing::AssertionSuccess();
    }
};

TEST_F(VideoEntityPixelTest, FramesAppearAtTheirTimesThroughTheAlphaAndTheEndComesOnce) {
    CVideoEntity* video = Make(clipA_, true);
    video->SetXY(200.0f, 150.0f);
    // Before the first play a visible, managed video draws nothing.
    EXPECT_TRUE(AllRed(Screen()));
    video->PlayVideo();
    // Frames change at multiples of 0.1 s, so 0.25 s shows frame 2 and 0.3875 s still shows 3. An
    // Update of 0 after Seek, RestartVideo or UpdateToNextFrame brings the new frame into the
    // texture without moving time, whereas SetOnLastFrame writes its frame itself.
    const struct {
        const char* name;
        std::function<void()> action;
        int frame;
    } steps[] = {
        {"first play", [] {}, 0},
        {"0.25 s", [&] { manager_->Update(0.25f); }, 2},
        {"0.375 s", [&] { manager_->Update(0.125f); }, 3},
        {"0.3875 s: frame 4 not yet due", [&] { manager_->Update(0.0125f); }, 3},
        {"seek to 0.75 s", [&] { video->Seek(0.75f); manager_->Update(0.0f); }, 7},
        {"restart", [&] { video->RestartVideo(); manager_->Update(0.0f); }, 0},
        {"to the next frame", [&] { EXPECT_FLOAT_EQ(video->UpdateToNextFrame(), 0.1f); manager_->Update(0.0f); }, 1},
        {"last frame", [&] { video->SetOnLastFrame(); }, 9},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.action();
        EXPECT_TRUE(Shows(Screen(), s.frame));
        EXPECT_TRUE(video->IsPlaying());
    }
    // Past the last frame's showing the video stops, once, and hides.
    int flips = 0;
    bool done = video->IsDone();
    // The video stands at 0.9 s, so the first step takes it past the clip's 1 s and ends it. The
    // other three show that a finished video does not report its end again. It hides although the
    // test never asked for it, as hiding on stop is the default.
    for (int i = 0; i < 4; ++i) {
        manager_->Update(0.125f);
        flips += video->IsDone() != done;
        done = video->IsDone();
    }
    EXPECT_EQ(flips, 1);
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_TRUE(AllRed(Screen()));
}

TEST_F(VideoEntityPixelTest, TheMaskAndTheOpacityApplyOnTheScreen) {
    const pgeTexture image = pge_->Texture_Create(16, 32);  // transparent black
    ASSERT_NE(image, 0u);
    // The lookup answers any path with this image. It copies the texture handle, so nothing in it
    // can dangle.
    PelorinEngine::SetMaskTextureLookup([image](const std::string&) { return image; });
    CVideoEntity* video = Make(clipA_, false);  // the whole 64 × 32 picture, x 168–231
    video->SetXY(200.0f, 150.0f);
    video->SetMask("mask.png");
    video->PlayVideo();
    const int left = 168;
    struct Case {
        float opacity;
        Rgb masked, grey;
    } const cases[] = {
        {1.0f, testsupport::kRed, GreyRgb(LeftLuma(0))},
        // Half opacity: alpha 127 over red.
        {0.5f, testsupport::kRed, {(Grey(LeftLuma(0)) * 127 + 255 * 128) / 255, Grey(LeftLuma(0)) * 127 / 255,
                                   Grey(LeftLuma(0)) * 127 / 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        video->SetOpacity(c.opacity);
        const testsupport::Image screen = Screen();
        // The mask covers columns 0 to 15 over the full height of 32, so column 4 is masked and
        // column 20 is not, in both rows.
        for (int y : {4, 28}) {
            EXPECT_TRUE(Near(screen.At(left + 4, kTop + y), c.masked, kTolerance)) << y;
            EXPECT_TRUE(Near(screen.At(left + 20, kTop + y), c.grey, kTolerance)) << y;
        }
        // Beyond the 16-pixel mask the picture is opaque: the right half, dark above, bright below.
        EXPECT_TRUE(Near(screen.At(left + 60, kTop + 4), c.opacity == 1.0f ? testsupport::kBlack : Rgb{128, 0, 0},
                         kTolerance + 1));
    }
}

// ---- Focus and the shared manager -----------------------------------------------------------

TEST_F(VideoEntityTest, FocusLossStopsOnlyVideosUnderRunningParents) {
    CEntity* running = manager_->Create<CEntity>();
    CEntity* paused = manager_->Create<CEntity>();
    CEntity* pausedChild = manager_->Create<CEntity>();
    // The stopped ancestor sits two levels above the video attached below, so looking at the
    // direct parent alone would miss it.
    pausedChild->AttachTo(paused);
    paused->Stop();
    CVideoEntity* underRunning = Make(clipA_, true);
    CVideoEntity* underPaused = Make(clipA_, true);
    CVideoEntity* alone = Make(clipA_, true);
    underRunning->AttachTo(running);
    underPaused->AttachTo(pausedChild);
    const auto states = [&] {
        return std::vector<bool>{underRunning->IsPaused(), underPaused->IsPaused(), alone->IsPaused()};
    };
    // The video under the stopped ancestor reads as paused, but only through that ancestor: once
    // the ancestor goes again, the video does too, so the focus loss did not stop it itself. The
    // video without a parent is left alone.
    PelorinEngine::StopVideosAtFocusLoss(*manager_);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, false}));
    paused->Go();
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
    paused->Stop();
    // Gaining focus resumes the video that the loss had stopped. The other stays paused, since its
    // ancestor is stopped again.
    PelorinEngine::GoVideosAtFocusGain(*manager_);
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
}

TEST(VideoManagerOwnership, TheSharedManagerIsTheLiveOneOrOneMadeWithFourWorkers) {
    // The test needs a process without a live manager; the fixture's TearDown resets its kit, so
    // none is left over from the other tests.
    ASSERT_EQ(host::TheoraVideoManager::Instance(), nullptr);
    {
        // Shutting down must not touch a manager made elsewhere: this one belongs to the block and
        // is still the live instance after the call.
        host::TheoraVideoManager live(1);
        EXPECT_EQ(&PelorinEngine::SharedVideoManager(), &live);
        PelorinEngine::ShutDownVideoManager();
        EXPECT_EQ(host::TheoraVideoManager::Instance(), &live);
    }
    // With no live instance one is created on demand, and a second call returns the same one.
    // ShutDownVideoManager deletes it, since the function that made it owns it.
    host::TheoraVideoManager& made = PelorinEngine::SharedVideoManager();
    EXPECT_EQ(made.WorkerThreads(), 4);
    EXPECT_EQ(host::TheoraVideoManager::Instance(), &made);
    EXPECT_EQ(&PelorinEngine::SharedVideoManager(), &made);
    PelorinEngine::ShutDownVideoManager();
    EXPECT_EQ(host::TheoraVideoManager::Instance(), nullptr);
}

// ---- Script class ---------------------------------------------------------------------------

class VideoEntityScriptTest : public VideoEntityTest {
protected:
    // The base SetUp comes first, because it writes the clip whose path is handed to the scripts
    // as a global.
    void SetUp() override {
        VideoEntityTest::SetUp();
        L = PelorinEngine::GetScriptManager().GetState();
        luabind::globals(L)["clip"] = clipA_;
    }
    void TearDown() override {
        // Drops the script's handle and collects it while the entity manager still exists, before
        // the base TearDown deletes the video behind it.
        Lua("v, clip, results = nil; collectgarbage()");
        VideoEntityTest::TearDown();
    }
    // Script errors end up in the log, so an empty result means that the whole chunk ran through.
    std::vector<std::string> Lua(const std::string& code) {
        return Entries([&] { PelorinEngine::GetScriptManager().DoString(code); });
    }
    template <class T>
    T Get(const char* name) const {
        return luabind::object_cast<T>(luabind::globals(L)[name]);
    }

    lua_State* L = nullptr;
};

TEST_F(VideoEntityScriptTest, ScriptsCreateAndSteerAManagedVideo) {
    // The values noted, in order: duration, then playing, paused and done of a new video; playing
    // and paused after the play; the time 0.25; the 0.05 left to frame 3 at 0.3; and 0.55, because
    // speed 2 turns 0.125 into 0.25. Then follow the pause, the seek to 0.5, the last frame at
    // 0.9, the restart and the stop. Here IsPaused reports the video's own pause, which is set
    // from creation on.
    ASSERT_TRUE(Lua("v = CreateVideoEntity(clip, '', '', true)\n"
                    "results = {}\n"
                    "local function note(value) table.insert(results, tostring(value)) end\n"
                    "note(v:GetDuration()) note(v:IsPlaying()) note(v:IsPaused()) note(v:IsDone())\n"
                    "v:PlayVideo()\n"
                    "note(v:IsPlaying()) note(v:IsPaused())\n"
                    "v:Update(0.25) note(v:GetTimePosition())\n"
                    "note(v:UpdateToNextFrame())\n"
                    "v:SetPlaybackSpeed(2) v:Update(0.125) note(v:GetTimePosition())\n"
                    "v:PauseVideo() note(v:IsPlaying()) note(v:IsPaused())\n"
                    "v:Seek(0.5) note(v:GetTimePosition())\n"
                    "v:SetOnFirstFrame() v:SetOnLastFrame() note(v:GetTimePosition())\n"
                    "v:RestartVideo() note(v:GetTimePosition()) note(v:IsPlaying())\n"
                    "v:StopVideo() note(v:IsPaused()) note(v:IsHidden())\n"
                    "v:SetLoop(true) v:SetHideOnStop(false) v:SetSoftEdges(true) v:SetSoftSizeXY(4, 0)\n"
                    "v:SetBlendMode(3) v:SetMask('none.png') v:SetNumPrecachedFrames(2) v:SetNumWorkerThreads(0)\n"
                    "v:SetXY(5, 6)\n"
                    "summary = table.concat(results, ' ')")
                    .empty());
    // The odd digits are float values widened to Lua's double and printed with 14 significant
    // digits, such as 0.9 as 0.89999997615814.
    EXPECT_EQ(Get<std::string>("summary"),
              "1 false true false true false 0.25 0.050000011920929 0.55000001192093 false true 0.5 0.89999997615814 "
              "0 true true true");
    // The script drove the video while it was still pending, so an entity works before the manager
    // has taken it in.
    EXPECT_EQ(manager_->GetPendingCount(), 1u);
    manager_->Update(0.0f);
    ASSERT_EQ(manager_->GetEntityCount(), 1u);
    auto* video = dynamic_cast<CVideoEntity*>(manager_->GetEntity(0));
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->IsLooping());
    // The script asked for (4, 0), and the 0 was raised to 1.
    EXPECT_EQ(video->GetSoftSizeX(), 4);
    EXPECT_EQ(video->GetSoftSizeY(), 1);
    EXPECT_EQ(video->GetSprite()->GetBlendMode(), 3);
    EXPECT_EQ(video->GetX(), 5.0f);

    // This releases the clip and the texture but not the entity, so the handle still answers.
    // Destroy below is what ends the entity.
    ASSERT_TRUE(Lua("v:DestroyVideo() done = v:IsDone()").empty());
    EXPECT_TRUE(Get<bool>("done"));
    EXPECT_EQ(video->GetTexture(), 0u);
    // Once the manager has deleted it, the handle gives script errors, not a dangling pointer.
    ASSERT_TRUE(Lua("v:Destroy()").empty());
    manager_->Update(0.0f);
    EXPECT_EQ(manager_->GetEntityCount(), 0u);
    for (const char* call : {"v:PlayVideo()", "v:IsDone()", "v:Update(0.1)"}) {
        SCOPED_TRACE(call);
        // Each case's error whole, although they fail alike.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        EXPECT_TRUE(Mentions(Lua(call), "entity no longer exists"));
    }
}

TEST_F(VideoEntityScriptTest, AFileThatCannotBeOpenedStillGivesAnEntity) {
    // The path goes into the error, and the play and the update that follow add none, so one
    // mistyped name gives one message.
    const std::vector<std::string> entries = Lua("v = CreateVideoEntity('Data/Video/none.ogv', '', '', false)\n"
                                                 "v:PlayVideo() v:Update(0.1) done = v:IsDone()");
    EXPECT_EQ(CountMentions(entries, "Error: "), 1) << testing::PrintToString(entries);
    EXPECT_TRUE(Mentions(entries, "Data/Video/none.ogv"));
    EXPECT_TRUE(Get<bool>("done"));
}

TEST_F(VideoEntityScriptTest, TheFactoryWithoutAManagerIsAScriptError) {
    // The factory hands its entity to the entity manager, so without one it must fail before the
    // assignment, which leaves v nil.
    manager_.reset();
    EXPECT_TRUE(Mentions(Lua("v = CreateVideoEntity(clip, '', '', false)"), "Error: "));
    EXPECT_EQ(luabind::type(luabind::globals(L)["v"]), LUA_TNIL);
}

} // namespace
