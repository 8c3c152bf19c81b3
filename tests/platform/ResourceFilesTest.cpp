// Resource files: paths beside the executable, disk before packs, pack precedence, name
// resolution, failure reporting, folder listings and the pack builder.
#include "PgeTestSupport.h"
#include "TinyPng.h"

#include "support/Text.h"
#include "host/zip/ZipReader.h"
#include "host/zip/ZipWriter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <map>
#include <utility>

namespace {

using pgetest::LogCapture;
using pgetest::RunPackBuilder;
using pgetest::ReadFile;
using pgetest::TempDir;
using pgetest::WriteFile;
using testsupport::Count;
namespace fs = std::filesystem;

// The ASSERT macros return from this helper alone, so after a failed write the calling test goes
// on without a finished pack. Entries come out of the map in byte order of their names, and the
// corrupted-byte case below counts on that to know which entry is first in the file.
void MakePack(const std::string& path, const std::map<std::string, std::string>& entries,
              const std::string& password) {
    host::ZipWriter writer(path);
    for (const auto& [name, data] : entries)
        ASSERT_TRUE(writer.Add(name, data.data(), data.size(), password)) << writer.Error();
    ASSERT_TRUE(writer.Commit()) << writer.Error();
}

class ResourceTest : public pgetest::PgeFixture {
protected:
    // The resource folder is pointed at this test's own temporary folder, so relative names and
    // packs resolve there and not beside the test binary. app_ ends in a slash because tests
    // append names to it directly.
    void SetUp() override {
        PgeFixture::SetUp();
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        app_ = dir_.Path().string() + "/";
    }
    // Packs go first, while the platform object is still there to remove them, and the check
    // covers a null pge_. The folder is then set again so that the temporary path does not stay in
    // force after the test.
    void TearDown() override {
        if (pge_)
            pge_->Resource_RemoveAllPacks();
        ResourceFiles::SetAppFolderForTests("");
        PgeFixture::TearDown();
    }

    void Put(const std::string& name, const std::string& text) {
        WriteFile(app_ + name, text);
    }

    // The loaded text, or "<null>"; checks the size and the 0 after the data.
    std::string Load(const char* name) {
        // A value no test file has as its size: a failed load that left it untouched would be
        // caught by the check for 0.
        uint32_t size = 12345;
        void* buffer = pge_->Resource_Load(name, &size);
        if (!buffer) {
            EXPECT_EQ(size, 0u) << name;
            return "<null>";
        }
        // Built from the reported size and not up to the first 0, so binary data with zero bytes
        // inside is compared whole.
        std::string text(static_cast<const char*>(buffer), size);
        // Reads one byte past the reported size. That is within the buffer because the loader adds
        // a 0 after the data, also for an empty resource.
        EXPECT_EQ(static_cast<const char*>(buffer)[size], '\0') << name;
        pge_->Resource_Free(buffer);
        return text;
    }

    // Declared before log_, whose initializer takes it. Members are built in this order and
    // destroyed in reverse, so the folder outlives the log capture.
    TempDir dir_;
    LogCapture log_{dir_};
    std::string app_;
};

TEST_F(ResourceTest, MakePathPutsRelativeNamesBesideTheExecutable) {
    // Backslashes become slashes, a leading slash or a drive letter marks a name as absolute and
    // keeps it out of the folder, and a null name gives the folder itself with its closing slash.
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"a/b.txt", app_ + "a/b.txt"},
        {"a\\b.txt", app_ + "a/b.txt"},
        {"/abs/x", "/abs/x"},
        {"\\abs\\x", "/abs/x"},
        {"C:\\x", "C:/x"},
        {nullptr, app_},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pge_->Resource_MakePath(c.name), c.expected) << (c.name ? c.name : "null");
}

TEST_F(ResourceTest, DiskWinsThenTheNewestPackThenOlderOnes) {
    Put("Data/both.txt", "disk");
    // Each name sits in a different set of places: both.txt on disk and in the old pack, packs.txt
    // in both packs, oldonly.txt in the old pack alone. The text loaded therefore tells which
    // place answered.
    MakePack(app_ + "old.pak",
             {{"Data/both.txt", "old"}, {"Data/packs.txt", "old"}, {"Data/oldonly.txt", "old only"}}, "old pw");
    MakePack(app_ + "new.pak", {{"Data/packs.txt", "new"}}, "new pw");
    // The order of attaching is what makes a pack newer; the file names and times play no part in
    // what is expected below.
    ASSERT_TRUE(pge_->Resource_AttachPack("old.pak", "old pw"));
    ASSERT_TRUE(pge_->Resource_AttachPack("new.pak", "new pw"));

    EXPECT_EQ(Load("Data\\both.txt"), "disk");
    EXPECT_EQ(Load("Data\\packs.txt"), "new");
    EXPECT_EQ(Load("Data\\oldonly.txt"), "old only");
    EXPECT_EQ(Load("Data\\nowhere.txt"), "<null>");

    // The size pointer is optional: with null the data is still returned and still has to be
    // freed.
    void* buffer = pge_->Resource_Load("Data/packs.txt", nullptr);
    EXPECT_NE(buffer, nullptr);
    pge_->Resource_Free(buffer);

    // Removal finds the pack whatever the case of its name. With new.pak gone, packs.txt falls to
    // the old pack, and once no pack is left it is found nowhere, while the file on disk is
    // unaffected.
    pge_->Resource_RemovePack("NEW.PAK");
    EXPECT_EQ(Load("Data\\packs.txt"), "old");
    pge_->Resource_RemoveAllPacks();
    EXPECT_EQ(Load("Data\\packs.txt"), "<null>");
    EXPECT_EQ(Load("Data\\both.txt"), "disk");
}

TEST_F(ResourceTest, NamesResolveIgnoringCaseAndSeparators) {
    Put("data/textures/general/particles.png", "on disk");
    // These two names differ in case alone, so the test needs a file system that keeps them apart;
    // otherwise the second write would replace the first.
    Put("dup/Name.txt", "Name");
    Put("dup/NAME.txt", "NAME");
    MakePack(app_ + "data.pak", {{"Data/Sounds/Click.wav", "packed"}}, "pw");
    ASSERT_TRUE(pge_->Resource_AttachPack("Data.PAK", "pw"));

    // An exact match is preferred, so dup/Name.txt gives its own text. For dup/name.txt both files
    // match apart from case, and NAME.txt wins because its second letter 'A' (0x41) sorts before
    // 'a' (0x61). Data\Sounds is just the leading part of a packed name, not an entry, so it loads
    // nothing.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Data\\Textures\\General\\Particles.PNG", "on disk"},
        {"DATA/textures/GENERAL/particles.png", "on disk"},
        {"data\\sounds\\click.WAV", "packed"},
        {"DATA/SOUNDS/CLICK.WAV", "packed"},
        {"Data\\Sounds", "<null>"},
        {"dup/Name.txt", "Name"},
        // Neither spelling matches exactly: the byte-wise first one, every time.
        {"dup/name.txt", "NAME"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Load(c.name), c.expected) << c.name;
}

TEST_F(ResourceTest, EmptyFilesLoadAndNullNamesFail) {
    Put("Data/empty.txt", "");
    // A directory with a file's name. The disk is searched first, so a lookup that took it for a
    // file would fail here and never reach the entry in the pack.
    fs::create_directories(app_ + "Data/folder.txt");
    MakePack(app_ + "data.pak", {{"Data/packed-empty.txt", ""}, {"Data/folder.txt", "from the pack"}}, "pw");
    ASSERT_TRUE(pge_->Resource_AttachPack("data.pak", "pw"));

    // An empty resource must give a real buffer with size 0. Load turns a null buffer into
    // "<null>", so the two outcomes can't be confused.
    EXPECT_EQ(Load("Data/empty.txt"), "");
    EXPECT_EQ(Load("Data/packed-empty.txt"), "");
    // A folder of that name is not a file on disk.
    EXPECT_EQ(Load("Data/folder.txt"), "from the pack");
    // Starts at 7 to show that the early exit for a null name also writes the size.
    uint32_t size = 7;
    EXPECT_EQ(pge_->Resource_Load(nullptr, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(ResourceTest, APackIsAttachedOnceWhateverTheCase) {
    MakePack(app_ + "one.pak", {{"a.txt", "a"}}, "");
    WriteFile(app_ + "not-a-pack.pak", "plain text, no zip directory");

    // A pack is known by its resolved path compared without case, so the other spelling and the
    // absolute path below are both refused as the pack already attached.
    EXPECT_TRUE(pge_->Resource_AttachPack("one.pak"));
    EXPECT_FALSE(pge_->Resource_AttachPack("ONE.PAK"));
    EXPECT_FALSE(pge_->Resource_AttachPack((app_ + "One.pak").c_str()));
    EXPECT_FALSE(pge_->Resource_AttachPack("missing.pak", "pw"));
    EXPECT_FALSE(pge_->Resource_AttachPack("not-a-pack.pak", "pw"));
    EXPECT_FALSE(pge_->Resource_AttachPack(nullptr, "pw"));

    // Removing it under a third spelling must clear the record completely, or the next attach
    // would still be refused as a duplicate.
    pge_->Resource_RemovePack("One.Pak");
    EXPECT_TRUE(pge_->Resource_AttachPack("ONE.PAK"));
    EXPECT_EQ(Load("A.TXT"), "a");
}

// The first failure of an entry also says, once, which pack and entry fail and how; the
// loader's own line comes every time.
TEST_F(ResourceTest, UnreadableEntriesFailNamingPackAndEntryOnceAndNoPassword) {
    // The two passwords share no whole text, so the searches of the log at the end of each round
    // can tell whether either one was written.
    const std::string right = "right-Secret-71";
    const std::string wrong = "wrong-Secret-93";
    // This readable copy of the same entry is the bait: a loader that tried the next pack after a
    // failure would return its text instead of null.
    MakePack(app_ + "older.pak", {{"Data/a.txt", "readable in the older pack"}}, "");
    ASSERT_TRUE(pge_->Resource_AttachPack("older.pak"));

    const std::string pack = "Error: Pack " + app_ + "newer.pak: entry Data/a.txt ";
    const std::string notDeciphered =
        pack + "is not deciphered with the password the pack was attached with; its other entries fail alike";
    const std::string loadA = "Info: Can't load resource: Data\\a.txt";
    const std::string loadB = "Info: Can't load resource: Data\\b.txt";
    const struct {
        const char* name;
        const char* attachPassword;
        bool corrupt;
    } cases[] = {
        {"wrong password", wrong.c_str(), false},
        {"no password", nullptr, false},
        {"corrupted byte", right.c_str(), true},
    };
    // The pack is written anew in each round, because the corrupting case changes its bytes and
    // every round needs a first failure of its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakePack(app_ + "newer.pak", {{"Data/a.txt", std::string(500, 'q')}, {"Data/b.txt", std::string(90, 'r')}},
                 right);
        if (c.corrupt) {
            std::string bytes = ReadFile(app_ + "newer.pak");
            // A zip local header has 30 bytes, the name Data/a.txt has 10 and the encryption
            // header 12, so index 30 + 10 + 12 + 2 = 54 is the third byte of the first entry's
            // data. The encryption header stays intact, so the password still checks out and the
            // damage shows up in the data check.
            bytes[30 + 10 + 12 + 2] ^= 0x10;
            WriteFile(app_ + "newer.pak", bytes);
        }
        // Attaching succeeds even with a wrong password or none, because the password is not tried
        // until an entry is read.
        ASSERT_TRUE(pge_->Resource_AttachPack("newer.pak", c.attachPassword));

        // The newest pack that has the name decides: no fall-back to the older one.
        std::vector<std::string> entries = log_.NewEntries([&] { EXPECT_EQ(Load("Data\\a.txt"), "<null>"); });
        // The error message is the loader's own line without the level prefix, and it replaces the
        // more detailed pack line logged just before it.
        EXPECT_STREQ(pge_->System_GetErrorMessage(), "Can't load resource: Data\\a.txt");
        // Fatal, because the lines below index both entries.
        ASSERT_EQ(entries.size(), 2u) << testing::PrintToString(entries);
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. The detail in the brackets is left open.
        if (c.corrupt)
            EXPECT_EQ(entries[0].rfind(pack + "fails its check (", 0), 0u) << entries[0];
        else
            EXPECT_EQ(entries[0], notDeciphered);
        EXPECT_EQ(entries[1], loadA);

        // Again, and (for a password) another entry of the pack: the loader's lines only.
        entries = log_.NewEntries([&] {
            EXPECT_EQ(Load("Data\\a.txt"), "<null>");
            // With the right password b.txt is undamaged and would load, so it is asked for in the
            // password cases alone. There it shows that the password report is made once for the
            // pack, not once for each entry.
            if (!c.corrupt)
                EXPECT_EQ(Load("Data\\b.txt"), "<null>");
        });
        const std::vector<std::string> again = c.corrupt ? std::vector<std::string>{loadA}
                                                         : std::vector<std::string>{loadA, loadB};
        EXPECT_EQ(entries, again);
        const std::string log = log_.Text();
        EXPECT_EQ(log.find(right), std::string::npos) << log;
        EXPECT_EQ(log.find(wrong), std::string::npos) << log;
        // The name must be free again before the next round, since a pack that is already attached
        // would be refused.
        pge_->Resource_RemovePack("newer.pak");
    }
    // The older pack was usable all along; it answers as soon as the newer one no longer holds the
    // name.
    EXPECT_EQ(Load("Data\\a.txt"), "readable in the older pack");
}

// A pack that cannot be attached is named with the reason: missing (a Warning, the game may
// run from loose files), or damaged (an Error).
TEST_F(ResourceTest, APackThatCannotBeAttachedIsNamedWithTheReason) {
    MakePack(app_ + "whole.pak", {{"Data/a.txt", std::string(2000, 'a')}}, "pw");
    const std::string whole = ReadFile(app_ + "whole.pak");
    // Cutting 30 bytes takes off the whole 22-byte end record and the last 8 bytes of the central
    // directory, so no end record can be found.
    WriteFile(app_ + "truncated.pak", whole.substr(0, whole.size() - 30));
    WriteFile(app_ + "text.pak", "plain text, no zip directory");
    // With no archive comment the end record is the last 22 bytes. Its directory offset is a
    // little-endian 32-bit value at byte 16, so + 3 reaches the highest byte, and 0x7f there makes
    // the offset at least 2130706432, far beyond this small file.
    std::string badDirectory = whole;
    // The end record's directory offset points past the end record.
    badDirectory[badDirectory.size() - 22 + 16 + 3] = '\x7f';
    WriteFile(app_ + "baddir.pak", badDirectory);
    fs::create_directories(app_ + "folder.pak");

    const std::string noEnd = " can't be attached: it is truncated or not a zip file (no end of central directory)";
    const struct {
        const char* pack;
        std::string line;
    } cases[] = {
        {"missing.pak", "Info: Pack " + app_ + "missing.pak can't be attached: it is missing"},
        {"truncated.pak", "Error: Pack " + app_ + "truncated.pak" + noEnd},
        {"text.pak", "Error: Pack " + app_ + "text.pak" + noEnd},
        {"baddir.pak", "Error: Pack " + app_ + "baddir.pak can't be attached: its central directory is damaged"},
        {"folder.pak", "Error: Pack " + app_ + "folder.pak can't be attached: it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pack);
        // Comparing the complete list of new entries also proves that nothing else is logged for
        // the refusal.
        const auto entries = log_.NewEntries([&] { EXPECT_FALSE(pge_->Resource_AttachPack(c.pack, "pw")); });
        EXPECT_EQ(entries, std::vector<std::string>{c.line});
    }
    // Attached already: refused without a word.
    ASSERT_TRUE(pge_->Resource_AttachPack("whole.pak", "pw"));
    EXPECT_EQ(log_.NewEntries([&] { EXPECT_FALSE(pge_->Resource_AttachPack("WHOLE.PAK", "pw")); }),
              std::vector<std::string>{});
}

TEST_F(ResourceTest, InfoZipPackReadsBackIdentically) {
    // Made once with Info-ZIP 3.0: a folder holding Data/readme.txt (the lines below),
    // Data/Textures/Tiny.png (kTinyPng) and Data/stored.txt, then
    //   zip -P 'fixture-Pass 42' -r infozip.pak Data
    //   zip -0 -P 'fixture-Pass 42' infozip.pak Data/stored.txt
    // Its encrypted entries carry data descriptors (check byte from the time field).
    const std::string pack = std::string(PELORIN_TEST_FIXTURES) + "/infozip.pak";
    // The text is rebuilt here and must match the fixture byte for byte, so changing the wording,
    // the count of 40 or the line ends means making the pack again.
    std::string readme;
    for (int i = 0; i < 40; ++i)
        readme += "Line " + std::to_string(i) + " of the Info-ZIP fixture.\n";
    const auto& png = pgetest::kTinyPng;

    ASSERT_TRUE(pge_->Resource_AttachPack(pack.c_str(), "fixture-Pass 42"));
    EXPECT_EQ(Load("Data\\readme.txt"), readme);
    // The picture has zero bytes in it, so the expected string takes its length from the array.
    EXPECT_EQ(Load("data\\textures\\tiny.png"), std::string(reinterpret_cast<const char*>(png), sizeof png));
    EXPECT_EQ(Load("Data\\stored.txt"), "stored, not deflated\n");

    pge_->Resource_RemovePack(pack.c_str());
    // This password differs from the right one in the case of one letter. Unlike names, passwords
    // are compared exactly: the pack still attaches, but neither the deflated nor the stored entry
    // can be read.
    ASSERT_TRUE(pge_->Resource_AttachPack(pack.c_str(), "fixture-pass 42"));
    EXPECT_EQ(Load("Data\\readme.txt"), "<null>");
    EXPECT_EQ(Load("Data\\stored.txt"), "<null>");
}

class ResourceEnum : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // Created out of order and in mixed case, so that a sorted result must come from the
        // enumeration. Ignoring case, b.TXT comes before Zeta.txt; plain byte order would put it
        // after.
        for (const char* file : {"b.TXT", "A.txt", "c.dat", "noext", "Zeta.txt"})
            Put(std::string("dir/") + file, "x");
        fs::create_directories(app_ + "dir/Sub");
        // A folder with a file-like name: it matches *.txt but must turn up in the folder listing
        // alone.
        fs::create_directories(app_ + "dir/alpha.txt");
    }

    // A call with a wildcard starts a search and null calls continue it until null comes back.
    // Each name is copied at once, so nothing depends on how long the returned pointer stays
    // valid. The extra call afterwards checks that a finished search stays finished.
    std::vector<std::string> All(const char* (PGE::*next)(const char*), const char* wildcard) {
        std::vector<std::string> names;
        for (const char* name = (pge_->*next)(wildcard); name; name = (pge_->*next)(nullptr))
            names.push_back(name);
        EXPECT_EQ((pge_->*next)(nullptr), nullptr);
        return names;
    }
};

TEST_F(ResourceEnum, FilesAndFoldersMatchWindowsWildcardsInOrder) {
    using Names = std::vector<std::string>;
    const auto files = &PGE::Resource_EnumFiles;
    const auto folders = &PGE::Resource_EnumFolders;
    // As on Windows, *.* also matches names without a dot, such as noext and Sub. The ? stands for
    // one character, so ?.TXT takes A.txt and b.TXT but not Zeta.txt. A path that ends in its
    // separator has an empty pattern and matches nothing.
    const struct {
        const char* (PGE::*next)(const char*);
        const char* wildcard;
        Names expected;
    } cases[] = {
        {files, "dir\\*.txt", {"A.txt", "b.TXT", "Zeta.txt"}},
        {files, "DIR/*.*", {"A.txt", "b.TXT", "c.dat", "noext", "Zeta.txt"}},
        {files, "Dir\\?.TXT", {"A.txt", "b.TXT"}},
        {files, "dir\\*e*", {"noext", "Zeta.txt"}},
        {files, "dir\\NOEXT", {"noext"}},
        {files, "dir\\", {}},
        {files, "missing\\*", {}},
        {folders, "dir\\*", {"alpha.txt", "Sub"}},
        {folders, "dir\\*.txt", {"alpha.txt"}},
        {folders, "DIR\\*.*", {"alpha.txt", "Sub"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(All(c.next, c.wildcard), c.expected) << c.wildcard;
}

TEST_F(ResourceEnum, FilesAndFoldersShareOneSearch) {
    // One position moves through the merged list A.txt, alpha.txt, b.TXT, c.dat, noext, Sub,
    // Zeta.txt, and each call skips entries of the other kind. Asking for a folder after b.TXT
    // passes over c.dat and noext to reach Sub, so the next file is Zeta.txt and those two are
    // never returned.
    EXPECT_STREQ(pge_->Resource_EnumFiles("dir\\*"), "A.txt");
    EXPECT_STREQ(pge_->Resource_EnumFolders(nullptr), "alpha.txt");
    EXPECT_STREQ(pge_->Resource_EnumFiles(nullptr), "b.TXT");
    EXPECT_STREQ(pge_->Resource_EnumFolders(nullptr), "Sub");
    EXPECT_STREQ(pge_->Resource_EnumFiles(nullptr), "Zeta.txt");
    EXPECT_EQ(pge_->Resource_EnumFolders(nullptr), nullptr);
}

// Runs the built pack builder; its exit code and everything it printed.

TEST_F(ResourceTest, PackBuilderPacksAFolderTheEngineReads) {
    const std::string password = "Builder-Pass:77";
    // The builder gets the password from this settings file, while the engine is given it directly
    // further down. The loads succeed only if the builder read the value unchanged.
    WriteFile(dir_ / "archives.cfg", "[ARCHIVES]\nDataPackPassword=" + password + "\n");
    const fs::path source = dir_.Path() / "src" / "Data";
    // The bytes run through all values, zeros included, and the i / 256 term shifts the pattern by
    // one every 256 bytes: byte 0 is 0 and byte 256 is 1. Lost, repeated or moved blocks would
    // therefore show.
    std::string binary(3000, '\0');
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 7 + i / 256);
    const std::map<std::string, std::string> files = {
        {"Textures/General/Particles.png", binary},
        {"empty.txt", ""},
        {"Strings.xml", std::string(2000, 's')},
    };
    for (const auto& [name, data] : files) {
        WriteFile(source / name, data);
    }

    const auto [code, output] =
        RunPackBuilder(dir_, {source.string(), dir_ / "data.pak", dir_ / "archives.cfg"});
    ASSERT_EQ(code, 0) << output;
    // Packed names start with the source folder's own name, Data. They are taken in byte order,
    // where capitals come before small letters: S (0x53), T (0x54), then e (0x65).
    EXPECT_NE(output.find("Packing 1/3: Data/Strings.xml\n"
                          "Packing 2/3: Data/Textures/General/Particles.png\n"
                          "Packing 3/3: Data/empty.txt\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find(password), std::string::npos) << output;

    auto zip = host::ZipReader::Open(dir_ / "data.pak");
    ASSERT_TRUE(zip);
    ASSERT_EQ(zip->Entries().size(), 3u);
    // Covers the empty file too: an entry without data is still marked as encrypted.
    for (const host::ZipEntry& entry : zip->Entries())
        EXPECT_TRUE(entry.Encrypted()) << entry.name;

    ASSERT_TRUE(pge_->Resource_AttachPack("data.pak", password.c_str()));
    EXPECT_EQ(Load("Data\\Textures\\General\\Particles.png"), binary);
    EXPECT_EQ(Load("data\\strings.XML"), std::string(2000, 's'));
    EXPECT_EQ(Load("Data\\empty.txt"), "");
}

TEST_F(ResourceTest, PackBuilderRefusesWithAClearMessage) {
    const std::string password = "Never-Printed-55";
    const fs::path source = dir_.Path() / "Data";
    WriteFile(source / "a.txt", "a");
    WriteFile(dir_ / "good.cfg", "[ARCHIVES]\nDataPackPassword=" + password + "\n");
    // The password stands under another key here, so the run can't succeed by taking whatever
    // value it finds, and the value must not be echoed in the complaint.
    WriteFile(dir_ / "nokey.cfg", "[ARCHIVES]\nOther=" + password + "\n");
    // Stands for a pack from an earlier run. A refused run must leave it as it was, so the output
    // can't be opened for writing before the inputs are known to be good.
    WriteFile(dir_ / "out.pak", "previous pack");

    // A settings file that does not exist is reported like one without the key. The last case
    // leaves out the third argument and gets the usage text.
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"no key", {source.string(), dir_ / "out.pak", dir_ / "nokey.cfg"}, "DataPackPassword is missing"},
        {"no settings", {source.string(), dir_ / "out.pak", dir_ / "none.cfg"}, "DataPackPassword is missing"},
        {"no source", {dir_ / "none", dir_ / "out.pak", dir_ / "good.cfg"}, "not a folder"},
        {"no output folder", {source.string(), dir_ / "none/out.pak", dir_ / "good.cfg"}, "can't create"},
        {"arguments", {source.string(), dir_ / "out.pak"}, "usage: pelorin-pack"},
    };
    for (const auto& c : cases) {
        const auto [code, output] = RunPackBuilder(dir_, c.args);
        EXPECT_NE(code, 0) << c.name;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.name << ": " << output;
        EXPECT_EQ(output.find(password), std::string::npos) << c.name << ": " << output;
        EXPECT_EQ(ReadFile(dir_ / "out.pak"), "previous pack") << c.name;
    }
}

} // namespace
