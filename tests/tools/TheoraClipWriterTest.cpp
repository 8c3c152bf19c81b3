/*
 * Checks the clip writer from colour conversion to finished file. Pictures with known grey levels
 * are encoded into a temporary folder, decoded again with the host's own player and compared by
 * level, which ties writer and reader together. Other tests feed the writer input that does not
 * match its spec and look at what each call reports, or compare file sizes at two qualities. The
 * helpers fix one small format, 32×16, that the hand-made pictures must match.
 */
#include "tools/theora/TheoraClipWriter.h"

#include "host/video/TheoraFileDataSource.h"
#include "host/video/TheoraVideoClip.h"
#include "host/video/TheoraVideoFrame.h"
#include "host/video/TheoraVideoManager.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tools {

// Beside the type, where the test macros find them.
bool operator==(const YCbCr& a, const YCbCr& b) { return a.y == b.y && a.cb == b.cb && a.cr == b.cr; }
std::ostream& operator<<(std::ostream& out, const YCbCr& c) {
    return out << "{" << int(c.y) << ", " << int(c.cb) << ", " << int(c.cr) << "}";
}

} // namespace tools

using tools::ClipSpec;
using tools::TheoraClipWriter;
using tools::YCbCr;

namespace {

// The last row of cases has inputs outside 0 to 1 that must give the same result as their clamped
// colour: (1.5, -1, 0) equals pure red, which holds only if each channel is clamped before the
// conversion. Half grey lies at 16 + 219 * 0.5 = 125.5 and is expected as 126, so the result is
// rounded, not cut off.
TEST(RgbToYCbCr, GivesVideoRangeValuesAndClampsOutOfRangeInput) {
    struct Case {
        float r, g, b;
        YCbCr want;
    };
    const Case cases[] = {
        {0, 0, 0, {16, 128, 128}},     {1, 1, 1, {235, 128, 128}},   {1, 0, 0, {81, 90, 240}},
        {0, 1, 0, {145, 54, 34}},      {0, 0, 1, {41, 240, 110}},    {0.5f, 0.5f, 0.5f, {126, 128, 128}},
        {-1, -0.5f, -2, {16, 128, 128}}, {2, 1.5f, 9, {235, 128, 128}}, {1.5f, -1, 0, {81, 90, 240}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tools::RgbToYCbCr(c.r, c.g, c.b), c.want) << c.r << " " << c.g << " " << c.b;
}

// The size has to agree with Halves, which builds pictures of exactly 32 * 16 = 512 pixels.
ClipSpec Small(int frames) {
    ClipSpec spec;
    spec.width = 32;
    spec.height = 16;
    spec.frames = frames;
    return spec;
}

// Frame n: the left half grey at 40 + 60·n, the right half white.
std::vector<YCbCr> Halves(int n) {
    // The levels are 40, 100, 160 and 220 for n = 0 to 3; from n = 4 on the sum no longer fits a
    // byte.
    std::vector<YCbCr> picture(32 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            picture[static_cast<size_t>(y * 32 + x)] =
                x < 16 ? YCbCr{static_cast<uint8_t>(40 + 60 * n), 128, 128} : YCbCr{235, 128, 128};
    return picture;
}

// The grey level of a decoded BGRX pixel, back in video range.
int LumaAt(const host::TheoraVideoFrame& frame, int x, int y) {
    // Offset 1 in a four-byte pixel is green. One channel is enough because the test pictures are
    // grey, where red, green and blue agree.
    const int green = frame.Buffer()[static_cast<size_t>(y * frame.Stride() + x * 4 + 1)];
    // Undoes the stretch from 16..235 to 0..255; adding 127 rounds to the nearest level. Green 28
    // gives (28 * 219 + 127) / 255 = 24, so level 40, and 255 gives 235.
    return 16 + (green * 219 + 127) / 255;
}

TEST(TheoraClipWriter, FramesWrittenOneByOnePlayBackInOrderWithTheirPictures) {
    testsupport::TempDir dir;
    const std::string path = dir / "halves.ogv";
    TheoraClipWriter writer(path, Small(3));
    ASSERT_TRUE(writer.Ok());
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(writer.WriteFrame(Halves(n))) << n;
    // Finish comes before the file is opened for reading, so that the player sees a complete clip.
    ASSERT_TRUE(writer.Finish());

    host::TheoraVideoManager manager(0);
    auto clip = manager.CreateClip(std::make_unique<host::TheoraFileDataSource>(path));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Width(), 32);
    EXPECT_EQ(clip->Height(), 16);
    EXPECT_EQ(clip->FrameCount(), 3);
    for (int n = 0; n < 3; ++n) {
        host::TheoraVideoFrame* frame = clip->NextFrame();
        // No frame is waiting yet, so the clip is told to decode one and is then asked again; a
        // second null fails the test.
        if (!frame) {
            clip->UpdateToNextFrame();
            frame = clip->NextFrame();
        }
        ASSERT_TRUE(frame) << n;
        EXPECT_EQ(frame->FrameNumber(), n);
        // Encoding is lossy, hence the tolerance of 3. The levels are 60 apart, so a frame in the
        // wrong place cannot pass. Columns 4 and 28 lie 12 away from the edge at x = 16, clear of
        // blur around it.
        EXPECT_NEAR(LumaAt(*frame, 4, 8), 40 + 60 * n, 3) << n;
        EXPECT_NEAR(LumaAt(*frame, 28, 8), 235, 3) << n;
        // Without the pop, NextFrame would keep offering the same frame; `frame` must not be used
        // after it.
        clip->PopFrame();
    }
}

// Each case opens a writer, runs its `write` step and then finishes, so the table covers both the
// answer of the single call and the verdict on the whole clip. A refused picture does not count as
// a frame: after one refusal, two good pictures still complete a clip of two.
TEST(TheoraClipWriter, RefusesWhatDoesNotFitTheClip) {
    // Open: the writer is usable after construction; finished: Finish reports a whole clip.
    struct Case {
        const char* name;
        ClipSpec spec;
        bool inMissingFolder;
        std::function<void(TheoraClipWriter&)> write;
        bool open, finished;
    };
    ClipSpec soundOnly = Small(2);
    // With the video stream off, every picture is refused, yet the clip still finishes whole: the
    // two frames of the spec are not missed.
    soundOnly.theora = false;
    soundOnly.vorbis = true;
    const Case cases[] = {
        {"a picture too small is refused, the writer goes on", Small(2), false,
         [](TheoraClipWriter& w) {
             EXPECT_FALSE(w.WriteFrame(std::vector<YCbCr>(31 * 16)));
             EXPECT_TRUE(w.WriteFrame(Halves(0)));
             EXPECT_TRUE(w.WriteFrame(Halves(1)));
         },
         true, true},
        {"a picture too large", Small(1), false,
         [](TheoraClipWriter& w) { EXPECT_FALSE(w.WriteFrame(std::vector<YCbCr>(33 * 16))); }, true, false},
        {"a frame past the count", Small(1), false,
         [](TheoraClipWriter& w) {
             EXPECT_TRUE(w.WriteFrame(Halves(0)));
             EXPECT_FALSE(w.WriteFrame(Halves(1)));
         },
         true, true},
        {"frames missing at the end", Small(3), false, [](TheoraClipWriter& w) { EXPECT_TRUE(w.WriteFrame(Halves(0))); },
         true, false},
        {"no video stream", soundOnly, false, [](TheoraClipWriter& w) { EXPECT_FALSE(w.WriteFrame(Halves(0))); }, true,
         true},
        {"the folder is missing", Small(1), true, [](TheoraClipWriter& w) { EXPECT_FALSE(w.WriteFrame(Halves(0))); },
         false, false},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases with a folder share one file name. The writer is destroyed at the end of each
        // pass, before the next one opens that file.
        TheoraClipWriter writer(c.inMissingFolder ? dir / "none/clip.ogv" : dir / "clip.ogv", c.spec);
        EXPECT_EQ(writer.Ok(), c.open);
        c.write(writer);
        EXPECT_EQ(writer.Finish(), c.finished);
    }
}

TEST(TheoraClipWriter, LowerQualityGivesASmallerFile) {
    testsupport::TempDir dir;
    ClipSpec spec;
    spec.width = 160;
    spec.height = 96;
    spec.frames = 6;
    // Busy detail that shifts with every frame gives the encoder something to discard. The values
    // stay within a byte: luma 16 to 215, cb 64 to 191, cr 64 to 159.
    spec.pixel = [](int n, int x, int y) {
        return YCbCr{static_cast<uint8_t>(16 + (x * 7 + y * 13 + n * 5) % 200), static_cast<uint8_t>(64 + x % 128),
                     static_cast<uint8_t>(64 + y)};
    };
    std::uintmax_t sizes[2];
    const int qualities[2] = {10, 60};
    for (int i = 0; i < 2; ++i) {
        spec.quality = qualities[i];
        const std::string path = dir / ("q" + std::to_string(qualities[i]) + ".ogv");
        ASSERT_TRUE(tools::WriteClip(path, spec));
        sizes[i] = std::filesystem::file_size(path);
    }
    // Asks for a clear gap, not just any difference: the clip at quality 10 must be less than half
    // the size of the one at 60.
    EXPECT_LT(sizes[0] * 2, sizes[1]);
}

} // namespace
