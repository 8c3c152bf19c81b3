// Sound, voice and music entities driven from scripts, and the global audio functions, on
// a manual audio device: each frame updates the entities, then the audio manager, then
// renders that frame's output.
#include "script/ScriptTestSupport.h"
#include "support/SoundFiles.h"

#include "EntityManager/Entity/Audio/MusicEntity.h"
#include "EntityManager/Entity/Audio/SoundEntity.h"
#include "EntityManager/Entity/Audio/VoiceEntity.h"
#include "EntityManager/EntityManager.h"
#include "audio/AudioManager.h"
#include "host/sound/AudioDevice.h"
#include "host/sound/SoundStream.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace scripttest;
using PelorinEngine::AudioManager;
using PelorinEngine::CMusicEntity;
using PelorinEngine::CSoundEntity;
using PelorinEngine::CVoiceEntity;
using PelorinEngine::EntityManager;

namespace {

// Drives entities through Lua snippets and checks the result on the tracks and streams of a
// manually rendered audio device. A test typically runs a script, advances time with Run, then
// reads script globals or looks up the track by name. Entities and the global audio functions act
// on the same named tracks, so a change made through one is visible through the other. Sounds,
// voices and music are looked up separately, which lets one name serve all three. Time passes only
// in Run, so anything checked before it is the immediate effect of a call.
constexpr int kRate = 44100;

class AudioEntityTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The lengths matter to the tests: "two" lasts 2 s, "short" 0.1 s and "half" 0.5 s. "low"
        // also lasts 2 s but at 22050 frames a second, so it has as many frames as one second at
        // the device rate and exposes a mix-up of the two rates.
        testsound::WriteConstant(dir_ / "two.wav", 0.5f, 2 * kRate, 1, kRate);
        testsound::WriteConstant(dir_ / "short.wav", 0.5f, kRate / 10, 1, kRate);
        testsound::WriteConstant(dir_ / "half.wav", 0.5f, kRate / 2, 1, kRate);
        testsound::WriteConstant(dir_ / "low.wav", 0.5f, 2 * 22050, 1, 22050);
        for (const char* name : {"two", "short", "low"}) {
            ASSERT_TRUE(audio_->LoadSound(Path(name), name, 1.0f));
            ASSERT_TRUE(audio_->LoadVoice(Path(name), name, 1.0f));
        }
        ASSERT_TRUE(audio_->LoadMusic(Path("half"), "half", 1.0f));
        ASSERT_TRUE(audio_->LoadMusic(Path("two"), "two", 1.0f));
    }
    void TearDown() override {
        // Entities go first, while their tracks still exist, then the audio manager, then the
        // script side. Left to the destructors, both members would outlive the base teardown.
        manager_.reset();
        audio_.reset();
        ScriptTest::TearDown();
    }

    std::string Path(const std::string& name) const { return dir_ / (name + ".wav"); }

    // Renders as many frames as dt covers, two samples each: 0.02 s gives 882 frames and 1764
    // samples. Entity changes reach the audio manager in the same step, and stream positions move
    // on when the step renders.
    void Run(int steps, float dt) {
        const int frames = static_cast<int>(std::lround(dt * kRate));
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        for (int i = 0; i < steps; ++i) {
            manager_->Update(dt);
            audio_->Update(dt);
            audio_->GetDevice()->Render(out.data(), frames);
        }
    }
    // A script error fails the test but only leaves this helper; the caller carries on with its
    // next line.
    void Lua(const std::string& code) {
        Scripts().DoString(code);
        ASSERT_TRUE(Errors().empty()) << Errors()[0];
    }
    template <class T>
    T Get(const char* name) const {
        return luabind::object_cast<T>(Global(name));
    }
    // The pointer owns nothing: the script can destroy the entity behind it, so it must not be
    // used after that.
    template <class Kind>
    Kind* Entity(const char* global) const {
        return luabind::object_cast<Kind*>(Global(global));
    }

    testsupport::TempDir dir_;
    // The device has the two channels that Run sizes its buffer for. Declared before the entity
    // manager, the audio manager is also destroyed after it.
    std::unique_ptr<AudioManager> audio_ = std::make_unique<AudioManager>(host::AudioDevice::OpenManual(kRate, 2));
    std::unique_ptr<EntityManager> manager_ = std::make_unique<EntityManager>();
};

TEST_F(AudioEntityTest, EntitiesWithoutATrackAnswerTheirDefaultsAndIgnoreCalls) {
    // Each setter gets a value that differs from its default, such as a fading rate of 3, so the
    // summary shows that a missing track makes the calls drop their values instead of storing
    // them.
    Lua(R"(
        s = CreateSoundEntity('nope')
        v = CreateVoiceEntity('')
        m = CreateMusicEntity('nope')
        s:PlaySound(true) s:SetVolume(0.5) s:SetPosition(1) s:StopSound() s:PauseSound()
        v:PlaySound(false) v:SetFading(true) v:SetFadingRate(3)
        m:PlayMusic(true) m:PlayMusic(false, 'Nothing') m:StopMusic(false) m:PauseMusic() m:SetVolume(1)
        results = {}
        for _, e in ipairs({s, v}) do
            table.insert(results, tostring(e:IsPlaying()) .. ' ' .. e:GetDuration() .. ' ' .. e:GetPosition() .. ' ' ..
                tostring(e:IsFadeOnPlay()) .. ' ' .. tostring(e:IsFadeOnStop()) .. ' ' .. e:GetFadingRate() .. ' ' ..
                tostring(e:IsFading()))
        end
        table.insert(results, tostring(m:IsPlaying()) .. ' ' .. m:GetFadingRate() .. ' ' .. tostring(m:IsFading()))
        summary = table.concat(results, '|')
    )");
    EXPECT_EQ(Get<std::string>("summary"), "false 0 0 true true 1 false|false 0 0 true true 1 false|false 1 false");
    // Updates must cope with entities that have no track as well, not just the script calls.
    Run(3, 0.02f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(AudioEntityTest, VolumeAndFadingRateAreKeptInRange) {
    Lua("s = CreateSoundEntity('two')");
    CSoundEntity* sound = Entity<CSoundEntity>("s");
    // The steps share one entity and their order counts. Setting 1.0 on a fresh entity equals its
    // current volume and stays 1.0; after the 0 it is a real change and ends at the upper limit,
    // 0.999.
    const struct {
        const char* call;
        float volume;
    } steps[] = {
        {"s:SetVolume(1.0)", 1.0f},  // the starting value: nothing changes
        {"s:SetVolume(0)", 0.001f},
        {"s:SetVolume(1.0)", 0.999f},
        {"s:SetVolume(-3)", 0.001f},
        {"s:SetVolume(0.5)", 0.5f},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.call);
        Lua(step.call);
        EXPECT_EQ(sound->GetVolume(), step.volume);
    }
    Lua("s:SetFadingRate(0.001) rate = s:GetFadingRate()");
    EXPECT_EQ(Get<float>("rate"), 0.01f);
}

// 0/0 from a script passes every clamp: each entry point refuses it with a warning, keeps
// the value it had, and the sound stays audible.
TEST_F(AudioEntityTest, VolumesAndRatesThatAreNoFiniteNumberKeepTheOldValue) {
    Lua(R"(
        s = CreateSoundEntity('two')
        v = CreateVoiceEntity('two')
        m = CreateMusicEntity('half')
        s:SetVolume(0.5) s:SetFadingRate(4)
        v:SetVolume(0.5)
        m:SetVolume(0.5) m:SetFadingRate(4)
        s:PlaySound(false)
    )");
    const auto sound = audio_->FindSound("two");
    const auto voice = audio_->FindVoice("two");
    const auto music = audio_->FindMusic("half");
    const struct {
        const char* call;
        const char* warning;
    } calls[] = {
        {"s:SetVolume(0/0)", "Entity volume for track \"two\" nan"},
        {"v:SetVolume(1/0)", "Entity volume for track \"two\" inf"},
        {"s:SetFadingRate(0/0)", "Fading rate of track \"two\" nan"},
        {"m:SetVolume(-1/0)", "Volume of track \"half\" -inf"},
        {"m:SetFadingRate(0/0)", "Fading rate of track \"half\" nan"},
        {"SetMusicTrackVolume('half', 0/0)", "Volume of track \"half\" nan"},
        {"SetMusicFadeRate('half', 0/0)", "Fading rate of track \"half\" nan"},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.call);
        // The log is not emptied by reading it, so comparing sizes proves that the call added
        // exactly one entry.
        const size_t before = NewEntries().size();
        Lua(c.call);
        const std::vector<std::string> entries = NewEntries();
        ASSERT_EQ(entries.size(), before + 1);
        EXPECT_TRUE(StartsWith(entries.back(), std::string("Warning: ") + c.warning + " is not a finite number; it stays "))
            << entries.back();
    }
    EXPECT_EQ(Entity<CSoundEntity>("s")->GetVolume(), 0.5f);
    EXPECT_EQ(Entity<CVoiceEntity>("v")->GetVolume(), 0.5f);
    EXPECT_EQ(sound->GetFadeSpeed(), 4.0f);
    EXPECT_EQ(voice->GetVolume(), 0.5f);
    EXPECT_EQ(music->GetVolume(), 0.5f);
    EXPECT_EQ(music->GetFadeSpeed(), 4.0f);
    // Two frames let the entity and the track work with the kept values; a stored NaN would reach
    // the stream here. The stream ends up 0.01 below the track's 0.5.
    Run(2, 0.02f);
    EXPECT_EQ(sound->GetVolume(), 0.5f);
    EXPECT_EQ(sound->GetStream().GetVolume(), 0.49f);
}

TEST_F(AudioEntityTest, DurationAndPositionUseTheFilesOwnRate) {
    Lua(R"(
        s = CreateSoundEntity('two')
        s:SetPosition(1.5)
        pos, duration = s:GetPosition(), s:GetDuration()
        low = CreateSoundEntity('low')
        low:SetPosition(1.5)
        lowPos, lowDuration = low:GetPosition(), low:GetDuration()
    )");
    // Stream positions count the file's own frames: 1.5 * 44100 = 66150 here, and 1.5 * 22050 =
    // 33075 for the low-rate file.
    EXPECT_EQ(audio_->FindSound("two")->GetStream().GetPosition(), 66150);
    EXPECT_EQ(Get<float>("pos"), 1.5f);
    EXPECT_EQ(Get<float>("duration"), 2.0f);
    // Two seconds at 22050 frames a second are two seconds, not one.
    EXPECT_EQ(audio_->FindSound("low")->GetStream().GetPosition(), 33075);
    EXPECT_EQ(Get<float>("lowPos"), 1.5f);
    EXPECT_EQ(Get<float>("lowDuration"), 2.0f);
}

TEST_F(AudioEntityTest, ACyclicSoundRestartsUntilCyclicIsCleared) {
    Lua("s = CreateSoundEntity('short') s:PlaySound(true)");
    const host::SoundStream& stream = audio_->FindSound("short")->GetStream();
    // 0.35 s holds three full plays of the 0.1 s sound. The check asks for at least three starts
    // and leaves the exact number open.
    Run(35, 0.01f);
    EXPECT_GE(stream.StartCount(), 3u);
    EXPECT_FALSE(stream.GetRepeat()) << "the entity restarts it, the stream does not loop";
    Lua("s:SetCyclic(false)");
    // 0.11 s is just longer than the sound, so a play under way when cyclic was cleared can end.
    // The starts are counted only then.
    Run(11, 0.01f);  // at most one running sound finishes
    const uint64_t starts = stream.StartCount();
    // Another 0.3 s would be long enough for several restarts if the flag still had an effect.
    Run(30, 0.01f);
    EXPECT_EQ(stream.StartCount(), starts);
    EXPECT_FALSE(stream.IsPlaying());
}

TEST_F(AudioEntityTest, ReleasedTrackOutlivesItsEntityAndDestructionStopsAHeldOne) {
    // The sound and the voice share a name but not a track, so releasing one has no bearing on the
    // other. After the release the entity reports that it is not playing, though the stream still
    // runs.
    Lua(R"(
        kept = CreateSoundEntity('two') kept:PlaySound(false) kept:ReleaseTrack()
        stopped = CreateVoiceEntity('two') stopped:PlaySound(false)
        released = kept:IsPlaying()
        kept:Destroy() stopped:Destroy()
    )");
    EXPECT_FALSE(Get<bool>("released"));
    // Gives the entity manager updates after Destroy before the streams are checked.
    Run(2, 0.02f);
    EXPECT_TRUE(audio_->FindSound("two")->GetStream().IsPlaying());
    EXPECT_FALSE(audio_->FindVoice("two")->GetStream().IsPlaying());
}

TEST_F(AudioEntityTest, SoundFollowsTheCategoryEachFrameVoiceOnlyOnSetVolume) {
    Lua("s = CreateSoundEntity('two') s:PlaySound(false) v = CreateVoiceEntity('two') v:PlaySound(false)");
    Run(2, 0.02f);
    // The categories change while both are playing and no entity call follows, so a difference
    // seen after the next frames comes from the updates alone.
    audio_->SetSoundVolume(0.5f);
    audio_->SetVoiceVolume(0.5f);
    Run(2, 0.02f);
    const auto sound = audio_->FindSound("two");
    const auto voice = audio_->FindVoice("two");
    // The entity's volume of 1.0 times the category's 0.5 gives the track 0.5. The track applies
    // the category once more, 0.25, and the stream sits 0.01 below that, at 0.24.
    EXPECT_EQ(sound->GetVolume(), 0.5f);
    // The category counts twice for sounds: in the entity's track volume and in the track.
    EXPECT_EQ(sound->GetStream().GetVolume(), 0.24f);
    EXPECT_EQ(voice->GetVolume(), 1.0f);
    // Setting the volume is what brings the category in for a voice: 0.8 * 0.5 = 0.4.
    Lua("v:SetVolume(0.8)");
    EXPECT_FLOAT_EQ(voice->GetVolume(), 0.4f);
}

TEST_F(AudioEntityTest, TheScenePauseHoldsASoundUnlessTheScriptStoppedIt) {
    Lua("s = CreateSoundEntity('two') s:PlaySound(false)");
    CSoundEntity* sound = Entity<CSoundEntity>("s");
    const host::SoundStream& stream = audio_->FindSound("two")->GetStream();
    Run(10, 0.02f);
    // Stop and Go are the scene's pause, called on the entity directly; StopSound further down is
    // the script's own stop. The entity has to keep the two apart.
    sound->Stop();
    const int64_t position = stream.GetPosition();
    EXPECT_GT(position, 0);
    // The held position must not move during 0.2 s of frames, which shows a pause and not a muted
    // stream that runs on.
    Run(10, 0.02f);
    EXPECT_FALSE(stream.IsPlaying());
    EXPECT_EQ(stream.GetPosition(), position);
    sound->Go();
    // One frame is enough to resume, and the later position shows that the sound continues from
    // where it was held instead of starting over.
    Run(1, 0.02f);
    EXPECT_TRUE(stream.IsPlaying());
    EXPECT_GT(stream.GetPosition(), position);

    // Here the script stops the sound while the scene already holds it. Go must then leave it
    // silent, or ending a pause would revive sounds the script had ended.
    sound->Stop();
    Lua("s:StopSound()");
    sound->Go();
    Run(3, 0.02f);
    EXPECT_FALSE(stream.IsPlaying());
}

TEST_F(AudioEntityTest, ARemovedTrackLeavesItsEntitiesWithoutOne) {
    // The second PlaySound comes after a new track took the old name. The entity must not pick it
    // up by name, so it reports a duration of 0 and not the 0.1 s of the new file.
    Lua(R"(
        s = CreateSoundEntity('two') s:PlaySound(true)
        RemoveSound('two')
        LoadSound('two', ')" + Path("short") + R"(')
        s:PlaySound(true)
        playing, duration = s:IsPlaying(), s:GetDuration()
    )");
    Run(5, 0.02f);
    EXPECT_FALSE(Get<bool>("playing"));
    EXPECT_EQ(Get<float>("duration"), 0.0f);
    // The new track of the same name is not the entity's: destroying it leaves that alone.
    audio_->PlaySound("two", false);
    Lua("s:Destroy()");
    // One 0.02 s frame is far shorter than the 0.1 s sound, so if it were silent now, the
    // destroyed entity would have stopped it, not its own end.
    Run(1, 0.02f);
    EXPECT_TRUE(audio_->FindSound("two")->GetStream().IsPlaying());
}

TEST_F(AudioEntityTest, MusicEntityCallsItsEndFunctionOnce) {
    // Lets the callbacks note where the music stood when they ran. The unary plus turns the lambda
    // into a plain function pointer, which luabind can register.
    luabind::globals(L)["MusicPosition"] =
        luabind::make_function(L, +[] { return PelorinEngine::GetAudioManager()->FindMusic("half")->GetPosition(); });
    struct Case {
        const char* play;
        const char* called;
        float earliest, latest;  // the music's position in seconds when the callback ran
    };
    // The first argument decides when the callback comes. With false it waits for the end; with
    // true it runs once less than 0.2 s remain, so about 0.5 - 0.2 = 0.3 s in, with the bounds
    // allowing for steps of 0.01 s.
    const Case cases[] = {
        {"m:PlayMusic(false, 'OnEnd')", "OnEnd", 0.0f, 0.0f},                // after the end, rewound
        {"m:PlayMusic(true, 'OnEnd')", "OnEnd", 0.29f, 0.32f},               // under 0.2 s left
        {"m:PlayMusic(true, 'Done', holder)", "Done holder", 0.29f, 0.32f},  // a method, with self
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.play);
        Lua(R"(
            calls, at = {}, {}
            function OnEnd() table.insert(calls, 'OnEnd') table.insert(at, MusicPosition()) end
            holder = { name = 'holder' }
            function holder:Done() table.insert(calls, 'Done ' .. self.name) table.insert(at, MusicPosition()) end
            m = CreateMusicEntity('half')
        )");
        Lua(c.play);
        // Running for twice the music's length leaves time for a second call, which would show up
        // as another name in the summary.
        Run(100, 0.01f);  // a second of the half-second music
        Lua("summary = table.concat(calls, ',') first = at[1] playing = m:IsPlaying()");
        EXPECT_EQ(Get<std::string>("summary"), c.called);
        EXPECT_GE(Get<float>("first"), c.earliest);
        EXPECT_LE(Get<float>("first"), c.latest);
        EXPECT_FALSE(Get<bool>("playing")) << "played once";
        // The next case makes a new entity on the same track, so this one is destroyed and given a
        // frame first.
        Lua("m:Destroy()");
        Run(1, 0.01f);
    }
}

TEST_F(AudioEntityTest, AMusicCallbackMayDestroyItsEntityAndStartOtherMusic) {
    Lua(R"(
        m = CreateMusicEntity('half')
        function Next() m:Destroy() PlayMusic('two', false) end
        m:PlayMusic(false, 'Next')
    )");
    // 0.8 s passes the end of the 0.5 s music but not of the 2 s one it starts, which must
    // therefore still be playing.
    Run(80, 0.01f);
    EXPECT_EQ(audio_->GetCurrentMusicName(), "two");
    EXPECT_TRUE(audio_->FindMusic("two")->GetStream().IsPlaying());
    EXPECT_FALSE(audio_->FindMusic("half")->GetStream().IsPlaying());
}

TEST_F(AudioEntityTest, EntitiesOutliveTheAudioManagerSafely) {
    Lua(R"(
        s = CreateSoundEntity('two') s:PlaySound(true)
        v = CreateVoiceEntity('two') v:PlaySound(false)
        m = CreateMusicEntity('two') m:PlayMusic(true)
    )");
    Run(2, 0.02f);
    // The audio manager goes while a sound, a voice and a music entity are still playing. The
    // update and the calls below must then behave as they do for entities without a track.
    audio_.reset();
    manager_->Update(0.02f);
    Lua(R"(
        s:PlaySound(false) s:SetVolume(0.3) s:SetPosition(1) v:PauseSound() m:StopMusic(false)
        after = tostring(s:IsPlaying()) .. ' ' .. s:GetDuration() .. ' ' .. tostring(m:IsPlaying())
        s:Destroy() v:Destroy() m:Destroy()
    )");
    EXPECT_EQ(Get<std::string>("after"), "false 0 false");
    // Entities destroyed by the script still pass through updates with no audio manager to turn
    // to.
    manager_->Update(0.02f);
    manager_->Update(0.02f);
}

TEST_F(AudioEntityTest, PositionsFromScriptsThatAreNoTimeSeekToTheStart) {
    Lua("s = CreateSoundEntity('two') s:SetPosition(1)");
    const host::SoundStream& stream = audio_->FindSound("two")->GetStream();
    EXPECT_EQ(stream.GetPosition(), kRate);
    // NaN, a negative number and minus infinity all count as the start, while plus infinity goes
    // to the end of the stream. No frames run in between, so the positions are exact.
    for (const char* seconds : {"0/0", "-1", "-1/0"}) {
        SCOPED_TRACE(seconds);
        Lua(std::string("s:SetPosition(") + seconds + ")");
        EXPECT_EQ(stream.GetPosition(), 0);
    }
    Lua("s:SetPosition(1/0)");
    EXPECT_EQ(stream.GetPosition(), stream.GetLength());
    Lua("PlayMusic('two', false) SetCurrentMusicTrackPosition(0/0)");
    EXPECT_EQ(audio_->FindMusic("two")->GetStream().GetPosition(), 0);
}

TEST_F(AudioEntityTest, MusicEntityValuesAndDestructionStopAtOnce) {
    // Music volumes are limited to 0 and 1 themselves, unlike the 0.001 and 0.999 of a sound
    // entity. The rate is read in this first script, before it is set to 1, and shows the lower
    // limit of 0.01.
    Lua(R"(
        m = CreateMusicEntity('two')
        m:SetVolume(2.0)
        m:SetFadingRate(0)
        rate = m:GetFadingRate()
    )");
    const auto music = audio_->FindMusic("two");
    EXPECT_EQ(music->GetVolume(), 1.0f);
    Lua("m:SetVolume(-1)");
    EXPECT_EQ(music->GetVolume(), 0.0f);
    EXPECT_EQ(Get<float>("rate"), 0.01f);

    Lua("m:SetFadingRate(1) m:SetVolume(1) function Never() Log('never') end m:PlayMusic(true, 'Never')");
    Run(20, 0.02f);
    EXPECT_TRUE(music->GetStream().IsPlaying());
    EXPECT_EQ(audio_->GetCurrentMusicName(), "") << "a music entity's track is not the current music";
    // The music was started with true as its first argument, yet destroying its entity stops and
    // rewinds it within one frame, with no fade-out.
    Lua("m:Destroy()");
    Run(1, 0.02f);
    EXPECT_FALSE(music->GetStream().IsPlaying());
    EXPECT_EQ(music->GetStream().GetPosition(), 0);
    // Three seconds is more than the track's whole length, so an end callback that outlived its
    // entity would have logged by now.
    Run(150, 0.02f);
    for (const std::string& entry : NewEntries())
        EXPECT_FALSE(Contains(entry, "never")) << entry;
}

TEST_F(AudioEntityTest, GlobalFunctionsLoadPlayAndReportTheCurrentMusic) {
    // The second load of 'theme' names a shorter file. The position of 1.5 s fits only the first,
    // and the duration of 2 s confirms it. The rate and volume are deliberately outside their
    // limits and come back as 0.01 and 1.
    Lua(R"(
        LoadMusic('theme', ')" + Path("two") + R"(')
        LoadMusic('theme', ')" + Path("half") + R"(')
        LoadSound('click', ')" + Path("short") + R"(')
        LoadVoice('line', ')" + Path("short") + R"(')
        PlayMusic('theme', false)
        SetMusicFadeRate('theme', 0.001)
        SetMusicTrackVolume('theme', 3)
        PlaySound('click')
        name, duration = GetCurrentMusicTrackName(), GetCurrentMusicTrackDuration()
        SetCurrentMusicTrackPosition(1.5)
        position = GetCurrentMusicTrackPosition()
    )");
    const auto theme = audio_->FindMusic("theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->GetDuration(), 2.0f) << "loading a name twice keeps the first";
    EXPECT_TRUE(audio_->HasVoice("line"));
    EXPECT_EQ(Get<std::string>("name"), "theme");
    EXPECT_EQ(Get<float>("duration"), 2.0f);
    EXPECT_EQ(Get<float>("position"), 1.5f);
    EXPECT_EQ(theme->GetFadeSpeed(), 0.01f);
    EXPECT_EQ(theme->GetVolume(), 1.0f);
    EXPECT_TRUE(audio_->FindSound("click")->GetStream().IsPlaying());
    // PlaySound was called without its second argument, which means a single play.
    EXPECT_FALSE(audio_->FindSound("click")->IsCyclic());

    // Stopping at once: the first track of the name, and no music is current.
    Lua("StopMusic('theme', false) after = GetCurrentMusicTrackName() afterDuration = GetCurrentMusicTrackDuration()");
    EXPECT_FALSE(theme->GetStream().IsPlaying());
    EXPECT_EQ(Get<std::string>("after"), "");
    EXPECT_EQ(Get<float>("afterDuration"), 0.0f);

    // A function to call at the end; then fading out by name.
    Lua("ended = 0 function ThemeEnded() ended = ended + 1 end PlayMusic('theme', false, 'ThemeEnded')");
    // 3 s outlasts the 2 s track, so the callback has had its chance and a repeated call would
    // make the count 2.
    Run(150, 0.02f);
    EXPECT_EQ(Get<int>("ended"), 1);
    Lua("PlayMusic('theme', true) StopMusic('theme', true) StopMusic('unknown', false) RemoveSound('click')");
    // Read without running a frame: the call itself begins the fade-out. The stop for an unknown
    // name in the same script must pass without an error, since Lua would report one.
    EXPECT_TRUE(theme->IsFadingOut());
    EXPECT_FALSE(audio_->HasSound("click"));
}

} // namespace
