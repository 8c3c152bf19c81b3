// The tools directory: pairing pictures by tool name on disk and in "data.pak", the sorted
// disk order, and the run's cache keyed by the folder text.
#include "host/zip/ZipWriter.h"
#include "script/ToolsDirectory.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace PelorinEngine {
// Readable failures.
void PrintTo(const SToolInfo& tool, std::ostream* out) {
    *out << "{" << tool.toolName << ", " << tool.toolInvPath << ", " << tool.toolWindowPath << "}";
}
} // namespace PelorinEngine

namespace {

namespace fs = std::filesystem;
using PelorinEngine::SToolInfo;
using PelorinEngine::ToolsDirectory;
using Tools = std::vector<SToolInfo>;

// Each test works in a fresh working directory, where the pack "data.pak" is looked for.
class ToolsDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The working directory belongs to the whole process, so the old one is kept for TearDown
        // to put back.
        oldCwd_ = fs::current_path();
        fs::current_path(dir_.Path());
    }
    // Runs before dir_ is destroyed, so the process is no longer inside the temporary directory by
    // then.
    void TearDown() override { fs::current_path(oldCwd_); }

    // Relative folders land in the test's current directory, so SetUp must have switched to it
    // first.
    static void Files(const std::string& folder, const std::vector<std::string>& names) {
        fs::create_directories(folder);
        for (const std::string& name : names)
            testsupport::WriteFile(folder + "/" + name, "picture");
    }

    // A failed ASSERT here leaves only this helper; the calling test goes on and then fails on its
    // own expectations.
    static void Pack(const std::vector<std::string>& names, const std::string& path = "data.pak") {
        host::ZipWriter writer(path);
        for (const std::string& name : names)
            ASSERT_TRUE(writer.Add(name, "png", 3, "")) << writer.Error();
        ASSERT_TRUE(writer.Commit()) << writer.Error();
    }

    testsupport::TempDir dir_;
    fs::path oldCwd_;
};

// One folder's contents and the list expected from it; "what" names the case in a failure message.
struct DiskCase {
    const char* what;
    std::vector<std::string> files;
    std::string folder;
    Tools expected;
    // Cases that leave out the last two fields get these suffixes; only the one on suffix
    // precedence sets its own.
    std::string inventorySuffix = "InvIcon";
    std::string windowSuffix = "WndIcon";
};

TEST_F(ToolsDirectoryTest, DiskFolderPairsPicturesByName) {
    // Expected paths keep the spelling of the folder text passed in, with separators turned into
    // backslashes and a trailing one not doubled. In the replacement case "SawInvIcon.jpg" sorts
    // before "SawInvIcon.png", so the png is the later picture although it is listed first. In the
    // precedence case "AxeWndIcon" ends with both "Icon" and "WndIcon"; the inventory suffix
    // "Icon" wins and leaves the name "AxeWnd".
    const std::vector<DiskCase> cases = {
        {"pairs and singles",
         {"RopeWndIcon.png", "AxeWndIcon.png", "AxeInvIcon.png"},
         "Data/Tools",
         {{"Axe", "Data\\Tools\\AxeInvIcon.png", "Data\\Tools\\AxeWndIcon.png"}, {"Rope", "", "Data\\Tools\\RopeWndIcon.png"}}},
        {"names compare with case, suffixes without",
         {"axeInvIcon.png", "AxeWndIcon.png"},
         "Data/Tools",
         {{"axe", "Data\\Tools\\axeInvIcon.png", ""}, {"Axe", "", "Data\\Tools\\AxeWndIcon.png"}}},
        {"suffix alone gives an empty name", {"InvIcon.png"}, "Data/Tools", {{"", "Data\\Tools\\InvIcon.png", ""}}},
        {"any extension, suffix in any case",
         {"HammerINVICON.jpg", "Tongswndicon"},
         "Data/Tools",
         {{"Hammer", "Data\\Tools\\HammerINVICON.jpg", ""}, {"Tongs", "", "Data\\Tools\\Tongswndicon"}}},
        {"the stem ends at the last dot",
         {"Saw.InvIcon", "Key.InvIcon.png", "notes.txt", ".InvIcon"},
         "Data/Tools",
         {{"Key.", "Data\\Tools\\Key.InvIcon.png", ""}}},
        {"a later picture of a name replaces the earlier",
         {"SawInvIcon.png", "SawInvIcon.jpg"},
         "Data/Tools",
         {{"Saw", "Data\\Tools\\SawInvIcon.png", ""}}},
        {"inventory suffix is tried first",
         {"AxeWndIcon.png"},
         "Data/Tools",
         {{"AxeWnd", "Data\\Tools\\AxeWndIcon.png", ""}},
         "Icon",
         "WndIcon"},
        {"folder text with backslashes and a trailing separator",
         {"AxeInvIcon.png"},
         "Data\\Tools\\",
         {{"Axe", "Data\\Tools\\AxeInvIcon.png", ""}}},
        {"folder found on disk whatever its case",
         {"AxeInvIcon.png"},
         "data/TOOLS",
         {{"Axe", "data\\TOOLS\\AxeInvIcon.png", ""}}},
    };
    for (const DiskCase& c : cases) {
        // A directory of its own keeps the pictures of one case out of the next, as nearly all of
        // them use the same "Data/Tools".
        testsupport::TempDir work;
        fs::current_path(work.Path());
        Files("Data/Tools", c.files);
        // A new object for each case: the cache is keyed by folder text, so a shared one would
        // answer the second "Data/Tools" with the first case's list.
        ToolsDirectory tools;
        EXPECT_EQ(tools.Parse(c.folder, c.inventorySuffix, c.windowSuffix), c.expected) << c.what;
        // Step out before "work" is destroyed at the end of the iteration.
        fs::current_path(dir_.Path());
    }
}

TEST_F(ToolsDirectoryTest, DiskFilesAreVisitedSortedByUpperCasedName) {
    // Byte order would put "Zed" before "axe"; the upper-cased order does not.
    Files("Tools", {"ZedInvIcon.png", "boltWndIcon.png", "axeWndIcon.png", "BoltInvIcon.png", "CogInvIcon.png"});
    // The sort keys are AXEWNDICON, BOLTINVICON, BOLTWNDICON, COGINVICON and ZEDINVICON. "Bolt"
    // and "bolt" end up side by side but stay two tools, because names are paired with case.
    const Tools expected = {{"axe", "", "Tools\\axeWndIcon.png"},
                            {"Bolt", "Tools\\BoltInvIcon.png", ""},
                            {"bolt", "", "Tools\\boltWndIcon.png"},
                            {"Cog", "Tools\\CogInvIcon.png", ""},
                            {"Zed", "Tools\\ZedInvIcon.png", ""}};
    EXPECT_EQ(PelorinEngine::ListToolsOnDisk("Tools", "InvIcon", "WndIcon"), expected);
}

TEST_F(ToolsDirectoryTest, DiskListingTakesOnlyRegularFilesOfTheFolderItself) {
    Files("Tools", {"AxeInvIcon.png", "Deep/RopeInvIcon.png"});
    // A directory whose name would pass as an inventory picture, to show that the name alone is
    // not enough.
    fs::create_directories("Tools/NestInvIcon.png");
    // The link's target is relative to the link's own folder, so it points at "Tools/Deep", a
    // directory. Neither the link nor the picture inside "Deep" may be listed.
    fs::create_symlink("Deep", "Tools/LinkWndIcon.png");
    EXPECT_EQ(PelorinEngine::ListToolsOnDisk("Tools", "InvIcon", "WndIcon"),
              (Tools{{"Axe", "Tools\\AxeInvIcon.png", ""}}));
}

// The pack holds a matching picture, yet the existing empty folder decides the result: the pack is
// a fallback for a missing folder, not for an empty list.
TEST_F(ToolsDirectoryTest, DiskFolderWinsOverThePackEvenWhenEmpty) {
    Pack({"Tools/AxeInvIcon.png"});
    fs::create_directories("Tools");
    EXPECT_TRUE(ToolsDirectory().Parse("Tools", "InvIcon", "WndIcon").empty());
}

// No suffix fields here: every pack case runs with "InvIcon" and "WndIcon".
struct PackCase {
    const char* what;
    std::vector<std::string> entries;
    std::string folder;
    Tools expected;
};

TEST_F(ToolsDirectoryTest, PackEntriesBelowTheFolderGiveLowerCaseTools) {
    // The limit applies to the folder text alone: 259 characters are accepted although the
    // resulting picture path has 274, while 260 characters give an empty list.
    const std::string longFolder(259, 'f');
    // Unlike the disk listing, tools keep the order of the pack's entries, so "rope" comes before
    // "axe". Names and paths come out in lower case, which is why "axeInvIcon" and "AXEWndIcon"
    // pair up here but would be two tools on disk.
    const std::vector<PackCase> cases = {
        {"names and paths lower case", {"Data/Tools/AxeINVICON.PNG"}, "Data/Tools", {{"axe", "data\\tools\\axeinvicon.png", ""}}},
        {"pack order, pairs and singles",
         {"Data/Tools/RopeWndIcon.png", "Data/Tools/AxeWndIcon.png", "Data/Tools/AxeInvIcon.png"},
         "Data/Tools",
         {{"rope", "", "data\\tools\\ropewndicon.png"},
          {"axe", "data\\tools\\axeinvicon.png", "data\\tools\\axewndicon.png"}}},
        {"folder and entries compare without case or separator kind",
         {"data\\tools\\KeyWndIcon.png"},
         "DATA\\Tools",
         {{"key", "", "data\\tools\\keywndicon.png"}}},
        {"sub-folders are taken with their part of the name",
         {"Data/Tools/Sub/RopeInvIcon.png"},
         "Data/Tools",
         {{"sub\\rope", "data\\tools\\sub\\ropeinvicon.png", ""}}},
        {"only png pictures count",
         {"Data/Tools/AxeInvIcon.jpg", "Data/Tools/AxeInvIcon", "Data/Tools/AxeInvIcon.png.bak"},
         "Data/Tools",
         {}},
        {"entries outside the folder",
         {"Data/ToolsX/AxeInvIcon.png", "Data/AxeInvIcon.png", "Other/Data/Tools/AxeInvIcon.png", "Data/Tools"},
         "Data/Tools",
         {}},
        {"the suffix alone gives an empty name", {"Data/Tools/invicon.png"}, "Data/Tools", {{"", "data\\tools\\invicon.png", ""}}},
        {"names compare with the pack's case folded", {"T/axeInvIcon.png", "T/AXEWndIcon.png"}, "T",
         {{"axe", "t\\axeinvicon.png", "t\\axewndicon.png"}}},
        {"a folder ending with a separator matches nothing", {"Data/Tools/AxeInvIcon.png"}, "Data/Tools/", {}},
        {"a folder that just fits the path limit", {longFolder + "/AxeInvIcon.png"}, longFolder,
         {{"axe", longFolder + "\\axeinvicon.png", ""}}},
        {"a folder beyond the path limit", {longFolder + "f/AxeInvIcon.png"}, longFolder + "f", {}},
    };
    for (const PackCase& c : cases) {
        // Each case relies on this replacing the previous case's "data.pak". No folder is created
        // on disk, since that would win over the pack.
        Pack(c.entries);
        ToolsDirectory tools;
        EXPECT_EQ(tools.Parse(c.folder, "InvIcon", "WndIcon"), c.expected) << c.what;
    }
}

TEST_F(ToolsDirectoryTest, PackIsOpenedByItsBareNameInTheWorkingDirectory) {
    fs::create_directories("Sub");
    // A pack in a sub-folder must not be found, so the first Parse comes back empty.
    Pack({"Tools/AxeInvIcon.png"}, "Sub/data.pak");
    EXPECT_TRUE(ToolsDirectory().Parse("Tools", "InvIcon", "WndIcon").empty());
    // The file name is matched whatever its case. A temporary ToolsDirectory is used for each
    // call, because the empty list of the first would otherwise be cached under "Tools".
    Pack({"Tools/AxeInvIcon.png"}, "Data.PAK");
    EXPECT_EQ(ToolsDirectory().Parse("Tools", "InvIcon", "WndIcon"), (Tools{{"axe", "tools\\axeinvicon.png", ""}}));
}

// A pack that cannot be read counts like one without matches: the caller sees an empty list and no
// exception.
TEST_F(ToolsDirectoryTest, UnreadablePackGivesAnEmptyList) {
    testsupport::WriteFile("data.pak", "not a zip at all");
    EXPECT_TRUE(ToolsDirectory().Parse("Tools", "InvIcon", "WndIcon").empty());
}

TEST_F(ToolsDirectoryTest, CacheKeepsTheFirstListOfEachFolderText) {
    Files("Data/Tools", {"AxeInvIcon.png"});
    ToolsDirectory tools;
    const Tools first = {{"Axe", "Data\\Tools\\AxeInvIcon.png", ""}};
    ASSERT_EQ(tools.Parse("Data/Tools", "InvIcon", "WndIcon"), first);

    // "RopeSmall.png" fits the suffix "Small", so a fresh read would return Rope; getting Axe
    // again shows that suffixes are not part of the key.
    Files("Data/Tools", {"RopeSmall.png"});
    EXPECT_EQ(tools.Parse("Data/Tools", "Small", "Big"), first);
    // Another spelling of the same folder is another key, so the folder is read again.
    EXPECT_EQ(tools.Parse("data/tools", "Small", "Big"), (Tools{{"Rope", "data\\tools\\RopeSmall.png", ""}}));
}

// An empty list must be stored as a real answer, not taken as a sign that the folder has yet to be
// read.
TEST_F(ToolsDirectoryTest, EmptyResultIsCachedToo) {
    ToolsDirectory tools;
    EXPECT_TRUE(tools.Parse("Tools", "InvIcon", "WndIcon").empty());
    // Both sources now offer a matching picture, so a second lookup in either would return a tool.
    Pack({"Tools/AxeInvIcon.png"});
    Files("Tools", {"AxeInvIcon.png"});
    EXPECT_TRUE(tools.Parse("Tools", "InvIcon", "WndIcon").empty());
}

TEST_F(ToolsDirectoryTest, RunWideFormsShareOneCacheWithDefaultSuffixes) {
    // The run's cache outlives this test: the folder text is unique to it.
    const std::string folder = "RunWideTools";
    // With the default suffixes the Axe pictures pair up and "RopeSmall.png" is passed over. The
    // second call would find Rope if it did not share the first one's cache.
    Files(folder, {"AxeInvIcon.png", "AxeWndIcon.png", "RopeSmall.png"});
    const Tools first = {{"Axe", "RunWideTools\\AxeInvIcon.png", "RunWideTools\\AxeWndIcon.png"}};
    ASSERT_EQ(PelorinEngine::ParseToolsDirectory(folder), first);
    EXPECT_EQ(PelorinEngine::ParseToolsDirectory(folder, "Small", "Big"), first);
}

} // namespace
