// The audio manager and its tracks on a manual device: volumes, fades, cross-fades, end
// callbacks, loading and the silent run without a device. Every fade is advanced by
// Update and every stream by rendering the same stretch of time, frame by frame.
#include "support/Files.h"
#include "support/Text.h"
#include "support/SoundFiles.h"

#include "audio/AudioManager.h"
#include "foundation/LogWriter.h"
#include "host/sound/AudioDevice.h"
#include "host/sound/SoundStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using PelorinEngine::AudioManager;
using PelorinEngine::CTrack;
using testsupport::TempDir;

// The WAV files and the manual device share this rate, so seconds times kRate is a frame count on
// both sides; two.wav, for instance, has 88200 frames.
constexpr int kRate = 44100;

// Each test gets its own folder, log file and manager. Nothing moves until Run is called, so a
// test decides exactly how much game time and sound output passes between two checks.
class AudioManagerTest : public ::testing::Test {
protected:
    // The log is a process-wide instance, so it is pointed at this test's folder before anything
    // is loaded; the tests on warnings read that file back. An empty system report is put in place
    // before the header is written.
    void SetUp() override {
        auto& log = PelorinEngine::CLogWriter::GetInstance();
        log.SetSystemReport([] { return PelorinEngine::SystemReport{}; });
        log.SetPath(dir_ / "Log.txt");
        log.WriteHeader();
        testsound::WriteConstant(dir_ / "two.wav", 0.5f, 2 * kRate, 1, kRate);
        testsound::WriteConstant(dir_ / "short.wav", 0.5f, kRate / 10, 1, kRate);
    }
    void TearDown() override {
        // The manager goes first, while the log still has its file. After that the shared log lets
        // go of the path, because the folder goes away with the fixture.
        audio_.reset();
        auto& log = PelorinEngine::CLogWriter::GetInstance();
        log.SetPath("");
        log.SetSystemReport(nullptr);
    }

    std::string Path(const std::string& name) const { return dir_ / name; }
    std::string Log() const { return testsupport::ReadFile(dir_ / "Log.txt"); }
    // Dereferences without a check, so it suits just a manager built on a device, as audio_ is
    // here.
    host::AudioDevice& Device() const { return *audio_->GetDevice(); }

    // `steps` frames of dt seconds: the manager's update, then that much output.
    void Run(int steps, float dt) {
        // Rounded to whole frames: 0.02 s gives 882, while 0.125 s is 5512.5 and becomes 5513.
        const int frames = static_cast<int>(std::lround(dt * kRate));
        // Two samples a frame, matching the two channels the device is opened with.
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        for (int i = 0; i < steps; ++i) {
            // The update comes before the rendering, so a fade level set in a step applies to that
            // step's output, and the end of a stream reached while rendering is noticed by the
            // update of the next step.
            audio_->Update(dt);
            Device().Render(out.data(), frames);
        }
    }

    TempDir dir_;
    // Declared after dir_ and so destroyed before it, should the manager still exist by then.
    std::unique_ptr<AudioManager> audio_ = std::make_unique<AudioManager>(host::AudioDevice::OpenManual(kRate, 2));
};

TEST_F(AudioManagerTest, TheStreamPlaysAtVolumeTimesFadeTimesCategoryInWholeHundredthsRoundedDown) {
    ASSERT_TRUE(audio_->LoadSound(Path("two.wav"), "s", 1.0f));
    ASSERT_TRUE(audio_->LoadMusic(Path("two.wav"), "m", 1.0f));
    ASSERT_TRUE(audio_->LoadVoice(Path("two.wav"), "v", 1.0f));
    struct Case {
        const char* kind;
        float volume, category, fade, expected;
    };
    // First row: 1.0 * 1.0 * 0.999 is 99.9 hundredths, cut to 0.99. Second: 0.8 * 0.999 = 0.7992
    // gives 0.79, where rounding to the nearest would give 0.80. Fourth: 0.7 * 0.3 * 0.001 is far
    // below one hundredth and becomes silence. In the last, 1.5 is held at 1 and 2.0 at the
    // highest fade level, which is under 1, hence 0.99 again.
    const Case cases[] = {
        {"s", 1.0f, 1.0f, 0.999f, 0.99f}, {"s", 1.0f, 0.8f, 0.999f, 0.79f}, {"s", 0.5f, 1.0f, 0.999f, 0.49f},
        {"s", 0.7f, 0.3f, 0.001f, 0.0f},  {"m", 1.0f, 0.8f, 0.999f, 0.79f}, {"v", 1.0f, 0.5f, 0.999f, 0.49f},
        {"s", 1.5f, 1.0f, 2.0f, 0.99f},   // volume and fade level kept in range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.volume) + " " + std::to_string(c.category));
        std::shared_ptr<CTrack> track;
        // One side is made a std::string so that the text is compared and not two pointers.
        if (c.kind == std::string("s"))
            track = audio_->FindSound("s"), audio_->SetSoundVolume(c.category);
        else if (c.kind == std::string("m"))
            track = audio_->FindMusic("m"), audio_->SetMusicVolume(c.category);
        else
            track = audio_->FindVoice("v"), audio_->SetVoiceVolume(c.category);
        track->SetVolume(c.volume);
        track->SetFadeLevel(c.fade);
        // Carries the product to the stream at once; no Update runs in this test, so nothing else
        // would.
        track->ApplyVolume();
        // Compared exactly on purpose: an unrounded product such as 0.7992 has to fail.
        EXPECT_EQ(track->GetStream().GetVolume(), c.expected);
    }
}

TEST_F(AudioManagerTest, CategoryVolumesAreKeptBetweenZeroAndOne) {
    const struct {
        float set, stored;
    } cases[] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}};
    for (const auto& c : cases) {
        audio_->SetSoundVolume(c.set);
        audio_->SetMusicVolume(c.set);
        audio_->SetVoiceVolume(c.set);
        EXPECT_EQ(audio_->GetSoundVolume(), c.stored);
        EXPECT_EQ(audio_->GetMusicVolume(), c.stored);
        EXPECT_EQ(audio_->GetVoiceVolume(), c.stored);
    }
}

// NaN passes every clamp, so values that are not finite numbers are refused where they
// enter: the old value stays, a warning names the setting, and the streams stay audible.
TEST_F(AudioManagerTest, VolumesAndFadingRatesThatAreNoFiniteNumberAreRefused) {
    ASSERT_TRUE(audio_->LoadSound(Path("two.wav"), "s", 1.0f));
    ASSERT_TRUE(audio_->LoadMusic(Path("two.wav"), "m", 1.0f));
    const auto sound = audio_->FindSound("s");
    const auto music = audio_->FindMusic("m");
    audio_->SetSoundVolume(0.5f);
    audio_->SetMusicVolume(0.75f);
    audio_->SetVoiceVolume(0.25f);
    sound->SetVolume(0.5f);
    // A rate other than the one a track starts with, so that a refused value which reset the rate
    // would show up as well.
    sound->SetFadeSpeed(8.0f);
    music->SetVolume(0.75f);

    const struct {
        const char* name;
        // One signature serves the manager's setters and the tracks' alike. The lambdas capture
        // nothing, which lets them convert to this plain function pointer.
        void (*set)(AudioManager&, CTrack& sound, CTrack& music, float value);
        const char* warning;  // before the value's text
        const char* kept;
    } setters[] = {
        {"sound category", [](AudioManager& a, CTrack&, CTrack&, float v) { a.SetSoundVolume(v); }, "Sound volume", "0.5"},
        {"music category", [](AudioManager& a, CTrack&, CTrack&, float v) { a.SetMusicVolume(v); }, "Music volume", "0.75"},
        {"voice category", [](AudioManager& a, CTrack&, CTrack&, float v) { a.SetVoiceVolume(v); }, "Voice volume", "0.25"},
        {"sound track", [](AudioManager&, CTrack& s, CTrack&, float v) { s.SetVolume(v); }, "Volume of track \"s\"", "0.5"},
        {"music track", [](AudioManager&, CTrack&, CTrack& m, float v) { m.SetVolume(v); }, "Volume of track \"m\"", "0.75"},
        {"fading rate", [](AudioManager&, CTrack& s, CTrack&, float v) { s.SetFadeSpeed(v); },
         "Fading rate of track \"s\"", "8"},
    };
    const struct {
        float value;
        const char* text;
    } values[] = {{std::nanf(""), "nan"}, {INFINITY, "inf"}, {-INFINITY, "-inf"}};
    for (const auto& setter : setters) {
        for (const auto& value : values) {
            SCOPED_TRACE(std::string(setter.name) + " " + value.text);
            // The log keeps growing through the loops, so its size is noted and just the part
            // written after it is examined.
            const size_t before = Log().size();
            setter.set(*audio_, *sound, *music, value.value);
            // Comparing the whole list demands exactly one entry. For the first pair it reads
            // "Warning: Sound volume nan is not a finite number; it stays 0.5".
            EXPECT_EQ(testsupport::LogEntries(Log().substr(before)),
                      std::vector<std::string>{std::string("Warning: ") + setter.warning + " " + value.text +
                                               " is not a finite number; it stays " + setter.kept});
        }
    }
    // After 18 refused calls, six setters with three values each, the values from the start of the
    // test still stand.
    EXPECT_EQ(audio_->GetSoundVolume(), 0.5f);
    EXPECT_EQ(audio_->GetMusicVolume(), 0.75f);
    EXPECT_EQ(audio_->GetVoiceVolume(), 0.25f);
    EXPECT_EQ(sound->GetVolume(), 0.5f);
    EXPECT_EQ(sound->GetFadeSpeed(), 8.0f);
    EXPECT_EQ(music->GetVolume(), 0.75f);

    // A fading sound still fades in (0.2 a step) and is heard.
    sound->SetFading(true);
    // Fading is switched on before the play, so the sound begins at the lowest level and climbs.
    audio_->PlaySound("s", false);
    Run(8, 0.125f);
    // From 0.001, five steps of 0.2 would reach 1.001, which is held at the maximum; the eight
    // steps leave a margin.
    EXPECT_EQ(sound->GetFadeLevel(), CTrack::kMaxFadeLevel);
    // Track 0.5 times category 0.5 times the full fade level 0.999 is 0.24975, cut to 0.24.
    EXPECT_EQ(sound->GetStream().GetVolume(), 0.24f);
}

TEST_F(AudioManagerTest, NewMusicFadesInWhileTheOldFadesOutAndRewinds) {
    // Eight seconds outlast the five-second fade and the short runs after it, so b cannot reach
    // its end during the test.
    testsound::WriteConstant(dir_ / "long.wav", 0.5f, 8 * kRate, 1, kRate);
    ASSERT_TRUE(audio_->LoadMusic(Path("long.wav"), "a", 1.0f));
    ASSERT_TRUE(audio_->LoadMusic(Path("long.wav"), "b", 1.0f));
    audio_->PlayMusic("a", true);
    // One step lifts a by 0.004 to about 0.005, so its fade-out has very little way to go.
    Run(1, 0.02f);
    audio_->PlayMusic("b", true);
    const auto a = audio_->FindMusic("a"), b = audio_->FindMusic("b");
    // PlayMusic sets the starting level itself; the climb begins with the next Update.
    EXPECT_EQ(b->GetFadeLevel(), CTrack::kMinFadeLevel);
    EXPECT_TRUE(a->IsFadingOut());
    EXPECT_EQ(audio_->GetCurrentMusicName(), "b");

    // 0.2 of fade level a second: the whole way takes five seconds.
    Run(125, 0.02f);
    // 125 steps of 0.004 add 0.5 to the starting 0.001.
    EXPECT_NEAR(b->GetFadeLevel(), 0.501f, 1e-4f);
    EXPECT_FALSE(a->GetStream().IsPlaying()) << "a had only just begun to fade in";
    // After 249 steps b is at 0.997, just short of the maximum; the 250th would make 1.001 and is
    // held there, which ends the fade-in.
    Run(124, 0.02f);
    EXPECT_LT(b->GetFadeLevel(), CTrack::kMaxFadeLevel);
    Run(1, 0.02f);
    EXPECT_EQ(b->GetFadeLevel(), CTrack::kMaxFadeLevel);
    EXPECT_FALSE(b->IsFadingIn());
    EXPECT_TRUE(b->GetStream().IsPlaying());
    EXPECT_FALSE(a->GetStream().IsPlaying());
    EXPECT_EQ(a->GetStream().GetPosition(), 0);
    EXPECT_EQ(a->GetStream().GetVolume(), 0.0f);

    // Playing the current music again while it fades out fades it back in where it is.
    audio_->PlayMusic("b", true);
    // Read straight after PlayMusic: a position above zero shows that a fading replay of the
    // current music does not rewind.
    const int64_t position = b->GetStream().GetPosition();
    EXPECT_GT(position, 0);
    Run(10, 0.02f);
    EXPECT_TRUE(b->GetStream().IsPlaying());
    EXPECT_GT(b->GetStream().GetPosition(), position);

    // An unknown name changes nothing; a known one that is not current still leaves no
    // music current.
    audio_->StopMusic("nope", true);
    EXPECT_EQ(audio_->GetCurrentMusicName(), "b");
    audio_->StopMusic("a", true);
    EXPECT_EQ(audio_->GetCurrentMusicName(), "");
    // Stopping a clears the current name but does not touch b's stream, so music can be heard
    // while none is current.
    EXPECT_TRUE(b->GetStream().IsPlaying());

    // Without fading, playing the current music again starts it from the beginning.
    audio_->PlayMusic("b", false);
    // Moves the position off zero, without which the check for a restart below would prove
    // nothing.
    Run(10, 0.02f);
    audio_->PlayMusic("b", false);
    EXPECT_EQ(b->GetStream().GetPosition(), 0);
    EXPECT_TRUE(b->GetStream().IsPlaying());
}

TEST_F(AudioManagerTest, TheCurrentMusicPausesInTheBackgroundAndKeepsItsCallback) {
    ASSERT_TRUE(audio_->LoadMusic(Path("two.wav"), "m", 1.0f));
    const auto music = audio_->FindMusic("m");
    int calls = 0;
    audio_->PlayMusic("m", true, [&] { ++calls; });
    // Half a second in, the music is in the middle of its fade-in, so both a lost position and a
    // restarted fade would be noticed.
    Run(25, 0.02f);
    const float level = music->GetFadeLevel();
    const int64_t position = music->GetStream().GetPosition();
    audio_->OnFocusLost();
    EXPECT_TRUE(music->IsPaused());
    EXPECT_FALSE(music->GetStream().IsPlaying());
    // Renders 1024 stereo frames without an Update, so the standing position comes from the paused
    // stream itself. The temporary buffer lives until the call returns.
    Device().Render(std::vector<float>(2048).data(), 1024);
    EXPECT_EQ(music->GetStream().GetPosition(), position);

    audio_->OnFocusGain();
    EXPECT_FALSE(music->IsPaused());
    EXPECT_TRUE(music->GetStream().IsPlaying());
    EXPECT_EQ(music->GetStream().GetPosition(), position);
    EXPECT_EQ(music->GetFadeLevel(), level) << "no new fade-in";
    // Three seconds, twice what is left of the two-second file after the half second already
    // played.
    Run(150, 0.02f);
    EXPECT_EQ(calls, 1) << "the callback went along";
}

TEST_F(AudioManagerTest, AnEndCallbackRunsOnceNearTheEndWhenFadingAndAfterItOtherwise) {
    struct Case {
        bool fading;
        float earliest, latest;  // the position in seconds when the callback ran
    };
    // The fading case must call about 0.2 s before the end of the two seconds, with a little over
    // one 0.02 s step of tolerance. The other calls after the end, when the stream is already
    // rewound, so the position it reads is 0.
    for (const Case c : {Case{true, 1.8f, 1.83f}, Case{false, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.fading ? "fading" : "not fading");
        // A new manager for each case, so that neither tracks nor a current music carry over from
        // the one before.
        audio_ = std::make_unique<AudioManager>(host::AudioDevice::OpenManual(kRate, 2));
        ASSERT_TRUE(audio_->LoadMusic(Path("two.wav"), "m", 1.0f));
        const auto music = audio_->FindMusic("m");
        std::vector<float> calledAt;
        audio_->PlayMusic("m", c.fading, [&] { calledAt.push_back(music->GetPosition()); });
        // Giving a callback turns repeating off; a repeating stream would have no end to report.
        EXPECT_FALSE(music->GetStream().GetRepeat());
        Run(150, 0.02f);  // three seconds
        ASSERT_EQ(calledAt.size(), 1u);
        EXPECT_GE(calledAt[0], c.earliest);
        EXPECT_LE(calledAt[0], c.latest);
        // The music played once and did not start again.
        EXPECT_FALSE(music->GetStream().IsPlaying());
        EXPECT_EQ(music->GetStream().GetPosition(), 0);
    }
    // Without a callback the music repeats.
    audio_->PlayMusic("m", false);
    EXPECT_TRUE(audio_->FindMusic("m")->GetStream().GetRepeat());
    // A second longer than the file, so the music can still be playing just by having repeated.
    Run(150, 0.02f);
    EXPECT_TRUE(audio_->FindMusic("m")->GetStream().IsPlaying());
}

// The callback is called from within Update, so Update has to cope with its track list growing and
// the current music changing under it.
TEST_F(AudioManagerTest, ACallbackMayLoadAndPlayMoreMusicWhileTheManagerUpdates) {
    ASSERT_TRUE(audio_->LoadMusic(Path("short.wav"), "first", 1.0f));
    int calls = 0;
    audio_->PlayMusic("first", false, [&] {
        ++calls;
        for (int i = 0; i < 64; ++i)  // enough to move the list's storage
            audio_->LoadMusic(Path("two.wav"), "next" + std::to_string(i), 1.0f);
        audio_->PlayMusic("next0", false);
    });
    // 0.4 s: the first music ends after 0.1 s, and next0 is then far from the end of its two
    // seconds.
    Run(20, 0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(audio_->GetCurrentMusicName(), "next0");
    EXPECT_TRUE(audio_->FindMusic("next0")->GetStream().IsPlaying());
}

TEST_F(AudioManagerTest, APausedSoundResumesWhereItStoppedWithoutANewFadeIn) {
    ASSERT_TRUE(audio_->LoadSound(Path("two.wav"), "s", 1.0f));
    const auto sound = audio_->FindSound("s");
    sound->SetFading(true);
    audio_->PlaySound("s", false);
    Run(25, 0.02f);  // half a second: fade level 0.001 + 0.1
    const float level = sound->GetFadeLevel();
    EXPECT_NEAR(level, 0.101f, 1e-5f);
    sound->Pause();
    const int64_t position = sound->GetStream().GetPosition();
    // The manager goes on updating here, yet a paused track neither advances nor fades.
    Run(10, 0.02f);
    EXPECT_EQ(sound->GetStream().GetPosition(), position);
    EXPECT_EQ(sound->GetFadeLevel(), level);

    sound->Play(false);
    EXPECT_EQ(sound->GetFadeLevel(), level);
    EXPECT_TRUE(sound->GetStream().IsPlaying());
    EXPECT_EQ(sound->GetStream().GetPosition(), position);

    // With rewinding on, a play after a pause starts from the beginning.
    sound->Pause();
    sound->SetResetOnPlay(true);
    sound->Play(false);
    EXPECT_EQ(sound->GetStream().GetPosition(), 0);
}

TEST_F(AudioManagerTest, ACyclicSoundRestartsAtItsEndAndAFadingStopEndsIt) {
    ASSERT_TRUE(audio_->LoadSound(Path("short.wav"), "s", 1.0f));
    const auto sound = audio_->FindSound("s");
    sound->SetFading(true);
    sound->Play(true);
    Run(100, 0.02f);  // two seconds: the tenth-of-a-second sound many times over
    // Two seconds hold twenty lengths of this sound; asking for ten leaves room for the pauses
    // between an end and the update that restarts it.
    EXPECT_GE(sound->GetStream().StartCount(), 10u);
    // 100 steps of 0.004 on top of 0.001. A level reset at each restart would stay near the
    // minimum.
    EXPECT_NEAR(sound->GetFadeLevel(), 0.401f, 1e-4f) << "the fade-in goes on across the restarts";
    EXPECT_GT(sound->GetStream().GetVolume(), 0.0f);

    // With fading on, Stop begins a fade-out and the stream ends when that is done. The cyclic
    // flag must be off by then, or the sound would start again.
    sound->Stop();
    Run(125, 0.02f);  // 0.4 of fade level at 0.2 a second
    EXPECT_FALSE(sound->IsCyclic());
    EXPECT_FALSE(sound->GetStream().IsPlaying());
    // Twenty more steps are four lengths of the sound, enough for a leftover restart to raise the
    // count.
    const uint64_t starts = sound->GetStream().StartCount();
    Run(20, 0.02f);
    EXPECT_EQ(sound->GetStream().StartCount(), starts);

    // Without fading, Stop ends it at once.
    sound->SetFading(false);
    sound->Play(true);
    Run(20, 0.02f);
    sound->Stop();
    EXPECT_FALSE(sound->GetStream().IsPlaying());
    EXPECT_EQ(sound->GetStream().GetPosition(), 0);
    Run(20, 0.02f);
    EXPECT_FALSE(sound->GetStream().IsPlaying());
}

TEST_F(AudioManagerTest, OneNameMayHoldSeveralTracksAndRemoveSoundTakesThemAll) {
    ASSERT_TRUE(audio_->LoadSound(Path("two.wav"), "twice", 1.0f));
    ASSERT_TRUE(audio_->LoadSound(Path("two.wav"), "twice", 0.5f));
    auto first = audio_->FindSound("twice");
    // The two tracks differ in volume, which tells that the lookup by name gives the one loaded
    // first.
    EXPECT_EQ(first->GetVolume(), 1.0f);
    audio_->PlaySound("twice", false);
    EXPECT_TRUE(first->GetStream().IsPlaying());

    // Watches the track without keeping it alive, so it can show later that no hidden owner
    // remains.
    const std::weak_ptr<PelorinEngine::CSoundTrack> held = first;
    // The count covers the whole process, so the test works with differences from this value.
    const int live = CTrack::GetLiveCount();
    // The manager gives up its share of both tracks. The first lives on through the pointer held
    // here and can still be stopped further down.
    audio_->RemoveSound("twice");
    EXPECT_FALSE(audio_->HasSound("twice"));
    EXPECT_EQ(CTrack::GetLiveCount(), live - 1) << "the second is gone; the first is still held here";
    audio_->PlaySound("twice", false);  // an unknown name does nothing
    audio_->Update(0.02f);
    first->Stop();
    first.reset();
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(CTrack::GetLiveCount(), live - 2);
}

TEST_F(AudioManagerTest, FilesThatAreNoSoundGiveAWarningAndNoTrack) {
    testsupport::WriteFile(dir_ / "text.wav", "this is not a sound\n");
    testsupport::WriteFile(dir_ / "empty.ogg", "");
    // Zero frames: a sound file with nothing to play, which is refused like an unreadable one.
    testsound::WriteConstant(dir_ / "noframes.wav", 0.5f, 0);
    struct Case {
        std::string file;
        bool music;
    };
    const Case cases[] = {{"nope.ogg", false}, {"nope.ogg", true}, {"text.wav", false}, {"empty.ogg", true},
                          {"noframes.wav", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const size_t before = Log().size();
        const std::string path = Path(c.file);
        const bool loaded = c.music ? audio_->LoadMusic(path, "x", 1.0f) : audio_->LoadSound(path, "x", 1.0f);
        EXPECT_FALSE(loaded);
        // Exactly one warning for each failed load, naming the kind and the full path.
        EXPECT_EQ(testsupport::LogEntries(Log().substr(before)),
                  std::vector<std::string>{std::string("Warning: Can't load ") + (c.music ? "music" : "sound") +
                                           ". file = " + path});
    }
    EXPECT_FALSE(audio_->HasSound("x"));
    EXPECT_FALSE(audio_->HasMusic("x"));
}

TEST_F(AudioManagerTest, ATruncatedFileEndsEarlyAndTheOthersPlayOn) {
    // Five seconds declared, a tenth of a second of data.
    testsound::WriteConstant(dir_ / "cut.wav", 0.5f, 5 * kRate);
    // The header keeps its five seconds while the data stops early, so the end has to be found by
    // running out of data and not by the declared length.
    testsound::CutData(dir_ / "cut.wav", 5 * kRate, 1, kRate / 10);
    ASSERT_TRUE(audio_->LoadSound(Path("cut.wav"), "cut", 1.0f));
    ASSERT_TRUE(audio_->LoadSound(Path("two.wav"), "whole", 1.0f));
    audio_->PlaySound("cut", false);
    audio_->PlaySound("whole", false);
    // Half a second is past the cut at 0.1 s but well inside both the five declared seconds and
    // the whole file's two.
    Run(25, 0.02f);
    EXPECT_FALSE(audio_->FindSound("cut")->GetStream().IsPlaying());
    EXPECT_TRUE(audio_->FindSound("whole")->GetStream().IsPlaying());
}

TEST(AudioManagerWithoutDevice, RunsSilentlyAndLoadsNothing) {
    TempDir dir;
    testsound::WriteConstant(dir / "two.wav", 0.5f, 2 * kRate, 1, kRate);
    AudioManager audio;
    EXPECT_FALSE(audio.HasDevice());
    // Without a device the loads report success, even for the missing nope.wav below, yet no track
    // is stored. A true result therefore does not promise that a later find gives a track.
    EXPECT_TRUE(audio.LoadSound(dir / "two.wav", "s", 1.0f));
    EXPECT_TRUE(audio.LoadMusic(dir / "two.wav", "m", 1.0f));
    EXPECT_TRUE(audio.LoadVoice(dir / "nope.wav", "v", 1.0f));
    EXPECT_FALSE(audio.HasSound("s"));
    EXPECT_EQ(audio.FindMusic("m"), nullptr);
    // None of these calls may need a track or a device; the asked-for music does not become
    // current either.
    audio.PlaySound("s", true);
    audio.PlayMusic("m", true);
    audio.StopMusic("m", false);
    audio.RemoveSound("s");
    audio.Update(0.02f);
    EXPECT_EQ(audio.GetCurrentMusicName(), "");
}

TEST(AudioManagerLife, EveryTrackIsGoneWithTheManager) {
    TempDir dir;
    testsound::WriteConstant(dir / "two.wav", 0.5f, 2 * kRate, 1, kRate);
    // Taken as a baseline because the count is shared by the whole process.
    const int before = CTrack::GetLiveCount();
    {
        AudioManager audio(host::AudioDevice::OpenManual(kRate, 2));
        // The constructor makes the manager reachable through the global getter; its destruction
        // sets that back to null, as checked after the block.
        EXPECT_EQ(PelorinEngine::GetAudioManager(), &audio);
        audio.LoadSound(dir / "two.wav", "s", 1.0f);
        audio.LoadMusic(dir / "two.wav", "m", 1.0f);
        audio.LoadVoice(dir / "two.wav", "v", 1.0f);
        // The manager is destroyed while this music plays with its callback pending. The callback
        // must be dropped then, neither run nor left holding a track alive.
        audio.PlayMusic("m", true, [] { FAIL() << "a callback dropped at release never runs"; });
        EXPECT_EQ(CTrack::GetLiveCount(), before + 3);
    }
    EXPECT_EQ(CTrack::GetLiveCount(), before);
    EXPECT_EQ(PelorinEngine::GetAudioManager(), nullptr);
}

} // namespace
