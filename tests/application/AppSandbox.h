#pragma once
// A private home, working directory and display for one in-process GameApplication.

#include "support/FakeDisplay.h"
#include "support/Files.h"
#include "support/ScriptArchiveWriter.h"
#include "support/Text.h"
#include "foundation/LogWriter.h"
#include "foundation/XMLDocument.h"
#include "profiles/ProfileChecksum.h"
#include "host/window/DisplaySource.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

using testsupport::Count;
using testsupport::Edid;
using testsupport::Size;

// The shared fake display, with a helper for 32-bit modes of given sizes.
class FakeDisplay : public testsupport::FakeDisplay {
public:
    void SetModes(const std::vector<Size>& sizes) { modes = testsupport::Modes(sizes); }
};

using testsupport::ReadFile;
using testsupport::WriteFile;

// The first of `entries` (log texts after the time stamp) that is missing or out of order;
// empty when all appear in this order.
inline std::string FirstOutOfOrder(const std::string& log, const std::vector<std::string>& entries) {
    std::size_t at = 0;
    for (const std::string& entry : entries) {
        const std::size_t found = log.find("\t" + entry, at);
        if (found == std::string::npos)
            return entry;
        at = found + 1;
    }
    return {};
}

// Game scripts that log every call the engine makes into them as "Lua: <name> <args>", the
// arguments joined with '|'.
inline std::vector<testsupport::ScriptEntry> RecordingScripts(const std::string& constants = "COLLECTORS_EDITION = false\n") {
    return {
        {"Data/Scripts/InitGame.asc",
         "local function record(name)\n"
         "  return function(...)\n"
         "    local args = table.concat({...}, '|')\n"
         "    Log(args == '' and name or name .. ' ' .. args)\n"
         "  end\n"
         "end\n"
         "for _, name in ipairs({'RegisterConsoleCommands', 'InitResources', 'StartApplication', 'PerformExit',\n"
         "    'AppFocusLost', 'AppFocusGain', 'FullScreenChange', 'WideScreenChange', 'DisplayMessage'}) do\n"
         "  _G[name] = record(name)\n"
         "end\n"},
        {"Data/Scripts/General/Const.asc", constants},
    };
}

// Home folders, working directory and display for one test; everything is put back after.
class AppSandbox {
public:
    AppSandbox() {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        // XDG_DATA_HOME is searched first, so it wins even where /var/lib is writable.
        setenv("HOME", root_.c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("PELORIN_NO_MESSAGE_BOXES", "1", 0);

        oldCwd_ = std::filesystem::current_path();
        std::filesystem::create_directories(WorkDir());
        std::filesystem::current_path(WorkDir());

        // An earlier application of this process pointed the settings into its own sandbox.
        PelorinEngine::SetScriptArchiveSettings("");
        WriteScripts(RecordingScripts());
        // The archive settings beside the test program, also for tests that move the
        // application folder here.
        std::filesystem::copy_file(PelorinEngine::GetScriptArchiveSettings(), WorkDir() / "archives.cfg");

        // One engine per process normally; a fresh log path makes this test a fresh run.
        PelorinEngine::CLogWriter::GetInstance().SetPath("");
        host::SetDisplay(&display);
    }

    ~AppSandbox() {
        host::SetDisplay(nullptr);
        PelorinEngine::CLogWriter::GetInstance().SetPath("");
        std::filesystem::current_path(oldCwd_);
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    AppSandbox(const AppSandbox&) = delete;
    AppSandbox& operator=(const AppSandbox&) = delete;

    std::filesystem::path WorkDir() const { return root_ / "cwd"; }
    std::string UserData() const { return (root_ / "data" / "Pelorin" / "Wyldmere_Grimhallow").string() + "/"; }
    std::string Log() const { return ReadFile(UserData() + "Log.txt"); }
    void WriteWorkingCfg(const std::string& text) const { WriteFile(WorkDir() / "application.cfg", text); }
    // Replaces the game scripts in the working directory.
    void WriteScripts(const std::vector<testsupport::ScriptEntry>& entries) const {
        testsupport::WriteScriptArchive((WorkDir() / "Scripts.pak").string(), entries);
    }

    // A players file naming one current player, "tester", whose options ask for a window
    // (or full screen), the wide size or not, and the drawn cursor: a returning player.
    void WritePlayer(bool fullScreen = false, bool wideScreen = false) const {
        using namespace PelorinEngine;
        XMLDocument list("ProfilesMain");
        auto entries = std::make_shared<XMLElement>("ProfilesList");
        for (const char* kind : {"CurrentProfile", "Profile"}) {
            auto entry = std::make_shared<XMLElement>(kind);
            entry->AddAttribute("Key", "tester");
            entries->AddChild(entry);
        }
        auto crc = std::make_shared<XMLElement>("CRC");
        crc->text = ChecksumText(ProfileChecksum(entries.get()));
        list.GetRoot()->AddChild(entries);
        list.GetRoot()->AddChild(crc);
        ASSERT_TRUE(list.Save(UserData() + "Saves/Players.xml"));

        XMLDocument profile("PlayerProfile");
        auto options = std::make_shared<XMLElement>("Options");
        for (const auto& [name, value] : {std::pair<const char*, const char*>{"FullScreenMode", fullScreen ? "1" : "0"},
                                          {"WideScreenMode", wideScreen ? "1" : "0"}, {"CustomCursorMode", "1"}}) {
            auto option = std::make_shared<XMLElement>(name);
            option->text = value;
            options->AddChild(option);
        }
        profile.GetRoot()->AddChild(options);
        ASSERT_TRUE(profile.Save(UserData() + "Saves/tester_profile.xml"));
    }

    FakeDisplay display;

private:
    testsupport::TempDir temp_;
    const std::filesystem::path root_ = temp_.Path();
    std::filesystem::path oldCwd_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace apptest
