/*
 * Renders streams through a manually driven device and compares the output sample by sample. A
 * typical test writes a sound file, hands it as a SoundSource to the device's OpenStream and
 * steers the stream with Play, Stop, Reset or SetPosition between renders. Rendering is what moves
 * a playing stream forward, so the number of frames asked for is part of each expectation. Ramps
 * show which source frame was heard, constants show how samples are scaled and added.
 */
#include "host/sound/SoundStream.h"

#include "host/sound/AudioDevice.h"
#include "host/sound/SoundSource.h"
#include "support/SoundFiles.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using host::AudioDevice;
using host::SoundSource;
using host::SoundStream;
using testsound::Ramp;

namespace {

// Gives each test its own folder and a stereo device at 44100 Hz. Members are destroyed in reverse
// order, so the device goes before the folder with the files; streams held as locals of a test go
// before both.
class SoundStreamTest : public ::testing::Test {
protected:
    // Expects the file to be written already. If it cannot be opened, the null source gives a null
    // stream.
    std::shared_ptr<SoundStream> Open(const std::string& name) {
        return device->OpenStream(SoundSource::Open(dir / name));
    }
    // Uses EXPECT since the ASSERT macros only work in functions that return void; after a failed
    // write the test goes on to Open.
    std::shared_ptr<SoundStream> Constant(const std::string& name, float value, int64_t frames) {
        EXPECT_TRUE(testsound::WriteConstant(dir / name, value, frames));
        return Open(name);
    }
    std::shared_ptr<SoundStream> RampStream(const std::string& name, int64_t frames, int rate = 44100) {
        EXPECT_TRUE(testsound::WriteRamp(dir / name, frames, rate));
        return Open(name);
    }
    std::vector<float> Render(int frames) { return testsound::Render(*device, frames); }
    // Left channel of output frame i.
    static float Left(const std::vector<float>& out, int i) { return out[static_cast<size_t>(i) * 2]; }

    testsupport::TempDir dir;
    std::unique_ptr<AudioDevice> device = AudioDevice::OpenManual(44100, 2);
};

TEST_F(SoundStreamTest, VolumeScalesEverySampleAndStaysWithinZeroAndOne) {
    struct Case {
        float volume, kept, sample;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Volumes outside the range go to the nearer limit, and NaN becomes 0. NaN needs its own care
    // because every comparison with it is false, so a clamp made of comparisons can let it
    // through.
    const Case cases[] = {{1.0f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.25f}, {0.25f, 0.25f, 0.125f},
                          {0.0f, 0.0f, 0.0f}, {2.0f, 1.0f, 0.5f},  {-1.0f, 0.0f, 0.0f},
                          {nan, 0.0f, 0.0f}};
    // Seven renders of 300 frames use 2100 of the 100000, so the stream cannot end during the
    // test.
    auto stream = Constant("dc.wav", 0.5f, 100000);
    EXPECT_EQ(stream->GetVolume(), 1.0f);
    stream->Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        stream->SetVolume(c.volume);
        EXPECT_EQ(stream->GetVolume(), c.kept);
        for (float v : Render(300))
            ASSERT_EQ(v, c.sample);
    }
}

TEST_F(SoundStreamTest, PlayingStreamsSumAndTheOutputIsClamped) {
    struct Case {
        float a, b, sum;
    };
    // The limit applies to the sum: 0.75 + 0.75 is 1.5 and comes out as 1.0, and -0.75 - 0.5 comes
    // out as -1.0. The values are exact in binary, so the sums can be compared with ASSERT_EQ.
    const Case cases[] = {{0.5f, 0.25f, 0.75f}, {0.5f, -0.5f, 0.0f}, {0.75f, 0.75f, 1.0f}, {-0.75f, -0.5f, -1.0f}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        // Both streams are released at the end of each round while still playing, 2000 of 5000
        // frames in. If the device went on mixing them, the next sum would be wrong.
        auto a = Constant("a" + std::to_string(n) + ".wav", c.a, 5000);
        auto b = Constant("b" + std::to_string(n++) + ".wav", c.b, 5000);
        a->Play();
        b->Play();
        for (float v : Render(2000))
            ASSERT_EQ(v, c.sum);
    }
}

TEST_F(SoundStreamTest, ChannelsMapToTheDevice) {
    struct Case {
        int deviceChannels;
        std::vector<float> source, expected;  // one frame
    };
    // One source channel goes to every output channel, and two are averaged for a mono device:
    // (0.25 + 0.75) / 2 is 0.5. Otherwise channels map by index, with surplus source channels
    // dropped and surplus output channels silent.
    const Case cases[] = {
        {2, {0.5f}, {0.5f, 0.5f}},
        {2, {0.25f, -0.5f}, {0.25f, -0.5f}},
        {2, {0.25f, -0.5f, 0.75f, 0.125f}, {0.25f, -0.5f}},
        {1, {0.5f}, {0.5f}},
        {1, {0.25f, 0.75f}, {0.5f}},
        {4, {0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {4, {0.25f, -0.5f}, {0.25f, -0.5f, 0.0f, 0.0f}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.size() << " channels to " << c.deviceChannels);
        const std::string path = dir / ("map" + std::to_string(n++) + ".wav");
        const auto channels = static_cast<int>(c.source.size());
        ASSERT_TRUE(testsound::WriteSound(path, testsound::kWavFloat, 44100, channels, 3000,
                                          [&](int64_t, int ch) { return c.source[static_cast<size_t>(ch)]; }));
        // The fixture's device has two channels, so each case opens one with its own count.
        auto manual = AudioDevice::OpenManual(44100, c.deviceChannels);
        auto stream = manual->OpenStream(SoundSource::Open(path));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->Channels(), channels);
        stream->Play();
        const std::vector<float> out = testsound::Render(*manual, 1500);
        for (int f = 0; f < 1500; f += 499)
            for (int ch = 0; ch < c.deviceChannels; ++ch)
                EXPECT_EQ(out[static_cast<size_t>(f * c.deviceChannels + ch)], c.expected[static_cast<size_t>(ch)]);
    }
}

TEST_F(SoundStreamTest, StopKeepsThePositionAndResetKeepsWhetherItPlays) {
    auto stream = RampStream("ramp.wav", 4000);
    EXPECT_FALSE(stream->IsPlaying());
    // A stream that was not started gives silence and does not advance: the first frame after Play
    // below is still frame 0.
    EXPECT_EQ(Left(Render(10), 0), 0.0f);

    stream->Play();
    std::vector<float> out = Render(100);
    EXPECT_EQ(Left(out, 0), Ramp(0));
    EXPECT_EQ(out[1], Ramp(0));
    EXPECT_EQ(Left(out, 99), Ramp(99));
    EXPECT_EQ(stream->GetPosition(), 100);

    stream->Stop();
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_EQ(Left(Render(50), 49), 0.0f);
    EXPECT_EQ(stream->GetPosition(), 100);

    stream->Play();
    EXPECT_EQ(Left(Render(10), 0), Ramp(100));

    // Reset changes only the position. A playing stream goes on from frame 0, and the stopped one
    // further down stays silent.
    stream->Reset();
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_EQ(stream->GetPosition(), 0);
    EXPECT_EQ(Left(Render(10), 3), Ramp(3));

    stream->Stop();
    stream->Reset();
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_EQ(stream->GetPosition(), 0);
    EXPECT_EQ(Left(Render(10), 3), 0.0f);
}

TEST_F(SoundStreamTest, TheNaturalEndStopsAndRewinds) {
    struct Case {
        int frames;
        bool playing;
        int64_t position;
    };
    // With 999 of 1000 frames rendered the stream still plays; the call that delivers the last
    // frame also stops and rewinds it, without waiting for another call.
    for (const Case& c : {Case{999, true, 999}, Case{1000, false, 0}, Case{1500, false, 0}}) {
        SCOPED_TRACE(c.frames);
        auto stream = Constant("dc" + std::to_string(c.frames) + ".wav", 0.5f, 1000);
        stream->Play();
        const std::vector<float> out = Render(c.frames);
        for (int i = 0; i < c.frames; ++i)
            ASSERT_EQ(Left(out, i), i < 1000 ? 0.5f : 0.0f) << i;
        EXPECT_EQ(stream->IsPlaying(), c.playing);
        EXPECT_EQ(stream->GetPosition(), c.position);
        // After an end this starts again from frame 0; in the first case the stream is still
        // playing and gives its last frame.
        stream->Play();
        EXPECT_EQ(Left(Render(1), 0), 0.5f);
    }
}

TEST_F(SoundStreamTest, RepeatLoopsWithoutAGapAcrossAndWithinCalls) {
    // Each split adds up to 2500 frames, two and a half loops, which is why the final position is
    // 500. The last one puts a call boundary one frame before the end and another exactly on it.
    const std::vector<std::vector<int>> splits = {{2500}, {700, 1024, 776}, {999, 1, 1500}};
    int n = 0;
    for (const std::vector<int>& split : splits) {
        SCOPED_TRACE(n);
        auto stream = RampStream("loop" + std::to_string(n++) + ".wav", 1000);
        stream->SetRepeat(true);
        EXPECT_TRUE(stream->GetRepeat());
        stream->Play();
        int done = 0;
        // The count in done runs on across the calls, so output frame 1000 must be Ramp(0) again
        // wherever a call ends.
        for (int frames : split) {
            const std::vector<float> out = Render(frames);
            for (int i = 0; i < frames; ++i, ++done)
                ASSERT_EQ(Left(out, i), Ramp(done % 1000)) << done;
        }
        EXPECT_TRUE(stream->IsPlaying());
        EXPECT_EQ(stream->GetPosition(), 500);
    }
}

TEST_F(SoundStreamTest, RepeatChangedNearTheEndTakesEffectAtTheEnd) {
    // Near the end the next frame is already read ahead: from the next loop, or none.
    auto stream = RampStream("ramp.wav", 1000);
    stream->SetRepeat(true);
    stream->Play();
    // Only frame 999 is left after this, so the change of repeat comes at the last possible
    // moment.
    Render(999);
    stream->SetRepeat(false);
    std::vector<float> out = Render(3);
    EXPECT_EQ(Left(out, 0), Ramp(999));
    EXPECT_EQ(Left(out, 1), 0.0f);
    EXPECT_FALSE(stream->IsPlaying());

    // The stream has ended and rewound, so this plays from frame 0 and 999 frames lead to the same
    // point again.
    stream->Play();
    Render(999);
    stream->SetRepeat(true);
    out = Render(3);
    EXPECT_EQ(Left(out, 0), Ramp(999));
    EXPECT_EQ(Left(out, 1), Ramp(0));
    EXPECT_EQ(Left(out, 2), Ramp(1));
    EXPECT_TRUE(stream->IsPlaying());
}

TEST_F(SoundStreamTest, SetPositionClampsToTheLength) {
    struct Case {
        int64_t asked, kept;
    };
    auto stream = RampStream("ramp.wav", 1000);
    EXPECT_TRUE(stream->IsSeekable());
    EXPECT_EQ(stream->GetLength(), 1000);
    // A position equal to the length is kept, not pulled back to the last frame: 1000 and 1100
    // both give 1000.
    for (const Case& c : {Case{-5, 0}, Case{10, 10}, Case{999, 999}, Case{1000, 1000}, Case{1100, 1000}}) {
        SCOPED_TRACE(c.asked);
        stream->SetPosition(c.asked);
        EXPECT_EQ(stream->GetPosition(), c.kept);
    }
    stream->SetPosition(10);
    stream->Play();
    EXPECT_EQ(Left(Render(1), 0), Ramp(10));

    // At the very end there is nothing left to play: the stream ends at once.
    stream->SetPosition(5000);
    EXPECT_EQ(Left(Render(5), 0), 0.0f);
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_EQ(stream->GetPosition(), 0);
}

TEST_F(SoundStreamTest, ASlowerSourceIsInterpolatedAndCountedInItsOwnFrames) {
    auto stream = RampStream("slow.wav", 1000, 22050);
    EXPECT_EQ(stream->SampleRate(), 22050);
    EXPECT_EQ(stream->GetLength(), 1000);
    stream->Play();
    // Split at an odd frame: the half-way point carries over into the next call.
    std::vector<float> out = Render(201);
    const std::vector<float> rest = Render(199);
    out.insert(out.end(), rest.begin(), rest.end());
    // At half the device's rate each source frame fills two output frames: output 2k is frame k
    // and output 2k+1 lies halfway to the next. One ramp step is 1/4096, so the halfway value is
    // 0.5/4096 higher.
    for (int k = 0; k < 200; ++k) {
        ASSERT_EQ(Left(out, 2 * k), Ramp(k)) << k;
        ASSERT_EQ(Left(out, 2 * k + 1), Ramp(k) + 0.5f / 4096.0f) << k;
    }
    // 400 output frames have consumed 200 source frames, and the position counts the latter.
    EXPECT_EQ(stream->GetPosition(), 200);

    // Ten source frames remain, which fill exactly 20 output frames; the last of these has no
    // following frame to interpolate towards.
    stream->SetPosition(990);
    out = Render(20);
    // The last frame is held, not faded towards silence, then the stream ends.
    EXPECT_EQ(Left(out, 18), Ramp(999));
    EXPECT_EQ(Left(out, 19), Ramp(999));
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_EQ(stream->GetPosition(), 0);
}

TEST_F(SoundStreamTest, AFasterStereoSourceKeepsItsChannelsAndItsOwnPosition) {
    // One and a half seconds at 48000 Hz: 66150 frames at 44100 Hz.
    const std::string path = dir / "fast.wav";
    ASSERT_TRUE(testsound::WriteSound(path, testsound::kWavFloat, 48000, 2, 72000,
                                      [](int64_t, int ch) { return ch == 0 ? 0.25f : -0.5f; }));
    auto stream = device->OpenStream(SoundSource::Open(path));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetLength(), 72000);
    stream->Play();
    std::vector<float> out;
    // A hundred calls of 441 frames make one second, so rounding that built up from call to call
    // would show in the position.
    for (int call = 0; call < 44100 / 441; ++call) {
        const std::vector<float> part = Render(441);
        out.insert(out.end(), part.begin(), part.end());
    }
    // The step is a multiple of two, so i stays on a left sample and i + 1 on the right one.
    for (size_t i = 0; i < out.size(); i += 2 * 997) {
        ASSERT_EQ(out[i], 0.25f) << i;
        ASSERT_EQ(out[i + 1], -0.5f) << i;
    }
    // One second has passed, 48000 frames of the source; counted in device frames it would be
    // 44100. One frame of tolerance allows for the fractional ratio of the rates.
    EXPECT_NEAR(static_cast<double>(stream->GetPosition()), 48000.0, 1.0);

    out = Render(44100);
    // 66150 - 44100 leaves 22050 frames, so the sound must last to index 22049. The checks keep
    // about ten frames away from that edge on either side.
    EXPECT_EQ(Left(out, 22040), 0.25f);
    EXPECT_EQ(Left(out, 22060), 0.0f);
    EXPECT_FALSE(stream->IsPlaying());
}

TEST_F(SoundStreamTest, AStreamWhoseDecodingStopsEndsThereAndTheOthersPlayOn) {
    auto shrinking = Constant("shrinks.wav", 0.25f, 4000);
    auto steady = Constant("steady.wav", 0.5f, 3000);
    // Cut only after both streams are open, so the stream still believes in 4000 frames and runs
    // dry at 1200.
    testsound::CutData(dir / "shrinks.wav", 4000, 1, 1200);
    shrinking->Play();
    steady->Play();
    const std::vector<float> out = Render(2000);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(Left(out, i), i < 1200 ? 0.75f : 0.5f) << i;
    // Running dry is treated like the natural end: the stream stops and rewinds, while the sum
    // falls from 0.75 to the 0.5 of the other one.
    EXPECT_FALSE(shrinking->IsPlaying());
    EXPECT_EQ(shrinking->GetPosition(), 0);
    EXPECT_TRUE(steady->IsPlaying());
    EXPECT_EQ(steady->GetPosition(), 2000);
}

TEST_F(SoundStreamTest, ARepeatingStreamLoopsWhereDecodingStops) {
    auto stream = RampStream("shrinks.wav", 1000);
    testsound::CutData(dir / "shrinks.wav", 1000, 1, 300);
    stream->SetRepeat(true);
    stream->Play();
    // The loop closes after the 300 frames that can be read, with no silence up to the declared
    // 1000. Three loops take 900 frames, which leaves the position at 100.
    const std::vector<float> out = Render(1000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(Left(out, i), Ramp(i % 300)) << i;
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_EQ(stream->GetPosition(), 100);
}

TEST_F(SoundStreamTest, ARepeatingStreamWithNothingLeftAtTheStartStops) {
    auto stream = Constant("gone.wav", 0.5f, 1000);
    // Nothing can be read even from frame 0. A loop that rewound whenever reading gave nothing
    // would never finish, so the stream has to stop despite repeat.
    testsound::CutData(dir / "gone.wav", 1000, 1, 0);
    stream->SetRepeat(true);
    stream->Play();
    EXPECT_EQ(Left(Render(100), 0), 0.0f);
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_EQ(stream->GetPosition(), 0);
}

TEST_F(SoundStreamTest, StartCountCountsPlaysFromAStop) {
    auto stream = Constant("dc.wav", 0.5f, 1000);
    EXPECT_EQ(stream->StartCount(), 0u);
    stream->Play();
    // A Play while already playing does not count as a start.
    stream->Play();
    EXPECT_EQ(stream->StartCount(), 1u);
    stream->Stop();
    stream->Play();
    EXPECT_EQ(stream->StartCount(), 2u);
    // Plays to the natural end, which leaves the count alone but makes the next Play a new start.
    Render(1000);
    ASSERT_FALSE(stream->IsPlaying());
    EXPECT_EQ(stream->StartCount(), 2u);
    stream->Play();
    EXPECT_EQ(stream->StartCount(), 3u);
}

TEST_F(SoundStreamTest, AnOggStreamPlaysToItsEnd) {
    ASSERT_TRUE(testsound::WriteSound(dir / "music.ogg", testsound::kOggVorbis, 44100, 2, 20000,
                                      [](int64_t f, int) { return 0.5f * std::sin(0.05f * f); }));
    auto stream = Open("music.ogg");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetLength(), 20000);
    stream->Play();
    float loudest = 0;
    // One frame short of the length: the stream must still play here and end with the single frame
    // rendered next, so the decoded length is checked exactly. The loudness is only checked
    // roughly, since Vorbis is lossy.
    for (float v : Render(19999))
        loudest = std::max(loudest, std::fabs(v));
    EXPECT_GT(loudest, 0.4f);
    EXPECT_TRUE(stream->IsPlaying());
    Render(1);
    EXPECT_FALSE(stream->IsPlaying());
}

TEST_F(SoundStreamTest, AStreamOutlivesItsDevice) {
    auto stream = Constant("dc.wav", 0.5f, 1000);
    stream->Play();
    Render(100);
    // The device goes while the stream is playing. All calls below must work on what the stream
    // itself holds, and IsPlaying answers true though nothing renders it any more.
    device.reset();
    stream->SetVolume(0.5f);
    stream->SetRepeat(true);
    stream->Stop();
    stream->Play();
    stream->SetPosition(300);
    EXPECT_EQ(stream->GetPosition(), 300);
    stream->Reset();
    EXPECT_EQ(stream->GetPosition(), 0);
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_EQ(stream->GetLength(), 1000);
}

TEST_F(SoundStreamTest, TheDeviceOutlivesItsStreams) {
    auto kept = Constant("kept.wav", 0.25f, 5000);
    auto dropped = Constant("dropped.wav", 0.5f, 5000);
    kept->Play();
    dropped->Play();
    EXPECT_EQ(Left(Render(10), 0), 0.75f);
    // Drops the test's only reference while the stream plays. The device must not keep it
    // sounding: the sum falls from 0.75 to 0.25, and to silence once the other one is gone.
    dropped.reset();
    EXPECT_EQ(Left(Render(10), 0), 0.25f);
    kept.reset();
    EXPECT_EQ(Left(Render(10), 0), 0.0f);
}

TEST_F(SoundStreamTest, NoSourceMakesNoStream) { EXPECT_EQ(device->OpenStream(nullptr), nullptr); }

} // namespace
