// Replacing a file in one step: what the target holds afterwards (new content, or the old
// one untouched on any failure), its permissions, and that no temporary file stays behind.
#include "host/fs/AtomicFile.h"
#include "host/fs/FileIO.h"
#include "support/FileLimits.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;
using testsupport::FileSizeLimit;
using testsupport::ReadFile;
using testsupport::Umask;
using testsupport::WriteFile;

namespace {

// Follows links, so a link reports its target's mode. The mask keeps the permission bits and drops
// the file type; 0 stands for a path that can't be read.
mode_t Mode(const fs::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class AtomicFileTest : public ::testing::Test {
protected:
    // Lists names in the folder itself, without going into subfolders. A set makes the comparison
    // independent of the order in which the system lists them.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    testsupport::TempDir dir_;
};

TEST_F(AtomicFileTest, ReplaceLeavesTheNewContentOrTheOldOne) {
    // Fixes the mode a new file gets: 0666 without 022 is 0644, the value expected in the table,
    // whatever mask the test run was started with.
    const Umask mask(022);
    WriteFile(dir_ / "kept-mode", "old");
    // A mode that the umask alone would not produce, so keeping it can be told apart from creating
    // the file afresh.
    fs::permissions(dir_ / "kept-mode", fs::perms(0640));
    WriteFile(dir_ / "real", "old");
    fs::create_symlink(dir_ / "real", dir_ / "link");
    fs::create_directory(dir_ / "folder");
    WriteFile(dir_ / "plain", "old");

    // Taken after the set-up and before the first replace, so a difference at the end comes from
    // ReplaceFile.
    const std::set<std::string> before = Entries();
    const struct {
        const char* name;
        std::string path;
        bool ok;
        fs::path holder;  // where the content lands (or stays)
        std::string content;
        mode_t mode;
    } cases[] = {
        {"new file", dir_ / "new", true, dir_ / "new", "fresh", 0644},
        {"replaced file keeps its mode", dir_ / "kept-mode", true, dir_ / "kept-mode", "fresh", 0640},
        {"link written through", dir_ / "link", true, dir_ / "real", "fresh", 0644},
        {"folder in the way", dir_ / "folder", false, dir_ / "folder", "", 0},
        {"no folder for it", dir_ / "plain/inside", false, dir_ / "plain", "old", 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::ReplaceFile(c.path, "fresh"), c.ok);
        // The folder case goes to the other branch, which checks that the folder is still there.
        // Its content and mode in the table are not read.
        if (fs::is_regular_file(c.holder)) {
            EXPECT_EQ(ReadFile(c.holder), c.content);
            EXPECT_EQ(Mode(c.holder), c.mode);
        } else {
            EXPECT_TRUE(fs::is_directory(c.holder));
        }
    }
    // Of all the cases, one may add a name. The others replace a file under its old name or fail.
    std::set<std::string> expected = before;
    expected.insert("new");
    EXPECT_EQ(Entries(), expected) << "a temporary file was left behind";
    // Writing through the link has to change "real" and keep the link; a plain rename over the
    // link's path would have turned it into a regular file.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
}

TEST_F(AtomicFileTest, FailedWriteKeepsTheOldFileAndCommitsNothing) {
    WriteFile(dir_ / "target", "old");
    {
        // Four bytes are allowed and twenty are written. The limit is declared before the file, so
        // it is lifted after the file's destructor has run, and both are gone before the folder is
        // examined.
        const FileSizeLimit limit(4);
        host::AtomicFile file(dir_ / "target");
        ASSERT_TRUE(file.IsOpen()) << file.Error();
        EXPECT_FALSE(file.Write("more than four bytes"));
        // rfind from position 0 gives 0 only when the text starts with this prefix. The system's
        // reason after it is not compared.
        EXPECT_EQ(file.Error().rfind("can't write " + file.TemporaryPath() + ": ", 0), 0u) << file.Error();
        EXPECT_FALSE(file.Write("x")) << "nothing after a failure";
        // Commit must refuse after a failed write, or a cut-off file would replace the good one.
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(ReadFile(dir_ / "target"), "old");
    EXPECT_EQ(Entries(), std::set<std::string>{"target"});
}

// The reason alone, as the system words it, so a caller can tell the player why and tell
// a failure that repeats once.
TEST_F(AtomicFileTest, AFailedReplaceGivesTheSystemsReason) {
    WriteFile(dir_ / "target", "old");
    WriteFile(dir_ / "plain", "old");
    const struct {
        const char* name;
        fs::path path;
        // An errno value for writes to fail with, or 0 for none. The last two cases need no
        // injection because their paths fail by themselves: "plain" is a file, not a folder, and
        // "missing" doesn't exist.
        int injected;
        std::string reason;
    } cases[] = {
        {"full disk", dir_ / "target", ENOSPC, "No space left on device"},
        {"failing disk", dir_ / "target", EIO, "Input/output error"},
        {"no folder for it", dir_ / "plain/inside", 0, "Not a directory"},
        {"no such folder", dir_ / "missing/inside", 0, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::InjectWriteError(c.injected);
        // A marker that no error text equals, so it shows whether the string was written at all.
        std::string reason = "untouched";
        EXPECT_FALSE(host::ReplaceFile(c.path, "fresh", &reason));
        // Switched off before the checks, since the setting would otherwise carry over into later
        // writes, including the good save at the end.
        host::InjectWriteError(0);
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_EQ(ReadFile(dir_ / "target"), "old");
    EXPECT_EQ(Entries(), (std::set<std::string>{"plain", "target"})) << "a temporary file was left behind";

    std::string reason = "untouched";
    EXPECT_TRUE(host::ReplaceFile(dir_ / "target", "fresh", &reason));
    EXPECT_EQ(reason, "untouched") << "a good save says nothing";
}

TEST_F(AtomicFileTest, UncommittedFileIsRemovedAndExactModeIgnoresTheUmask) {
    // This mask would cut 0644 down to 0600, which makes an exact mode visible below.
    const Umask mask(077);
    WriteFile(dir_ / "target", "old");
    std::string temporary;
    {
        host::AtomicFile file(dir_ / "target");
        // Copied out because the path is checked after the object has been destroyed.
        temporary = file.TemporaryPath();
        EXPECT_EQ(fs::path(temporary).parent_path(), dir_.Path()) << "beside the target, for the rename";
        EXPECT_TRUE(file.Write("new"));
    }
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_EQ(ReadFile(dir_ / "target"), "old");

    // Opened as 0600 and then set to 0644. Ending at 0644 under mask 077 shows that SetMode is not
    // filtered by the mask.
    host::AtomicFile file(dir_ / "target", 0600);
    ASSERT_TRUE(file.Write("new"));
    ASSERT_TRUE(file.SetMode(0644));
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_EQ(ReadFile(dir_ / "target"), "new");
    EXPECT_EQ(Mode(dir_ / "target"), 0644u);
    EXPECT_FALSE(file.Commit()) << "a second commit has nothing to rename";
    EXPECT_EQ(ReadFile(dir_ / "target"), "new");
}

// The names a temporary file takes are predictable; links planted at them must be skipped,
// never written through.
TEST_F(AtomicFileTest, PlantedLinksAtTheTemporaryNamesAreNeverFollowed) {
    // The unnamed object is destroyed within the statement, uncommitted, so its file is gone and
    // just the name remains, to work out the following ones from.
    std::string last;
    { last = host::AtomicFile(dir_ / "target").TemporaryPath(); }
    const std::size_t dot = last.rfind('.');
    const std::string stem = last.substr(0, dot + 1);
    // The name ends in a dot and a number, and the next file is taken to get one higher. If the
    // last was 7, the links sit at 8, 9, 10 and 11.
    const unsigned next = std::stoul(last.substr(dot + 1)) + 1;
    WriteFile(dir_ / "victim", "victim");
    for (unsigned i = 0; i < 3; ++i)
        fs::create_symlink(dir_ / "victim", stem + std::to_string(next + i));
    // This link leads to nothing. Opening it for creation while following links would bring
    // "absent" into being.
    fs::create_symlink(dir_ / "absent", stem + std::to_string(next + 3));

    ASSERT_TRUE(host::ReplaceFile(dir_ / "target", "fresh"));
    EXPECT_EQ(ReadFile(dir_ / "target"), "fresh");
    EXPECT_EQ(ReadFile(dir_ / "victim"), "victim");
    EXPECT_FALSE(fs::exists(dir_ / "absent"));
    // The links must survive in place, neither replaced nor removed. is_symlink looks at the link
    // itself, so it holds for the dangling one too.
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_TRUE(fs::is_symlink(stem + std::to_string(next + i))) << i;
}

} // namespace
