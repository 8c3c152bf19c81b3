/*
 * Lets tests run the real profiles manager on a fake game and real files. The fake keeps the
 * display and cursor state that the manager reads back, and logs each setter call as a short text,
 * in order. Start() makes a fresh manager on the same host and folder, so calling it twice plays
 * two runs of the game: the second knows its players from disk, while the host's state carries
 * over.
 */
#pragma once
// A game as the player profiles see it, recording what they apply, and a manager whose
// files live in a temporary user-data folder.

#include "profiles/IProfileHost.h"
#include "profiles/PlayerProfilesManager.h"
#include "script/ScriptTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace profiletest {

class FakeHost : public PelorinEngine::IProfileHost {
public:
    explicit FakeHost(std::string folder) : folder_(std::move(folder)) {}

    void SetVolumes(float music, float sound, float voice) override {
        calls.push_back("volumes " + Number(music) + " " + Number(sound) + " " + Number(voice));
    }
    // Leaving full screen works at any time. Entering it changes `windowed` only if
    // fullScreenPossible is set, so a refusal can be seen through IsWindowed().
    void SetFullScreenMode(bool full, bool silent) override {
        calls.push_back(std::string("full screen ") + (full ? "1" : "0") + (silent ? " silent" : ""));
        if (!full || fullScreenPossible)
            windowed = !full;
    }
    bool IsWindowed() const override { return windowed; }
    void SetWideScreen(bool wide) override {
        calls.push_back(std::string("wide ") + (wide ? "1" : "0"));
        this->wide = wide;
    }
    bool IsWideScreen() const override { return wide; }
    float GetDesktopAspectRatio() const override { return aspect; }
    void SetCursorMode(int mode) override {
        calls.push_back("cursor " + std::to_string(mode));
        cursorMode = mode;
    }
    int GetCursorMode() const override { return cursorMode; }
    std::string GetUserDataFolder() const override { return folder_; }
    std::string GetVersionText() const override { return "1.2 \xC3\xA9"; }
    std::tm LocalTimeNow() const override {
        std::tm t{};
        // tm_mon counts from 0, so 2 is March.
        t.tm_year = 2026 - 1900, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 7, t.tm_min = 8, t.tm_sec = 9;
        return t;
    }

    std::vector<std::string> calls;
    bool windowed = true;
    bool wide = false;
    bool fullScreenPossible = true;
    float aspect = 1.6f;
    int cursorMode = 1;

private:
    // to_string gives six decimals, so the trim stops at the point at the latest: 0.8 comes out as
    // "0.8", and 10 as "10." and then "10".
    static std::string Number(float value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
        return text;
    }
    std::string folder_;
};

class ProfilesTest : public scripttest::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        userData_ = (data_.Path() / "user").string() + "/";
        std::filesystem::create_directories(userData_);
        host_ = std::make_unique<FakeHost>(userData_);
    }

    // A manager as start-up makes it, its list loaded.
    std::unique_ptr<PelorinEngine::PlayerProfilesManager> Start() {
        auto manager = std::make_unique<PelorinEngine::PlayerProfilesManager>();
        manager->SetHost(host_.get());
        manager->SetListPath("Saves\\Players.xml");
        // Cleared right before loading, so `calls` starts with what LoadProfiles() applies and
        // holds nothing from an earlier manager.
        host_->calls.clear();
        manager->LoadProfiles();
        return manager;
    }

    std::string Saves() const { return userData_ + "Saves/"; }
    std::string ListFile() const { return Saves() + "Players.xml"; }

    testsupport::TempDir data_;
    std::string userData_;
    std::unique_ptr<FakeHost> host_;
};

} // namespace profiletest
