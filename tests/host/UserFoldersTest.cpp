// The user's Documents, Music and Pictures folders as xdg-user-dir finds them, the file
// URIs handed to the wallpaper setter, and programs started through the replaceable starter.
#include "host/desktop/ProgramStart.h"
#include "host/desktop/Process.h"
#include "host/desktop/UserFolders.h"
#include "host/desktop/Wallpaper.h"
#include "support/EnvironmentOverride.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A value counts only if it is quoted and either absolute or begins with $HOME and a separator.
// Lines that break this are skipped as if absent, and without a valid line the answer is empty.
TEST(UserFolders, ConfigLinesGiveTheLastValidAssignment) {
    struct Case {
        const char* what;
        std::string config;
        std::string expected;
    };
    // The key has to match in full: XDG_MUSIC_DIRS begins with the wanted key but must not supply
    // its value. With CRLF endings, the carriage return after the closing quote does not spoil the
    // line.
    const Case cases[] = {
        {"home relative", "XDG_MUSIC_DIR=\"$HOME/Tunes\"\n", "/home/p/Tunes"},
        {"absolute", "XDG_MUSIC_DIR=\"/srv/music\"\n", "/srv/music"},
        {"home itself, trailing separator dropped", "XDG_MUSIC_DIR=\"$HOME/\"\n", "/home/p"},
        {"last assignment wins", "XDG_MUSIC_DIR=\"$HOME/A\"\nXDG_MUSIC_DIR=\"$HOME/B\"\n", "/home/p/B"},
        {"invalid later lines do not undo a valid one", "XDG_MUSIC_DIR=\"$HOME/A\"\nXDG_MUSIC_DIR=\"relative\"\n",
         "/home/p/A"},
        {"comments and other keys", "# XDG_MUSIC_DIR=\"/no\"\nXDG_MUSIC_DIRS=\"/no\"\nXDG_VIDEOS_DIR=\"/no\"\n", ""},
        {"indented, with CRLF", "  XDG_MUSIC_DIR=\"$HOME/M\"\r\n", "/home/p/M"},
        {"unquoted values are not taken", "XDG_MUSIC_DIR=$HOME/M\n", ""},
        {"a variable other than HOME is not expanded", "XDG_MUSIC_DIR=\"$HOMEDIR/M\"\n", ""},
        {"escapes undone", "XDG_MUSIC_DIR=\"$HOME/My \\\"Best\\\" \\$ongs\"\n", "/home/p/My \"Best\" $ongs"},
        {"a stray quote spoils the line", "XDG_MUSIC_DIR=\"$HOME/a\"b\"\n", ""},
        {"empty text", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::UserDirFromConfig(c.config, "XDG_MUSIC_DIR", "/home/p"), c.expected) << c.what;
}

class UserFolderPathTest : public ::testing::Test {
protected:
    // Makes the temporary folder the home and clears XDG_CONFIG_HOME, so the settings of whoever
    // runs the tests cannot change the results.
    void SetUp() override {
        environment_.Set("HOME", home_);
        environment_.Unset("XDG_CONFIG_HOME");
    }

    // Members are initialised in the order of declaration and home_ is built from dir_, so dir_
    // has to stay above it.
    testsupport::TempDir dir_;
    const std::string home_ = dir_.Path().string();
    testsupport::EnvironmentOverride environment_;
};

TEST_F(UserFolderPathTest, FallsBackToTheEnglishNamesUnderHome) {
    // The test creates none of these folders, so the answer does not depend on whether they exist.
    EXPECT_EQ(host::UserFolderPath(host::UserFolder::Documents), home_ + "/Documents");
    EXPECT_EQ(host::UserFolderPath(host::UserFolder::Music), home_ + "/Music");
    EXPECT_EQ(host::UserFolderPath(host::UserFolder::Pictures), home_ + "/Pictures");
}

TEST_F(UserFolderPathTest, ReadsTheConfigFromXdgConfigHomeOrDotConfig) {
    testsupport::WriteFile(home_ + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(host::UserFolderPath(host::UserFolder::Documents), home_ + "/Dokumente");
    // The fallback works folder by folder: the file exists but has no line for Pictures.
    EXPECT_EQ(host::UserFolderPath(host::UserFolder::Pictures), home_ + "/Pictures");

    testsupport::WriteFile(home_ + "/cfg/user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/pics\"\n");
    environment_.Set("XDG_CONFIG_HOME", home_ + "/cfg");
    // With XDG_CONFIG_HOME set, only the file there is read. The Dokumente line under .config no
    // longer counts, so Documents falls back to its English name.
    EXPECT_EQ(host::UserFolderPath(host::UserFolder::Documents), home_ + "/Documents");
    EXPECT_EQ(host::UserFolderPath(host::UserFolder::Pictures), "/srv/pics");

    // A relative XDG_CONFIG_HOME is ignored, as the base directory rules say.
    environment_.Set("XDG_CONFIG_HOME", "cfg");
    EXPECT_EQ(host::UserFolderPath(host::UserFolder::Documents), home_ + "/Dokumente");
}

TEST_F(UserFolderPathTest, NoHomeGivesNoFolder) {
    // A HOME that is not absolute counts as none, and the answer is empty rather than
    // relative/Music.
    environment_.Set("HOME", "relative");
    EXPECT_EQ(host::UserFolderPath(host::UserFolder::Music), "");
}

TEST(Wallpaper, FileUriEscapesEverythingButPlainPathCharacters) {
    EXPECT_EQ(host::FileUri("/home/p/Documents/w1.jpg"), "file:///home/p/Documents/w1.jpg");
    // The percent sign must be escaped as well, or a file name containing %20 would be read back
    // as a space.
    EXPECT_EQ(host::FileUri("/a b/%;'$`\"\n.bmp"), "file:///a%20b/%25%3B%27%24%60%22%0A.bmp");
    // Escaping goes byte by byte: the accented letter is two bytes in UTF-8, C3 A9, and becomes
    // %C3%A9.
    EXPECT_EQ(host::FileUri("/\xC3\xA9t\xC3\xA9~_-.jpg"), "file:///%C3%A9t%C3%A9~_-.jpg");
}

// Puts a recorder in place of the program starter, so the tests see the argument lists and nothing
// is run. The recorder captures this, so TearDown must remove it before the fixture is destroyed.
class StarterTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetProgramStarter([this](const std::vector<std::string>& argv) {
            started_.push_back(argv);
            // Read at the time of each call, so a test can switch to failing starts midway.
            return answer_;
        });
    }
    void TearDown() override { host::SetProgramStarter(nullptr); }

    std::vector<std::vector<std::string>> started_;
    bool answer_ = true;
};

TEST_F(StarterTest, WallpaperSetterGetsTheAbsolutePathAsOneUri) {
    EXPECT_TRUE(host::SetDesktopWallpaper("/p/my wall.bmp"));
    ASSERT_EQ(started_.size(), 2u);
    EXPECT_EQ(started_[0], (std::vector<std::string>{"gsettings", "set", "org.gnome.desktop.background", "picture-uri",
                                                     "file:///p/my%20wall.bmp"}));
    EXPECT_EQ(started_[1], (std::vector<std::string>{"gsettings", "set", "org.gnome.desktop.background",
                                                     "picture-uri-dark", "file:///p/my%20wall.bmp"}));
    answer_ = false;
    // This call adds one entry, as it gives up when its first start fails; the empty path below is
    // refused before anything is started. That makes 2 + 1 = 3.
    EXPECT_FALSE(host::SetDesktopWallpaper("/p/w.bmp"));
    EXPECT_FALSE(host::SetDesktopWallpaper(""));
    EXPECT_EQ(started_.size(), 3u) << "no second setter after the first failed";
}

TEST_F(StarterTest, DefaultHandlerGoesThroughTheStarter) {
    EXPECT_TRUE(host::OpenWithDefaultHandler("https://example.org/a b"));
    EXPECT_FALSE(host::OpenWithDefaultHandler("-x"));
    // Only the first call got as far as the starter, with its space kept inside one argument. A
    // target beginning with a dash could be taken for an option and is refused earlier.
    EXPECT_EQ(started_, (std::vector<std::vector<std::string>>{{"xdg-open", "https://example.org/a b"}}));
}

TEST(ProgramStart, StartsARealProgramAndRefusesWhatCannotRun) {
    testsupport::TempDir dir;
    const std::string marker = dir / "ran";
    // The argument reaches the program whole, spaces and shell characters included.
    EXPECT_TRUE(host::StartProgram({"touch", marker + " $(x);"}));
    // The program may still be running when StartProgram returns, so the file is awaited for up to
    // 200 times 10 ms, two seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(marker + " $(x);"); ++i)
        usleep(10000);
    EXPECT_TRUE(std::filesystem::exists(marker + " $(x);"));
    EXPECT_FALSE(host::StartProgram({}));
    EXPECT_FALSE(host::StartProgram({""}));
    // A program that does not exist must be reported to the caller as false, not just fail in the
    // new process.
    EXPECT_FALSE(host::StartProgram({dir / "no-such-program"}));
}

} // namespace

namespace {

// A started program gets every signal at its default and none blocked, whatever the
// starting thread blocked or ignored. The program here reports its own signal state.
TEST(ProgramStartTest, ProgramsStartWithDefaultSignals) {
    testsupport::TempDir dir;
    const std::string report = (dir.Path() / "status").string();
    // A blocked signal and an ignored one both survive fork and exec, so without a reset in
    // between the program would inherit them.
    sigset_t blocked, old;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &old), 0);
    const auto oldPipe = signal(SIGPIPE, SIG_IGN);
    // The shell receives the report path as $0. It writes to a second name and then renames, so
    // the wait below cannot find a half-written report.
    const bool started = host::StartProgram({"sh", "-c", "grep -E '^Sig(Blk|Ign)' /proc/self/status > \"$0.tmp\" && mv \"$0.tmp\" \"$0\"", report});
    // Both settings are put back before the first ASSERT that follows, since a failed ASSERT
    // leaves the function and would pass them on to later tests.
    signal(SIGPIPE, oldPipe);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ASSERT_TRUE(started);
    for (int i = 0; i < 500 && !std::filesystem::exists(report); ++i)
        usleep(10000);
    const std::string status = testsupport::ReadFile(report);
    // The standard signals 1..31; the C library keeps a few real-time ones to itself.
    const auto standard = [&status](const std::string& field) {
        const size_t at = status.find(field + ":\t");
        // Each field is 16 hex digits in which bit n - 1 stands for signal n, so the mask keeps
        // signals 1 to 31; an ignored SIGPIPE, number 13, would show as 0x1000. A missing field
        // gives all ones and fails the check instead of passing as 0.
        return at == std::string::npos ? ~0ull : std::stoull(status.substr(at + field.size() + 2, 16), nullptr, 16) & 0x7FFFFFFFull;
    };
    EXPECT_EQ(standard("SigBlk"), 0u) << status;
    EXPECT_EQ(standard("SigIgn"), 0u) << status;
}

} // namespace
