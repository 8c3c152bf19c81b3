// The plain file calls: which things at a path each one accepts, refuses or leaves alone.
#include "host/fs/FileIO.h"
#include "host/fs/InputFile.h"
#include "support/FileLimits.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Each test starts with a 7-byte file, a link to it, a link whose target does not exist, a folder
// and a fifo that nobody has opened. The names "absent" and "missing" are not created, so finding
// them later betrays a write.
class FileIOTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(dir_ / "file", "content");
        fs::create_symlink(dir_ / "file", dir_ / "link");
        fs::create_symlink(dir_ / "absent", dir_ / "dangling");
        fs::create_directory(dir_ / "folder");
        ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    }

    testsupport::TempDir dir_;
};

// The limit is inclusive: 7 bytes pass with a limit of 7 and fail with 6, with no truncated text
// returned. A dangling link reports Missing like an absent name, while things that exist but are
// refused report Failed.
TEST_F(FileIOTest, ReadWholeFileTakesOnlyARegularFileWithinTheLimit) {
    const struct {
        const char* name;
        bool followLink;
        std::size_t maxBytes;
        host::ReadStatus status;
        std::string text;
    } cases[] = {
        {"file", true, SIZE_MAX, host::ReadStatus::Ok, "content"},
        {"file", true, 7, host::ReadStatus::Ok, "content"},
        {"file", true, 6, host::ReadStatus::Failed, ""},
        {"link", true, SIZE_MAX, host::ReadStatus::Ok, "content"},
        {"link", false, SIZE_MAX, host::ReadStatus::Failed, ""},
        {"dangling", true, SIZE_MAX, host::ReadStatus::Missing, ""},
        {"missing", true, SIZE_MAX, host::ReadStatus::Missing, ""},
        {"folder", true, SIZE_MAX, host::ReadStatus::Failed, ""},
        {"fifo", true, SIZE_MAX, host::ReadStatus::Failed, ""},  // and no wait for a writer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.maxBytes));
        host::ReadOptions options;
        options.followLink = c.followLink;
        options.maxBytes = c.maxBytes;
        // Starting from a non-empty string shows that a refused read empties it.
        std::string text = "stale";
        mode_t mode = 0;
        EXPECT_EQ(host::ReadWholeFile(dir_ / c.name, text, options, &mode), c.status);
        EXPECT_EQ(text, c.text);
        if (c.status == host::ReadStatus::Ok) {
            // The mode holds permission bits alone, without the file type, and for the link it is
            // the target's.
            EXPECT_EQ(mode, static_cast<mode_t>(fs::status(dir_ / "file").permissions()));
        }
    }
}

TEST_F(FileIOTest, WritesNeverFollowALinkNorReplaceAFile) {
    // Every refused call leaves all of these as they were.
    const auto unchanged = [this] {
        EXPECT_EQ(ReadFile(dir_ / "file"), "content");
        EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
        // This file would appear if a write went through the dangling link.
        EXPECT_FALSE(fs::exists(dir_ / "absent"));
    };
    // Captureless lambdas convert to plain function pointers, which lets calls with different
    // arguments share one table; each gets the directory and adds its own name.
    const struct {
        const char* name;
        bool (*call)(const std::string& path);
    } refusals[] = {
        {"new file over a file", [](const std::string& p) { return host::WriteNewFile(p + "/file", "x", 1, 0644); }},
        {"new file at a link", [](const std::string& p) { return host::WriteNewFile(p + "/link", "x", 1, 0644); }},
        {"new file at a dangling link",
         [](const std::string& p) { return host::WriteNewFile(p + "/dangling", "x", 1, 0644); }},
        {"append through a link", [](const std::string& p) { return host::AppendToFile(p + "/link", "x"); }},
        {"append to nothing", [](const std::string& p) { return host::AppendToFile(p + "/missing", "x"); }},
        {"append to a fifo", [](const std::string& p) { return host::AppendToFile(p + "/fifo", "x"); }},
        {"empty through a link", [](const std::string& p) { return host::CreateEmptyFile(p + "/link"); }},
        {"empty through a dangling link", [](const std::string& p) { return host::CreateEmptyFile(p + "/dangling"); }},
        {"remove a folder", [](const std::string& p) { return host::RemoveFile(p + "/folder"); }},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.call(dir_.Path().string()));
        unchanged();
    }
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));

    // These two calls change the shared file, so they come after the refusals, which need it
    // intact. CreateEmptyFile accepts an existing regular file and truncates it.
    ASSERT_TRUE(host::AppendToFile(dir_ / "file", " more"));
    EXPECT_EQ(ReadFile(dir_ / "file"), "content more");
    ASSERT_TRUE(host::CreateEmptyFile(dir_ / "file"));
    EXPECT_EQ(ReadFile(dir_ / "file"), "");
}

TEST_F(FileIOTest, NewFileGetsItsModeOrIsRemovedWhenIncomplete) {
    {
        // With a mask of 0 the requested 0640 arrives whole; a umask of 077, for one, would leave
        // 0600.
        const testsupport::Umask mask(0);
        ASSERT_TRUE(host::WriteNewFile(dir_ / "new", "bytes", 5, 0640));
    }
    EXPECT_EQ(ReadFile(dir_ / "new"), "bytes");
    EXPECT_EQ(fs::status(dir_ / "new").permissions(), fs::perms(0640));

    // A write that stops half way (here at the file size limit) leaves nothing behind.
    {
        // Two of the five bytes fit, so the file already exists when the write fails and has to be
        // removed again.
        const testsupport::FileSizeLimit limit(2);
        EXPECT_FALSE(host::WriteNewFile(dir_ / "cut", "bytes", 5, 0644));
    }
    EXPECT_FALSE(fs::exists(dir_ / "cut"));
}

// A short read counts as a failure: 3 of the 7 bytes are taken, so asking for 8 more fails instead
// of returning the last 4.
TEST_F(FileIOTest, InputFileReadsExactlyOrFails) {
    host::InputFile file(dir_ / "file");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), 7u);
    char head[3];
    ASSERT_TRUE(file.ReadExactly(head, sizeof head));
    EXPECT_EQ(std::string(head, 3), "con");
    char rest[8];
    EXPECT_FALSE(file.ReadExactly(rest, sizeof rest)) << "only four bytes are left";

    EXPECT_EQ(host::InputFile(dir_ / "missing").OpenError(), ENOENT);
    EXPECT_FALSE(host::InputFile(dir_ / "folder").IsOpen());
    // With false as the second argument a link is refused even though its target can be read.
    EXPECT_FALSE(host::InputFile(dir_ / "link", false).IsOpen());
}

} // namespace
