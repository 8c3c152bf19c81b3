/*
 * Starts the game application in sandboxed folders and checks what a start, a frame and an exit
 * leave in the settings file, the log, the saves folder and the engine's window and mouse states.
 * The usual path is to write the settings files, construct the application, call Init and then
 * read the files and states back. Files must be in place before construction, because the start
 * reads and copies them. Each application is released before its sandbox goes away, since it works
 * in the sandbox's folders. The date text is checked alone, without an application.
 */
#include "AppSandbox.h"

#include "application/GameApplication.h"
#include "host/ini/IniFile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace apptest;

namespace {

// A display where the design size fits and has its own full-screen mode, so no fix-up
// changes what the settings asked for.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { sandbox.display.SetModes({{1024, 768}}); }

    // GoogleTest builds a new fixture for each test, so files and log entries do not carry over.
    // As a member it also outlives the application held in a test's body, even when an ASSERT
    // leaves early.
    AppSandbox sandbox;
};

TEST_F(StartupTest, ExistingUserSettingsAreNeverReplaced) {
    // The two files disagree on both keys and this one carries a comment of its own, so the
    // comparison of the whole text below would show a replacement, a merge or a mere rewrite.
    const std::string userCfg = "; the player's own\n[SYSTEM]\nWindowed=0\nWidescreen=0\n";
    WriteFile(sandbox.UserData() + "application.cfg", userCfg);
    sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=1\nWidescreen=1\n");

    auto app = std::make_unique<GameApplication>();
    EXPECT_EQ(app->GetUserDataFolder(), sandbox.UserData());
    ASSERT_TRUE(app->Init());
    EXPECT_EQ(ReadFile(sandbox.UserData() + "application.cfg"), userCfg);
    EXPECT_FALSE(app->GetPge()->System_GetStateBool(PGE_WINDOWED));
    app.reset();
}

TEST_F(StartupTest, WorkingCopyIsCopiedOnFirstRun) {
    const std::string cfg = "; shipped\n[SYSTEM]\nWindowed=1\nWidescreen=0\nSysCursor=1\n";
    sandbox.WriteWorkingCfg(cfg);

    auto app = std::make_unique<GameApplication>();
    ASSERT_TRUE(app->Init());
    // The whole text is compared, comment line included, so the copy must be made as it stands and
    // not be written anew from parsed keys.
    EXPECT_EQ(ReadFile(sandbox.UserData() + "application.cfg"), cfg);
    // No player yet: the first run asks for full screen over the settings' window.
    EXPECT_FALSE(app->GetPge()->System_GetStateBool(PGE_WINDOWED));
    app.reset();
}

// A settings file the platform would read as other settings than it says is told, naming
// the file and the first line that is no section, key or comment; nothing in it changes.
TEST_F(StartupTest, DamagedSettingsAreToldAndNeverReplaced) {
    const std::string garbage = "[SYSTEM]\nWindowed=1\n\x01\xfe\x80 random bytes\x7f\nWidescreen=1\n";
    // The comment and the blank line are there to show that neither counts as damage.
    const std::string good = "; fine\n[SYSTEM]\n\nWindowed=1\n";
    // The warning concerns the file the start takes its settings from. A damaged shipped file is
    // told when it is about to become the player's copy, but passes silently when the player
    // already has a good one.
    const struct {
        const char* name;
        std::optional<std::string> shipped;
        std::optional<std::string> copy;
        bool shippedWarned;  // else the player's copy, when warned
        bool warned;
    } cases[] = {
        {"damaged shipped file, copied on the first run", garbage, std::nullopt, true, true},
        {"damaged player's copy", good, garbage, false, true},
        {"damaged shipped file, good player's copy", garbage, good, false, false},
        {"good files", good, good, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a sandbox of its own: a copy or a log entry left by the row before would
        // change the outcome.
        AppSandbox fresh;
        fresh.display.SetModes({{1024, 768}});
        const std::string shipped = (fresh.WorkDir() / "application.cfg").string();
        const std::string copy = fresh.UserData() + "application.cfg";
        if (c.shipped)
            fresh.WriteWorkingCfg(*c.shipped);
        if (c.copy)
            WriteFile(copy, *c.copy);
        auto app = std::make_unique<GameApplication>();
        ASSERT_TRUE(app->Init());
        const std::string log = fresh.Log();
        if (!c.warned) {
            EXPECT_EQ(Count(log, "settings file"), 0u) << log;
        } else {
            // In the first row the damaged text ends up in both places, yet exactly one warning is
            // expected, and it names the shipped file.
            EXPECT_EQ(Count(log, "\tWarning: The settings file \"" + (c.shippedWarned ? shipped : copy) +
                                     "\" is damaged: line 3 (\"??? random bytes?\") is neither a section, a key "
                                     "nor a comment; the settings it does not give take their defaults"),
                      1u)
                << log;
        }
        // Without a copy of its own a row must give a shipped text, as that is what is read here;
        // a new row with neither would dereference an empty optional.
        EXPECT_EQ(ReadFile(copy), c.copy ? *c.copy : *c.shipped) << "the player's copy is never replaced";
        app.reset();
    }
}

// A save killed half way leaves its temporary file; the next start removes those of
// processes that are gone, and no other file.
TEST_F(StartupTest, TemporaryFilesOfInterruptedSavesAreRemoved) {
    // A child that has ended supplies a process number that was real and is now free. It leaves
    // with _exit so that it does not run the exit handlers or flush the buffers inherited from the
    // test program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    // Until it is waited for, an ended child remains as a zombie and its number still counts as a
    // running process, so the wait must come before the start.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child);
    const std::string live = std::to_string(getpid());
    const std::string saves = sandbox.UserData() + "Saves/";
    std::filesystem::create_directories(saves);
    // The form is a file name, ".tmp.", the process number, a dot and a counter. The three files
    // lie in two folders, so both must be searched.
    const std::vector<std::string> removed = {
        saves + "Players.xml.tmp." + gone + ".0",
        saves + "%41lice_profile.xml.tmp." + gone + ".12",
        sandbox.UserData() + "application.cfg.tmp." + gone + ".3",
    };
    // Each name misses one condition: the process still runs, the counter is absent or no number,
    // nothing stands before ".tmp.", or more text follows the counter.
    const std::vector<std::string> kept = {
        saves + "Players.xml.tmp." + live + ".0",   // a process that runs
        saves + "Players.xml.tmp." + gone,          // not the form
        saves + "Players.xml.tmp." + gone + ".x",
        saves + ".tmp." + gone + ".1",
        saves + "notes.tmp." + gone + ".1.txt",
        sandbox.UserData() + "Log.txt.tmp.1.0",      // pid 1 always runs
    };
    for (const auto& path : removed)
        WriteFile(path, "half");
    for (const auto& path : kept)
        WriteFile(path, "mine");
    // The name fits the form and its process is gone, but it is a folder, and those must stay.
    std::filesystem::create_directory(saves + "folder.tmp." + gone + ".2");

    auto app = std::make_unique<GameApplication>();
    ASSERT_TRUE(app->Init());
    for (const auto& path : removed)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const auto& path : kept)
        EXPECT_EQ(ReadFile(path), "mine") << path;
    EXPECT_TRUE(std::filesystem::is_directory(saves + "folder.tmp." + gone + ".2"));
    const std::string log = sandbox.Log();
    // Each folder reports its own number, one here and two in Saves. The closing quote right after
    // the path keeps this text from matching the entry for Saves, whose path begins the same way.
    EXPECT_EQ(Count(log, "\tInfo: Removed 1 temporary file(s) of interrupted saves from \"" + sandbox.UserData() + "\""),
              1u)
        << log;
    EXPECT_EQ(Count(log, "\tInfo: Removed 2 temporary file(s) of interrupted saves from \"" + saves + "\""), 1u) << log;
    app.reset();
}

// SysCursor chooses the system cursor for the start; from Init on the game draws its own.
class ConfiguringApp : public GameApplication {
public:
    using GameApplication::ConfigurePge;
};

TEST_F(StartupTest, SysCursorHoldsUntilTheGameDrawsItsCursor) {
    for (const int sysCursor : {0, 1}) {
        SCOPED_TRACE(sysCursor);
        AppSandbox fresh;
        fresh.display.SetModes({{1024, 768}});
        fresh.WriteWorkingCfg("[SYSTEM]\nWindowed=1\nSysCursor=" + std::to_string(sysCursor) + "\n");
        auto app = std::make_unique<ConfiguringApp>();
        // Called on its own so that the state between configuration and Init can be seen.
        // SysCursor=0 hides the system mouse already here and SysCursor=1 leaves it visible; after
        // Init it is hidden in both cases.
        app->ConfigurePge();
        EXPECT_EQ(app->GetPge()->System_GetStateBool(PGE_HIDEMOUSE), sysCursor == 0);
        ASSERT_TRUE(app->Init());
        EXPECT_TRUE(app->GetPge()->System_GetStateBool(PGE_HIDEMOUSE));
        EXPECT_EQ(app->GetCursorMode(), PelorinEngine::DrawnCursor);
        app.reset();
    }
}

TEST_F(StartupTest, WithoutAnySettingsFileKeysReadDefaults) {
    auto app = std::make_unique<GameApplication>();
    ASSERT_TRUE(app->Init());
    // With nothing to copy, the start must not make up a settings file either.
    EXPECT_FALSE(std::filesystem::exists(sandbox.UserData() + "application.cfg"));
    PGE* pge = app->GetPge();
    EXPECT_FALSE(pge->System_GetStateBool(PGE_WINDOWED));
    EXPECT_FALSE(pge->System_GetStateBool(PGE_ALTERNATIVESIZE));
    EXPECT_TRUE(pge->System_GetStateBool(PGE_HIDEMOUSE));
    app.reset();
}

// The setting the file starts with, the mode switched to before the exit, and the Windowed value
// expected in the file afterwards. In both cases used here the written value is the opposite of
// the starting one, so an exit that stored nothing would be noticed.
struct ExitCase {
    const char* name;
    int windowedSetting;
    bool fullScreenBeforeExit;
    const char* written;
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

// StartupTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ExitTest : public StartupTest, public ::testing::WithParamInterface<ExitCase> {};

// The mode is switched after start so the written value differs from the file's.
TEST_P(ExitTest, ExitRequestQuitsAndStoresCurrentMode) {
    const ExitCase& c = GetParam();
    sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=" + std::to_string(c.windowedSetting) + "\nWidescreen=0\n");

    auto app = std::make_unique<GameApplication>();
    ASSERT_TRUE(app->Init());
    app->SetFullScreenMode(c.fullScreenBeforeExit, true);
    // An ASSERT, because the stored value below means nothing unless the switch has really taken
    // place.
    ASSERT_EQ(app->GetPge()->System_GetStateBool(PGE_WINDOWED), !c.fullScreenBeforeExit);
    EXPECT_FALSE(app->IsQuitting());

    // The request is answered with false even though the application is quitting from then on; the
    // script's PerformExit must have run exactly once by the time it returns.
    EXPECT_FALSE(app->OnExitRequest());
    EXPECT_TRUE(app->IsQuitting());
    EXPECT_EQ(Count(sandbox.Log(), "\tInfo: Lua: PerformExit"), 1u) << sandbox.Log();
    const std::string ini = sandbox.UserData() + "application.cfg";
    // In the "Windowed" case the file starts with 0, the game switches to a window, and "1" must
    // be stored in the player's copy.
    EXPECT_EQ(host::IniFile::Read(ini, "SYSTEM", "Windowed"), std::optional<std::string>(c.written));
    EXPECT_EQ(host::IniFile::Read(ini, "SYSTEM", "Widescreen"), std::optional<std::string>("0"));
    app.reset();
}

// The lambda makes the case's name the end of the test's name. GoogleTest accepts only letters,
// digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Modes, ExitTest,
                         ::testing::Values(ExitCase{"Windowed", 0, false, "1"}, ExitCase{"FullScreen", 1, true, "0"}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, NormalStartLogsInOrderUnderOneHeader) {
    sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=1\n");
    auto app = std::make_unique<GameApplication>();
    ASSERT_TRUE(app->Init());
    const std::string log = sandbox.Log();

    // The link is resolved to the real path of the running test program, which is the form the log
    // must give.
    const std::string exe = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(FirstOutOfOrder(log, {"Info: Executable file: " + exe, "Info: Application name: ",
                                    "Info: Start init graphic engine.", "Info: Graphic engine init complete.",
                                    "Info: Audiosystem is initialised.", "Info: Initialization completed.",
                                    "Info: Resolution for widescreen selected: 1024 x 768",
                                    "Info: Lua: InitResources", "Info: Lua: StartApplication"}),
              "")
        << log;
    // The day has no leading zero and the month is written out, the same form BuildDateText gives.
    // The parentheses are escaped because they belong to the logged text.
    const std::regex name(
        "\tInfo: Application name: Wyldmere: Grimhallow \\( version: [1-9][0-9]? "
        "(January|February|March|April|May|June|July|August|September|October|November|December) "
        "[0-9]{4} Release \\)\n");
    EXPECT_TRUE(std::regex_search(log, name)) << log;

    EXPECT_EQ(Count(log, "Log entry:\n"), 1u) << log;
    // With a start position of 0, rfind can match only at the very beginning, so this asks whether
    // the log starts with the header. Together with the count of one above, no second header can
    // follow.
    EXPECT_EQ(log.rfind(std::string(70, '-') + "\nLog entry:\n", 0), 0u) << log;
    EXPECT_EQ(Count(log, "Error: "), 0u) << log;
    app.reset();
}

// The compiler's __DATE__ pads a day below ten with a space, so "Dec  6 2025" has two spaces, and
// the text must come out as "6 December 2025" without the padding.
TEST(BuildDateText, CompilerDateBecomesEnglishDate) {
    const struct {
        const char* compiler;
        const char* text;
    } cases[] = {
        {"Dec  6 2025", "6 December 2025"},
        {"Feb 16 2026", "16 February 2026"},
        {"Jan  1 2024", "1 January 2024"},
        {"Sep 30 1999", "30 September 1999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameApplication::BuildDateText(c.compiler), c.text) << c.compiler;
}

class ThrowingApp : public GameApplication {
public:
    // Chooses between an exception with a message and a plain int, which a handler for
    // std::exception does not catch.
    bool throwStd = true;
    bool OnFrame(float) override {
        if (throwStd)
            throw std::runtime_error("frame fault");
        throw 42;
    }
};

TEST_F(StartupTest, FrameExceptionsStayInsideTheFrameCallback) {
    auto app = std::make_unique<ThrowingApp>();
    ASSERT_TRUE(app->Init());
    // The callback is fetched from the engine and called directly, so the throw passes through the
    // same function the engine would call for a frame.
    const pgeCallback frame = app->GetPge()->System_GetStateFunc(PGE_FRAMEFUNC);
    ASSERT_NE(frame, nullptr);

    EXPECT_NO_THROW(frame());
    app->throwStd = false;
    EXPECT_NO_THROW(frame());
    const std::string log = sandbox.Log();
    // The first fault must be logged with its own message and the int as unknown, in that order,
    // which also shows that the callback still works after a failed frame.
    EXPECT_EQ(FirstOutOfOrder(log, {"Error: Frame: frame fault", "Error: Frame: unknown exception"}), "") << log;
    app.reset();
}

} // namespace
