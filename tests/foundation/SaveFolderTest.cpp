/*
 * Checks how a folder for saved data is found: shell folder numbers become XDG directories, a
 * subfolder is created below them, a probe file tests whether it can be written, and a fallback
 * with a logged warning is used when nothing works. The fixture points HOME, the XDG variables and
 * the working directory into a temporary folder before each test and puts them back afterwards.
 * All of these belong to the whole process, so tests using the fixture cannot run side by side in
 * one process. Tests make a location unusable by placing it below a regular file, and read the log
 * file to see whether the search warned.
 */
#include "foundation/SaveFolder.h"

#include "support/Files.h"
#include "foundation/LogWriter.h"
#include "host/desktop/ShellFolders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace PelorinEngine;
namespace fs = std::filesystem;

namespace {

// Written with backslashes and a trailing separator, while the expected paths use forward slashes,
// so each test using it also covers the conversion.
const char kSub[] = "Pelorin\\Wyldmere_Grimhallow\\";
const char kWarning[] = "Warning: Unable to find suitable folder to save data.";

// Keeps an unset variable apart from one set to an empty string: nullopt removes the variable,
// while an empty value is stored as it is.
void SetOrUnset(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

using testsupport::ReadFile;

class SaveFolderTest : public ::testing::Test {
protected:
    // Saves the environment and the working directory before changing either, so that TearDown can
    // restore exactly what was there, including variables that were not set.
    void SetUp() override {
        // Symbolic links in the temporary path are resolved first, because the working directory
        // is later reported in resolved form and compared with paths built from this root.
        root_ = fs::canonical(temp_.Path()).string();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
            const char* value = std::getenv(name);
            savedEnv_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        savedCwd_ = fs::current_path();
        fs::create_directories(root_ + "/work");
        fs::current_path(root_ + "/work");
        std::ofstream(root_ + "/file") << "not a folder";
        setenv("HOME", (root_ + "/home").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_STATE_HOME");
    }

    void TearDown() override {
        // Leaves the temporary folder before the fixture's members are destroyed, so the process
        // is not standing in it at that point.
        fs::current_path(savedCwd_);
        for (const auto& [name, value] : savedEnv_)
            SetOrUnset(name.c_str(), value);
    }

    // A path below a regular file: nothing can ever be created there (even as root).
    std::string Blocked(const std::string& name) const { return root_ + "/file/" + name; }

    // A log of our own with its header written, so entries land in the file at once.
    void OpenLog(CLogWriter& log) const {
        // An empty report stands in for the real machine's details. The report source and the path
        // are both set before the header is written, since writing the header uses them.
        log.SetSystemReport([] { return SystemReport{}; });
        log.SetPath(root_ + "/Log.txt");
        log.WriteHeader();
    }

    std::string root_;

private:
    testsupport::TempDir temp_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
    fs::path savedCwd_;
};

// In the search list 26 stands for the data folder and 28 for the state folder. The first is
// blocked, so the search must go on to the second, create both levels of the subfolder there,
// remove its probe file and log no warning.
TEST_F(SaveFolderTest, SkipsUnwritableRootAndCreatesEveryLevel) {
    setenv("XDG_DATA_HOME", Blocked("data").c_str(), 1);
    setenv("XDG_STATE_HOME", (root_ + "/state").c_str(), 1);
    CLogWriter log;
    OpenLog(log);

    const std::string folder = FindSaveFolder(kSub, ".", SaveFolderSearch{{26, 28}, &log});

    EXPECT_EQ(folder, root_ + "/state/Pelorin/Wyldmere_Grimhallow/");
    EXPECT_TRUE(fs::is_directory(root_ + "/state/Pelorin"));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(folder + "writetest.dat"));
    EXPECT_EQ(ReadFile(root_ + "/Log.txt").find("Warning:"), std::string::npos);
}

// A probe file left over from an earlier run must neither make the folder count as unusable nor
// survive the search, and the other files in the folder must stay untouched.
TEST_F(SaveFolderTest, ReusesExistingFolderAndClearsStaleTestFile) {
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    const std::string existing = root_ + "/data/Pelorin/Wyldmere_Grimhallow/";
    fs::create_directories(existing);
    std::ofstream(existing + "Settings.ini") << "[Game]\n";
    std::ofstream(existing + "writetest.dat") << "left by a crash";

    // The engine's own search order starts with the per-user data folder.
    EXPECT_EQ(FindSaveFolder(kSub, "."), existing);
    EXPECT_EQ(ReadFile(existing + "Settings.ini"), "[Game]\n");
    EXPECT_FALSE(fs::exists(existing + "writetest.dat"));
}

// With both roots blocked the fallback comes back in normal form: separators become forward
// slashes and one ends the path. A fallback of "." or "./" turns into the full working directory,
// while "saves\old\" becomes "saves/old/" and stays relative.
TEST_F(SaveFolderTest, NothingWritableWarnsAndReturnsFallback) {
    setenv("XDG_DATA_HOME", Blocked("data").c_str(), 1);
    setenv("XDG_STATE_HOME", Blocked("state").c_str(), 1);
    const std::string cwd = fs::current_path().string();
    struct Case {
        const char* fallback;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {".", cwd + "/"},
        {"./", cwd + "/"},
        {"/srv/saves", "/srv/saves/"},
        {"saves\\old\\", "saves/old/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fallback);
        CLogWriter log;
        OpenLog(log);
        EXPECT_EQ(FindSaveFolder(kSub, c.fallback, SaveFolderSearch{{26, 28}, &log}), c.expected);
        EXPECT_NE(ReadFile(root_ + "/Log.txt").find(kWarning), std::string::npos);
        // Without this removal a warning from an earlier case could satisfy the check of a later
        // one.
        fs::remove(root_ + "/Log.txt");
    }
    EXPECT_FALSE(fs::exists(cwd + "/writetest.dat"));
}

// A usable value must be an absolute path. Unset, empty and relative values all lead to the
// defaults below HOME, which SetUp has placed in the temporary folder. A valid root that cannot be
// created gives an empty string and does not fall back to the default.
TEST_F(SaveFolderTest, ShellFoldersFollowXdgRules) {
    struct Case {
        const char* name;
        std::optional<std::string> data;  // XDG_DATA_HOME; nullopt: unset
        std::optional<std::string> state; // XDG_STATE_HOME
        std::string expectedData;
        std::string expectedState;
    };
    const std::vector<Case> cases = {
        {"absolute values", root_ + "/data", root_ + "/state", root_ + "/data", root_ + "/state"},
        {"trailing separators dropped", root_ + "/data//", root_ + "/state/", root_ + "/data",
         root_ + "/state"},
        {"unset means home defaults", std::nullopt, std::nullopt, root_ + "/home/.local/share",
         root_ + "/home/.local/state"},
        {"relative values are ignored", std::string("rel/data"), std::string(""),
         root_ + "/home/.local/share", root_ + "/home/.local/state"},
        {"uncreatable roots fail", Blocked("data"), Blocked("state"), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOrUnset("XDG_DATA_HOME", c.data);
        SetOrUnset("XDG_STATE_HOME", c.state);
        EXPECT_EQ(host::ShellFolderPath(26), c.expectedData);
        EXPECT_EQ(host::ShellFolderPath(28), c.expectedState);
        // A path that is returned must already exist as a folder. The blocked case expects an
        // empty string, for which there is no folder to look at.
        if (!c.expectedData.empty()) {
            EXPECT_TRUE(fs::is_directory(c.expectedData));
        }
    }
    // The relative value must not have been created below the working directory either. A number
    // with no folder behind it, such as 27, gives an empty string.
    EXPECT_FALSE(fs::exists(root_ + "/work/rel"));
    EXPECT_EQ(host::ShellFolderPath(27), "");
}

// The result ends in exactly one slash whether or not the subfolder did, and an empty subfolder
// gives the root itself. Every level must exist on return; if the root cannot be created, the
// result is empty.
TEST_F(SaveFolderTest, SpecialFolderPathAppendsEveryLevel) {
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    struct Case {
        const char* sub;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Pelorin\\Game\\", root_ + "/data/Pelorin/Game/"},
        {"Pelorin\\Other", root_ + "/data/Pelorin/Other/"},
        {"Pelorin/Mixed\\Levels\\", root_ + "/data/Pelorin/Mixed/Levels/"},
        {"", root_ + "/data/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub);
        EXPECT_EQ(GetSpecialFolderPath(26, c.sub), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }

    setenv("XDG_DATA_HOME", Blocked("data").c_str(), 1);
    EXPECT_EQ(GetSpecialFolderPath(26, kSub), "");
}

TEST_F(SaveFolderTest, WritabilityProbeLeavesNothingBehind) {
    const std::string folder = root_ + "/probe";
    fs::create_directories(folder);
    EXPECT_TRUE(IsFolderWritable(folder + "/"));
    EXPECT_TRUE(IsFolderWritable(folder));
    EXPECT_TRUE(IsFolderWritable("")); // the working directory
    EXPECT_FALSE(fs::exists(folder + "/writetest.dat"));
    EXPECT_FALSE(fs::exists(root_ + "/work/writetest.dat"));

    // The probe does not create folders: a missing one counts as not writable, just like one that
    // can never exist.
    EXPECT_FALSE(IsFolderWritable(Blocked("probe") + "/"));
    EXPECT_FALSE(IsFolderWritable(root_ + "/missing/"));

    // A planted link must not redirect the probe onto another file.
    std::ofstream(root_ + "/target") << "keep";
    fs::create_symlink(root_ + "/target", folder + "/writetest.dat");
    EXPECT_TRUE(IsFolderWritable(folder + "/"));
    EXPECT_EQ(ReadFile(root_ + "/target"), "keep");
    // The name must be free afterwards, so it is the link itself that was removed, while the file
    // it pointed to kept its content.
    EXPECT_FALSE(fs::is_symlink(folder + "/writetest.dat"));
}

} // namespace
