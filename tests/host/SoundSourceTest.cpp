/*
 * Writes small sound files into a temporary folder, opens them through SoundSource and compares
 * what Read delivers with the function that made the samples. The source keeps its own position: a
 * Read goes on where the last Read or Seek left off, so the order of calls within a test matters.
 * Covered are files of several formats, files that must not open, reading and seeking around the
 * end, and files holding less data than they were written with.
 */
#include "host/sound/SoundSource.h"

#include "support/SoundFiles.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using host::SoundSource;
using testsound::Ramp;

namespace {

// Reads to the end in blocks; answers every sample read.
std::vector<float> ReadAll(SoundSource& source, int64_t block = 1000) {
    // Read counts frames but the buffer counts samples, so sizes are multiplied by the channel
    // count: a block of 777 stereo frames needs 1554 floats.
    const int channels = source.Format().channels;
    std::vector<float> all, buffer(static_cast<size_t>(block * channels));
    for (int64_t got; (got = source.Read(buffer.data(), block)) > 0;)
        all.insert(all.end(), buffer.begin(), buffer.begin() + got * channels);
    return all;
}

// The channel number shifts the phase by one radian, so swapped or wrongly interleaved channels do
// not compare equal.
float Tone(int64_t frame, int channel) { return 0.4f * std::sin(0.02f * frame + channel); }

struct FormatCase {
    const char* name;
    int format, rate, channels;
    int64_t frames;
};

TEST(SoundSourceTest, RecognisesEachFormatByContentAndReadsItsDeclaredLength) {
    const FormatCase cases[] = {
        {"float.wav", testsound::kWavFloat, 44100, 1, 3000},
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 2500},
        {"stereo.aiff", testsound::kAiffFloat, 48000, 2, 4100},
        {"music.ogg", testsound::kOggVorbis, 44100, 2, 20000},
        // The extension says nothing: an Ogg file named .wav is still read as Ogg.
        {"misnamed.wav", testsound::kOggVorbis, 22050, 1, 5000},
    };
    testsupport::TempDir dir;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsound::WriteSound(dir / c.name, c.format, c.rate, c.channels, c.frames, Tone));
        auto source = SoundSource::Open(dir / c.name);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->Format().channels, c.channels);
        EXPECT_EQ(source->Format().sampleRate, c.rate);
        EXPECT_EQ(source->Format().frames, c.frames);
        // 777 divides none of the lengths, so the last block is always a partial one: 3000 frames
        // come as three full blocks and then 669.
        const std::vector<float> all = ReadAll(*source, 777);
        ASSERT_EQ(static_cast<int64_t>(all.size()), c.frames * c.channels);
        // Lossy and 16-bit formats come back close to what was written.
        for (int64_t f = 0; f < c.frames; f += 97)
            for (int ch = 0; ch < c.channels; ++ch)
                EXPECT_NEAR(all[static_cast<size_t>(f * c.channels + ch)], Tone(f, ch), 0.05) << f;
    }
}

TEST(SoundSourceTest, OpensNothingThatIsNoPlayableSound) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "text.wav", "RIFF? no, just a line of text that names itself a sound\n");
    testsupport::WriteFile(dir / "empty.wav", "");
    // A sound file written with zero frames: it has nothing to play, so Open must refuse it too.
    ASSERT_TRUE(testsound::WriteConstant(dir / "silent.wav", 0.5f, 0));
    std::filesystem::create_directory(dir.Path() / "folder.wav");
    for (const char* name : {"missing.wav", "text.wav", "empty.wav", "silent.wav", "folder.wav"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SoundSource::Open(dir / name), nullptr);
    }
}

TEST(SoundSourceTest, ReadsFewerFramesAtTheEndAndSeeksWithinTheLength) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsound::WriteRamp(dir / "ramp.wav", 1000));
    auto source = SoundSource::Open(dir / "ramp.wav");
    ASSERT_NE(source, nullptr);
    std::vector<float> buffer(600);

    EXPECT_EQ(source->Read(buffer.data(), 600), 600);
    EXPECT_EQ(source->Read(buffer.data(), 600), 400);
    EXPECT_EQ(buffer[399], Ramp(999));
    EXPECT_EQ(source->Read(buffer.data(), 600), 0);

    struct SeekCase {
        int64_t frame;
        bool moves;
    };
    // Frame 1000, one past the last, is a valid target from which Read gives 0; 1001 and -1 are
    // refused.
    for (const SeekCase& c : {SeekCase{250, true}, SeekCase{0, true}, SeekCase{999, true},
                              SeekCase{1000, true}, SeekCase{1001, false}, SeekCase{-1, false}}) {
        SCOPED_TRACE(c.frame);
        // Starting from 500 each time shows that a refused Seek leaves the position alone: the
        // next read must begin with frame 500.
        ASSERT_TRUE(source->Seek(500));
        EXPECT_EQ(source->Seek(c.frame), c.moves);
        const int64_t from = c.moves ? c.frame : 500;
        const int64_t expected = std::min<int64_t>(10, 1000 - from);
        ASSERT_EQ(source->Read(buffer.data(), 10), expected);
        if (expected > 0) {
            EXPECT_EQ(buffer[0], Ramp(from));
        }
    }
}

TEST(SoundSourceTest, ATruncatedFileYieldsWhatItHoldsAndThenNothing) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsound::WriteConstant(dir / "cut.wav", 0.5f, 4000, 2));
    testsound::CutData(dir / "cut.wav", 4000, 2, 1500);
    auto source = SoundSource::Open(dir / "cut.wav");
    ASSERT_NE(source, nullptr);
    // Both the 4000 frames once written and a length corrected to the remaining data pass here;
    // what counts is that reading ends after 1500.
    EXPECT_LE(source->Format().frames, 4000);
    const std::vector<float> all = ReadAll(*source);
    ASSERT_EQ(all.size(), 1500u * 2);
    EXPECT_EQ(all.front(), 0.5f);
    EXPECT_EQ(all.back(), 0.5f);
}

TEST(SoundSourceTest, DecodingThatStopsEarlyReadsShortOfTheDeclaredLength) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsound::WriteConstant(dir / "shrinks.wav", 0.5f, 4000));
    // The source has to be open before the cut, so that it has taken its length from the whole
    // file.
    auto source = SoundSource::Open(dir / "shrinks.wav");
    ASSERT_NE(source, nullptr);
    // The file loses its tail while open, as on a failing disk or a file being replaced.
    testsound::CutData(dir / "shrinks.wav", 4000, 1, 1200);
    // The length stays at 4000 though only 1200 frames can still be read, so a reader must take a
    // Read of 0 as the end and not count up to the declared length.
    EXPECT_EQ(source->Format().frames, 4000);
    EXPECT_EQ(ReadAll(*source).size(), 1200u);
    EXPECT_EQ(source->Read(std::vector<float>(10).data(), 10), 0);
}

} // namespace
