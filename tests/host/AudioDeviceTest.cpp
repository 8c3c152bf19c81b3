/*
 * Checks how an audio device opens, mixes, pauses and closes, without needing a sound card. Manual
 * devices produce samples when the test asks for them. Default devices mix on a thread of their
 * own, so those tests choose SDL's dummy driver through the environment and watch a stream's
 * position to see whether sound is moving. The driver has to be chosen before the device is
 * opened. Several tests end by checking that SDL's audio subsystem is shut down again.
 */
#include "host/sound/AudioDevice.h"

#include "host/sound/SoundSource.h"
#include "host/sound/SoundStream.h"
#include "support/SoundFiles.h"
#include "support/Files.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using host::AudioDevice;
using host::SoundSource;
using host::SoundStream;

namespace {

// Selects an audio driver for the life of the object and puts the variable back as it was.
class AudioDriver {
public:
    // The old value is copied because setenv may invalidate the pointer from getenv. The last
    // argument makes setenv replace an existing value.
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER"))
            old_ = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_)
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    // Empty when the variable was not set, so the destructor can remove it instead of leaving it
    // set to an empty string.
    std::optional<std::string> old_;
};

TEST(AudioDeviceTest, AManualDeviceHasTheFormatItWasAskedFor) {
    struct Case {
        int rate, channels;
        bool opens;
    };
    // Common and less common formats must open as asked, while a zero or negative rate or channel
    // count gives no device.
    for (const Case& c : {Case{44100, 2, true}, Case{48000, 1, true}, Case{22050, 6, true}, Case{0, 2, false},
                          Case{44100, 0, false}, Case{-1, -1, false}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        auto device = AudioDevice::OpenManual(c.rate, c.channels);
        // Compares against the expected outcome, so a null device passes for the bad formats. The
        // check after it skips the queries that need a device.
        ASSERT_EQ(device != nullptr, c.opens);
        if (!device)
            continue;
        EXPECT_EQ(device->SampleRate(), c.rate);
        EXPECT_EQ(device->Channels(), c.channels);
        EXPECT_EQ(device->Name(), "manual");
    }
}

TEST(AudioDeviceTest, ManualRenderingOverwritesTheBufferWithSilenceWhenNothingPlays) {
    auto device = AudioDevice::OpenManual();
    const std::vector<float> out = testsound::Render(*device, 3000);
    // 3000 frames make 6000 samples, so the default manual device has two channels.
    ASSERT_EQ(out.size(), 6000u);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
}

TEST(AudioDeviceTest, TheDefaultDeviceOpensWhateverTheParameters) {
    AudioDriver dummy("dummy");  // no sound card needed
    // Besides proper settings, the list has a key without a value, an unknown key, stray commas
    // and equals signs, and a key given twice with different values. None of them may stop the
    // device from opening.
    for (const char* parameters : {"", "global=false", "global=true,buffer=4096", "global", "speed=fast",
                                   ",,=,=x,y=", "global=false,global=true"}) {
        SCOPED_TRACE(parameters);
        auto device = AudioDevice::OpenDefault(parameters);
        ASSERT_NE(device, nullptr) << SDL_GetError();
        EXPECT_GT(device->SampleRate(), 0);
        EXPECT_EQ(device->Channels(), 2);
        EXPECT_FALSE(device->Name().empty());
        EXPECT_NE(device->Name(), "manual");
        // The device's own thread mixes: Render leaves the caller's buffer alone.
        std::vector<float> out(512, 7.0f);
        // 256 frames of two channels cover all 512 samples, so checking the first and last catches
        // a write at either end.
        device->Render(out.data(), 256);
        EXPECT_EQ(out[0], 7.0f);
        EXPECT_EQ(out[511], 7.0f);
    }
    // Each device is destroyed at the end of its round, and the last one must have taken the
    // subsystem down with it.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// SDL can't start audio with an unknown driver name. The result is a null device, and the failed
// attempt must not leave the subsystem marked as running.
TEST(AudioDeviceTest, NoDeviceWithoutADriverAndTheAudioSubsystemIsLeftAsItWas) {
    AudioDriver missing("no-such-driver");
    EXPECT_EQ(AudioDevice::OpenDefault("global=false"), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(AudioDeviceTest, TheDeviceThreadPlaysStreamsWhileTheMainThreadChangesThem) {
    AudioDriver dummy("dummy");
    testsupport::TempDir dir;
    ASSERT_TRUE(testsound::WriteConstant(dir / "dc.wav", 0.5f, 200000, 2));
    // Differs from the first sound in rate and channel count, so the thread mixes two unlike
    // streams at once. The samples climb from 0 to 0.495 every 100 frames.
    ASSERT_TRUE(testsound::WriteSound(dir / "slow.wav", testsound::kWavFloat, 22050, 1, 30000,
                                      [](int64_t f, int) { return (f % 100) / 200.0f; }));
    auto device = AudioDevice::OpenDefault("global=false");
    ASSERT_NE(device, nullptr) << SDL_GetError();
    auto stream = device->OpenStream(SoundSource::Open(dir / "dc.wav"));
    ASSERT_NE(stream, nullptr);
    stream->Play();

    using Clock = std::chrono::steady_clock;
    // Nothing tells the test when mixing starts, so it polls for up to two seconds. The check
    // after the loop decides, so a timeout fails there instead of hanging.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (stream->GetPosition() == 0 && Clock::now() < deadline)
        SDL_Delay(1);
    EXPECT_GT(stream->GetPosition(), 0);

    // Every operation, as fast as the main thread can go, against the mixing thread; streams
    // come and go on the way. The sanitizers judge.
    auto other = device->OpenStream(SoundSource::Open(dir / "slow.wav"));
    other->SetRepeat(true);
    other->Play();
    const auto end = Clock::now() + std::chrono::milliseconds(400);
    for (int i = 0; Clock::now() < end; ++i) {
        // Steps through 0, 0.25, 0.5, 0.75 and 1.
        stream->SetVolume((i % 5) / 4.0f);
        // The differing periods make the calls fall together in changing combinations. At 0, 21,
        // 42 and so on, Stop is followed at once by Play.
        if (i % 7 == 0)
            stream->Stop();
        if (i % 3 == 0)
            stream->Play();
        if (i % 11 == 0)
            stream->Reset();
        // The range goes beyond the sound's 200000 frames, so some seeks land past the end: i =
        // 6500 asks for 240500. The check at the end of the loop requires the position to stay
        // within the length.
        if (i % 13 == 0)
            stream->SetPosition(i * 37 % 250000);
        stream->SetRepeat(i % 2 == 0);
        other->SetPosition(i * 101 % 30000);
        if (i % 50 == 0) {
            // Released at the end of this block just after it starts playing, so a stream goes
            // away while the device thread is running.
            auto brief = device->OpenStream(SoundSource::Open(dir / "slow.wav"));
            brief->Play();
        }
        EXPECT_LE(stream->GetPosition(), stream->GetLength());
    }
    // The loop may have left the stream stopped. Starting it again means the device is destroyed
    // with a stream still playing.
    stream->Play();
    device.reset();
    // The device is gone, the streams stay usable.
    stream->SetPosition(10);
    EXPECT_EQ(stream->GetPosition(), 10);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(AudioDeviceTest, OutputPausesInTheBackgroundOnlyWhenNotGlobal) {
    AudioDriver dummy("dummy");
    testsupport::TempDir dir;
    ASSERT_TRUE(testsound::WriteConstant(dir / "dc.wav", 0.5f, 400000, 2));
    using Clock = std::chrono::steady_clock;
    // The position moves on within a second, or not.
    const auto advances = [](const SoundStream& stream) {
        const int64_t from = stream.GetPosition();
        const auto deadline = Clock::now() + std::chrono::seconds(1);
        while (stream.GetPosition() == from && Clock::now() < deadline)
            SDL_Delay(1);
        return stream.GetPosition() != from;
    };
    // The empty string is expected to behave like "global=true": output goes on in the background.
    for (const char* parameters : {"global=false", "global=true", ""}) {
        SCOPED_TRACE(parameters);
        // The std::string makes this compare the text; two char pointers would compare addresses.
        const bool pauses = parameters == std::string("global=false");
        auto device = AudioDevice::OpenDefault(parameters);
        ASSERT_NE(device, nullptr) << SDL_GetError();
        auto stream = device->OpenStream(SoundSource::Open(dir / "dc.wav"));
        stream->Play();
        ASSERT_TRUE(advances(*stream));
        // The device's output is what pauses here, not the stream. That is why the stream moves on
        // after the return to the foreground without another Play, and still reports that it is
        // playing.
        device->SetForeground(false);
        EXPECT_EQ(device->IsOutputPaused(), pauses);
        if (pauses) {
            SDL_Delay(50);  // a buffer already being mixed may still finish
            EXPECT_FALSE(advances(*stream));
        }
        device->SetForeground(true);
        EXPECT_FALSE(device->IsOutputPaused());
        EXPECT_TRUE(advances(*stream));
        EXPECT_TRUE(stream->IsPlaying());
    }
}

} // namespace
