// The engine's start opens the audio device, reads the volumes of the settings file, updates
// the audio manager each frame and reports its tracks when it is destroyed; without a
// device the game starts silent after telling the player.
#include "AppSandbox.h"
#include "profiles/PlayerProfilesManager.h"

#include "application/GameApplication.h"
#include "application/GameManager.h"
#include "audio/AudioManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

using namespace apptest;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class AudioStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.display.SetModes({{1024, 768}});
        sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=1\nSoundVolume=0.25\nMusicVolume=1.5\n");
    }

    AppSandbox sandbox;
};

// The settings' volumes hold from the engine's start until the players are read: the
// current player's (or, on a first run, the default 0.5) replace them.
TEST_F(AudioStartupTest, TheDeviceOpensAndThePlayersVolumesApply) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    {
        auto first = std::make_unique<GameApplication>();
        ASSERT_TRUE(first->Init());
        PelorinEngine::AudioManager* audio = first->GetAudioManager();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->GetSoundVolume(), 0.5f) << "no player yet";
        EXPECT_EQ(audio->GetMusicVolume(), 0.5f);
        auto& players = PelorinEngine::GetPlayerProfilesManager();
        ASSERT_TRUE(players.AddPlayer("Ann"));
        ASSERT_TRUE(players.SetCurrPlayer("Ann"));
        auto& gm = PelorinEngine::GetGameManager();
        gm.SetSoundVolume(0.25f);
        gm.SetMusicVolume(1.5f);
        EXPECT_EQ(gm.GetMusicVolume(), 1.5f) << "the player keeps the value asked for";
        EXPECT_EQ(audio->GetMusicVolume(), 1.0f) << "the engine keeps it within [0, 1]";
        ASSERT_TRUE(players.SavePlayers());
    }
    auto app = std::make_unique<GameApplication>();
    ASSERT_TRUE(app->Init());
    PelorinEngine::AudioManager* audio = app->GetAudioManager();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->HasDevice());
    EXPECT_EQ(PelorinEngine::GetAudioManager(), audio);
    EXPECT_EQ(audio->GetSoundVolume(), 0.25f);
    EXPECT_EQ(audio->GetMusicVolume(), 1.0f) << "kept within [0, 1]";
    EXPECT_EQ(audio->GetVoiceVolume(), 0.5f);
    EXPECT_EQ(PelorinEngine::GetGameManager().GetMusicVolume(), 1.5f);
    EXPECT_EQ(FirstOutOfOrder(sandbox.Log(), {"Info: Audiosystem is initialised.",
                                              "Info: Audio device successfully created.",
                                              "Info: Initialization completed."}),
              "")
        << sandbox.Log();

    // The options go through the game manager to the audio manager, clamped.
    auto& gm = PelorinEngine::GetGameManager();
    const struct {
        float set, stored;
    } volumes[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.5f, 0.5f}};
    for (const auto& v : volumes) {
        gm.SetSoundVolume(v.set);
        gm.SetMusicVolume(v.set);
        gm.SetVoiceVolume(v.set);
        EXPECT_EQ(audio->GetSoundVolume(), v.stored);
        EXPECT_EQ(audio->GetMusicVolume(), v.stored);
        EXPECT_EQ(audio->GetVoiceVolume(), v.stored);
        EXPECT_EQ(gm.GetVoiceVolume(), v.set);
    }

    app.reset();
    EXPECT_EQ(PelorinEngine::GetAudioManager(), nullptr);
    EXPECT_EQ(FirstOutOfOrder(sandbox.Log(), {"Info: EntityManager is destroyed: ", "Info: AudioManager is destroyed: 0",
                                              "Info: ResourceManager is destroyed."}),
              "")
        << sandbox.Log();
}

TEST_F(AudioStartupTest, WithoutADeviceTheGameStartsSilentAfterSayingSo) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    auto app = std::make_unique<GameApplication>();
    ASSERT_TRUE(app->Init());
    PelorinEngine::AudioManager* audio = app->GetAudioManager();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->HasDevice());
    // The settings' volumes are not read without a device; the players step still sets its
    // defaults.
    EXPECT_EQ(audio->GetSoundVolume(), 0.5f);
    EXPECT_EQ(audio->GetMusicVolume(), 0.5f);
    EXPECT_TRUE(audio->LoadMusic("Sounds/none.ogg", "m", 1.0f));
    EXPECT_FALSE(audio->HasMusic("m"));
    EXPECT_EQ(FirstOutOfOrder(sandbox.Log(),
                              {"Info: Message box \"Warning\": Sound Card is not detected.\nThe game will start without audio.",
                               "Info: Audiosystem is initialised.",
                               "Warning: Audio device was not created. Complete without audio.",
                               "Info: Initialization completed."}),
              "")
        << sandbox.Log();
    EXPECT_EQ(Count(sandbox.Log(), "Error: "), 0u) << sandbox.Log();
    app.reset();
}

} // namespace
