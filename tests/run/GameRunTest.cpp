// Whole-program runs of the assembled sample game.
#include "foundation/XMLDocument.h"
#include "host/zip/ZipReader.h"
#include "profiles/ProfileChecksum.h"
#include "profiles/ProfileNames.h"
#include "support/Files.h"
#include "support/Text.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path kGameDir = PELORIN_GAME_DIR;
const std::string kDashes(70, '-');

using testsupport::Count;
using testsupport::ReadFile;
using testsupport::WriteFile;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

template <typename Ready>
bool WaitFor(std::chrono::seconds limit, Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready())
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return ready();
}

// How a run is asked to close: the signal sent, and whether the game is started with that
// signal ignored (as a shell starts a job in the background with SIGINT).
struct Closing {
    int signal = SIGTERM;
    bool ignoredAtStart = false;
};

class GameRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kGameDir / "Wyldmere")) << "build the game and sample_content targets first";
    }

    fs::path UserData() const { return home_ / "data" / "Pelorin" / "Wyldmere_Grimhallow"; }
    std::string Log() const { return ReadFile(UserData() / "Log.txt"); }

    // Starts the game in its own folder, asks it to close once its log has `until` (by
    // default once it has started), and returns its wait status (-1 when it did not get there
    // or end in time).
    int RunOnce(const std::string& until = "Grimhallow started.", std::chrono::seconds limit = 20s,
                const Closing& closing = {}) {
        std::vector<std::string> env = {
            "HOME=" + home_.string(),
            "XDG_DATA_HOME=" + (home_ / "data").string(),
            "XDG_STATE_HOME=" + (home_ / "state").string(),
            "SDL_VIDEODRIVER=offscreen",
            "SDL_AUDIODRIVER=dummy",
            "PELORIN_NO_MESSAGE_BOXES=1",
        };
        // The whole game runs under the leak checker too. The software renderer draws on the
        // calling thread and keeps no shader cache, so no driver thread is left at the exit;
        // the drivers' own leaks are suppressed as in the in-process suites.
        env.push_back("LP_NUM_THREADS=0");
        env.push_back("MESA_SHADER_CACHE_DISABLE=true");
        env.push_back("LSAN_OPTIONS=suppressions=" PELORIN_LSAN_SUPPRESSIONS);
        for (const char* name : {"UBSAN_OPTIONS", "ASAN_OPTIONS", "PATH"})
            if (const char* value = std::getenv(name))
                env.push_back(std::string(name) + "=" + value);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, kGameDir.c_str());
        std::string program = "./Wyldmere";
        std::vector<std::string> args = {program};
        if (closing.ignoredAtStart) {
            // The shell sets the signal to be ignored and becomes the game, keeping that.
            program = "/bin/sh";
            args = {program, "-c", "trap '' " + std::to_string(closing.signal) + "; exec ./Wyldmere"};
        }
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "spawn failed: " << spawned;
            return -1;
        }

        // The newest run has started but not yet shut down (earlier runs all have).
        const bool started = WaitFor(limit, [&] {
            const std::string log = Log();
            const std::size_t last = log.rfind("Log entry:\n");
            return last != std::string::npos && log.find(until, last) != std::string::npos &&
                   log.find("Graphic engine is shutdown.", last) == std::string::npos;
        });
        EXPECT_TRUE(started) << Log();
        kill(pid, closing.signal);
        int status = -1;
        const bool ended = WaitFor(20s, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the game did not end after " << strsignal(closing.signal);
            return -1;
        }
        return started ? status : -1;
    }

    // A player the game finds as the current one, with a profile that holds nothing yet: a
    // first run asks for a name on the players screen, which these runs cannot answer.
    void SeedPlayer(const std::string& name) const {
        using namespace PelorinEngine;
        const fs::path saves = UserData() / "Saves";
        XMLDocument list("ProfilesMain");
        auto entries = std::make_shared<XMLElement>("ProfilesList");
        for (const char* kind : {"CurrentProfile", "Profile"}) {
            auto entry = std::make_shared<XMLElement>(kind);
            entry->AddAttribute("Key", name);
            entries->AddChild(entry);
        }
        auto crc = std::make_shared<XMLElement>("CRC");
        crc->text = ChecksumText(ProfileChecksum(entries.get()));
        list.GetRoot()->AddChild(entries);
        list.GetRoot()->AddChild(crc);
        ASSERT_TRUE(list.Save((saves / "Players.xml").string()));
        XMLDocument profile("PlayerProfile");
        ASSERT_TRUE(profile.Save((saves / (EscapedFileStem(name) + "_profile.xml")).string()));
    }

    testsupport::TempDir temp_;
    const fs::path home_ = temp_.Path();
};

// The text of the newest run in the log.
std::string NewestRun(const std::string& log) { return log.substr(log.rfind("Log entry:\n")); }

void ExpectExitedCleanly(int status) {
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(GameRunTest, FirstRunStartsAndShutsDownCleanly) {
    const bool logInGameDirBefore = fs::exists(kGameDir / "Log.txt");
    ExpectExitedCleanly(RunOnce());
    const std::string log = Log();
    const std::vector<std::string> lines = Lines(log);
    ASSERT_GE(lines.size(), 10u) << log;

    EXPECT_EQ(lines[0], kDashes);
    EXPECT_EQ(lines[1], "Log entry:");
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(Date: \d\d\.\d\d\.\d{4}, \d\d:\d\d:\d\d)"))) << lines[2];
    EXPECT_EQ(lines[3].rfind("Name: ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("OS: ", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5].rfind("CPU: ", 0), 0u) << lines[5];
    EXPECT_TRUE(std::regex_match(lines[6], std::regex(R"(Memory: \d+ Mb total, \d+ Mb free, \d+ Mb virtual)")))
        << lines[6];
    ASSERT_EQ(lines[7].rfind("Video device: ", 0), 0u) << lines[7];
    const std::string video = lines[7].substr(14);
    EXPECT_FALSE(video.empty());
    EXPECT_NE(video, "Unknown");

    // Every line after the closing dashes is one time-stamped entry.
    std::size_t closing = 8;
    while (closing < lines.size() && lines[closing] != kDashes)
        ++closing;
    ASSERT_LT(closing, lines.size()) << log;
    const std::regex entry(R"(\d\d:\d\d:\d\d:\d{3}\t(Info|Warning|Error): .*)");
    for (std::size_t i = closing + 1; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], entry)) << lines[i];
    EXPECT_EQ(Count(log, "\tError: "), 0u) << log;
    // Everything the start-up loads ships with the game: the cursors, for one.
    EXPECT_EQ(Count(log, "Can't load resource"), 0u) << log;
    EXPECT_EQ(Count(log, "Can't load sound"), 0u) << log;
    EXPECT_EQ(Count(log, "Can't load music"), 0u) << log;
    EXPECT_NE(log.back(), '\n');

    const std::vector<std::string> order = {
        "Info: Executable file: " + fs::canonical(kGameDir / "Wyldmere").string(),
        "Info: Application name: Wyldmere: Grimhallow ( version: ",
        "Info: Start init graphic engine.",
        "Info: Graphic engine init complete.",
        "Info: Audiosystem is initialised.",
        "Info: Audio device successfully created.",
        "Info: Initialization completed.",
        "Info: Resolution for widescreen selected: ",
        "Info: Lua: Resources are initialised.",
        "Info: Lua: Wyldmere: Grimhallow started.",
        "Info: Lua: Wyldmere: Grimhallow is closing.",
        "Info: EntityManager is destroyed: ",
        "Info: AudioManager is destroyed: 0",
        "Info: ResourceManager is destroyed.",
        "Info: Finishing starting.",
        "Info: Finishing complete.",
        "Info: Graphic engine is shutdown.",
    };
    std::size_t at = 0;
    for (const std::string& text : order) {
        const std::size_t found = log.find("\t" + text, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << log;
        at = found + 1;
    }

    // The player's copy of the settings: the shipped file, only "Windowed" rewritten.
    const std::vector<std::string> shipped = Lines(ReadFile(kGameDir / "application.cfg"));
    const std::vector<std::string> copied = Lines(ReadFile(UserData() / "application.cfg"));
    ASSERT_EQ(copied.size(), shipped.size());
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        if (shipped[i].rfind("Windowed=", 0) == 0)
            EXPECT_TRUE(copied[i] == "Windowed=0" || copied[i] == "Windowed=1") << copied[i];
        else
            EXPECT_EQ(copied[i], shipped[i]);
    }
    if (!logInGameDirBefore) {
        EXPECT_FALSE(fs::exists(kGameDir / "Log.txt"));
    }
}

// Ctrl+C (SIGINT) and SIGTERM close the game as its close button does, also when it was
// started ignoring them, as a shell starts a job in the background.
TEST_F(GameRunTest, InterruptAndTerminateCloseTheGameInOrder) {
    const Closing cases[] = {{SIGINT, false}, {SIGINT, true}, {SIGTERM, true}};
    for (const Closing& closing : cases) {
        SCOPED_TRACE(std::string(strsignal(closing.signal)) + (closing.ignoredAtStart ? ", ignored at start" : ""));
        ExpectExitedCleanly(RunOnce("Grimhallow started.", 20s, closing));
        if (HasFailure())
            return;
        const std::string run = NewestRun(Log());
        std::size_t at = 0;
        for (const char* text : {"\tInfo: Lua: Wyldmere: Grimhallow is closing.", "\tInfo: Finishing complete.",
                                 "\tInfo: Graphic engine is shutdown."}) {
            at = run.find(text, at);
            ASSERT_NE(at, std::string::npos) << "missing or out of order: " << text << "\n" << run;
        }
    }
}

// Eight runs in one home: the log keeps the six previous runs and the current one, and the
// player's settings file is never replaced, only its "Windowed" key rewritten.
TEST_F(GameRunTest, RepeatedRunsKeepSevenLogHeaders) {
    std::string seeded = ReadFile(kGameDir / "application.cfg");
    const std::size_t key = seeded.find("Windowed=");
    ASSERT_NE(key, std::string::npos);
    seeded.replace(key, seeded.find('\n', key) - key, "Windowed=7");
    seeded += "; kept by the player\n";
    WriteFile(UserData() / "application.cfg", seeded);

    for (int run = 1; run <= 8; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ExpectExitedCleanly(RunOnce());
        if (HasFailure())
            return;
    }
    const std::string log = Log();
    EXPECT_EQ(Count(log, "Log entry:\n"), 7u);
    EXPECT_EQ(Count(log, "\n\n" + kDashes + "\nLog entry:\n"), 6u);
    EXPECT_EQ(log.rfind(kDashes + "\nLog entry:\n", 0), 0u);

    // Any non-zero value runs windowed, and the exit stores the mode as 1.
    std::string expected = seeded;
    expected.replace(key, std::string("Windowed=7").size(), "Windowed=1");
    EXPECT_EQ(ReadFile(UserData() / "application.cfg"), expected);
}


// A first run makes no player of its own: the players screen asks for one. A player found
// on one run is found on the next with what the game kept; a players file damaged in between
// is set aside as it was, and the game still starts.
TEST_F(GameRunTest, PlayersAreKeptBetweenRunsAndADamagedListIsSetAside) {
    const fs::path saves = UserData() / "Saves";
    ExpectExitedCleanly(RunOnce("The players are shown.", 90s));
    std::string run = NewestRun(Log());
    EXPECT_NE(run.find("\tInfo: Lua: No player yet."), std::string::npos) << run;
    EXPECT_EQ(Count(run, "New player: "), 0u) << run;
    EXPECT_EQ(Count(run, "Visit "), 0u) << run;

    SeedPlayer("Player");
    ExpectExitedCleanly(RunOnce());
    run = NewestRun(Log());
    EXPECT_NE(run.find("\tInfo: Lua: Welcome back, Player."), std::string::npos) << run;
    EXPECT_NE(run.find("\tInfo: Lua: Visit 1 to the manor."), std::string::npos) << run;
    ASSERT_TRUE(fs::exists(saves / "Players.xml"));
    ASSERT_TRUE(fs::exists(saves / "%50layer_profile.xml"));

    ExpectExitedCleanly(RunOnce());
    run = NewestRun(Log());
    EXPECT_NE(run.find("\tInfo: Lua: Welcome back, Player."), std::string::npos) << run;
    EXPECT_NE(run.find("\tInfo: Lua: Visit 2 to the manor."), std::string::npos) << run;
    EXPECT_EQ(Count(run, "\tWarning: "), 0u) << run;

    const std::string profile = ReadFile(saves / "%50layer_profile.xml");
    EXPECT_NE(profile.find("<VolumeMusic>0.5</VolumeMusic>"), std::string::npos) << profile;

    const std::string good = ReadFile(saves / "Players.xml");
    std::string badCrc = good;
    badCrc.replace(badCrc.find("<CRC>") + 5, 1, badCrc.compare(badCrc.find("<CRC>") + 5, 1, "7") == 0 ? "8" : "7");
    const struct {
        const char* name;
        std::string content;  // empty with `folder`: a folder in its place
        bool folder;
    } damages[] = {
        {"truncated", good.substr(0, 30), false},
        {"bad CRC", badCrc, false},
        {"not XML", "\x89PNG\r\n\x1A\n", false},
        {"empty", "", false},
        {"a folder", "", true},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        for (const auto& entry : fs::directory_iterator(saves))
            if (entry.path().filename().string().rfind("Players.xml.bad-", 0) == 0)
                fs::remove_all(entry.path());
        fs::remove_all(saves / "Players.xml");
        if (damage.folder) {
            fs::create_directories(saves / "Players.xml" / "inside");
            WriteFile(saves / "Players.xml" / "inside" / "note.txt", "kept");
        } else {
            WriteFile(saves / "Players.xml", damage.content);
        }
        ExpectExitedCleanly(RunOnce());
        run = NewestRun(Log());
        EXPECT_NE(run.find("Grimhallow started."), std::string::npos) << run;
        EXPECT_NE(run.find("\tWarning: The players file \"" + (saves / "Players.xml").string() + "\""), std::string::npos)
            << run;
        std::vector<fs::path> setAside;
        for (const auto& entry : fs::directory_iterator(saves))
            if (entry.path().filename().string().rfind("Players.xml.bad-", 0) == 0)
                setAside.push_back(entry.path());
        ASSERT_EQ(setAside.size(), 1u);
        if (damage.folder)
            EXPECT_EQ(ReadFile(setAside[0] / "inside" / "note.txt"), "kept");
        else
            EXPECT_EQ(ReadFile(setAside[0]), damage.content) << "kept byte for byte";
        EXPECT_TRUE(fs::is_regular_file(saves / "Players.xml")) << "a good list is written again at exit";
        // The player's own file is whole: the player is found again with the progress.
        EXPECT_NE(run.find("\tInfo: Lua: Welcome back, Player."), std::string::npos) << run;
        EXPECT_EQ(Count(run, "\tInfo: Lua: Visit 2 to the manor."), 0u) << run;
        EXPECT_EQ(Count(run, "%50layer_profile.xml.bad-"), 0u) << run;
    }
}

// The videos ship beside the packs, not in data.pak, and the game started in its own folder
// finds them there: the intro plays to its end, the title follows and the menu comes with
// its mist, for a returning player.
TEST_F(GameRunTest, TheGameFindsItsLooseVideosAndPlaysTheIntroIntoTheMenu) {
    const std::unique_ptr<host::ZipReader> pack = host::ZipReader::Open((kGameDir / "data.pak").string());
    ASSERT_NE(pack, nullptr);
    std::size_t textures = 0;
    for (const host::ZipEntry& entry : pack->Entries()) {
        EXPECT_NE(host::EntryNameKey(entry.name).rfind("DATA/VIDEO/", 0), 0u) << entry.name;
        textures += host::EntryNameKey(entry.name).rfind("DATA/TEXTURES/", 0) == 0;
    }
    EXPECT_GT(textures, 0u);
    for (const char* clip : {"Intro.ogv", "Mist.ogv"})
        EXPECT_EQ(ReadFile(kGameDir / "Data" / "Video" / clip),
                  ReadFile(fs::path(PELORIN_SAMPLE_DIR) / "Data" / "Video" / clip))
            << clip;

    // Five seconds of intro and three and a half of title, in real time.
    SeedPlayer("Player");
    ExpectExitedCleanly(RunOnce("The main menu is shown.", 90s));
    const std::string run = NewestRun(Log());
    EXPECT_EQ(Count(run, "\tError: "), 0u) << run;
    EXPECT_EQ(Count(run, "\tWarning: "), 0u) << run;
    EXPECT_EQ(Count(run, "Lua error: "), 0u) << run;
    std::size_t at = 0;
    for (const char* entry : {"\tInfo: Lua: Wyldmere: Grimhallow started.", "\tInfo: Lua: The intro has ended.",
                              "\tInfo: Lua: The main menu is shown."}) {
        const std::size_t found = run.find(entry, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << entry << "\n" << run;
        at = found + 1;
    }
}

} // namespace
