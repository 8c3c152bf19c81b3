// The players: the files they are saved in, byte for byte; loading them back with their
// options; what a damaged or tampered file costs (it is set aside, never deleted); names that
// must not become paths; and the option texts.
#include "ProfilesTestSupport.h"

#include "foundation/XMLDocument.h"
#include "profiles/ProfileNames.h"
#include "host/fs/FileIO.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include <filesystem>
#include <string>
#include <vector>

using namespace PelorinEngine;
using namespace profiletest;
namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// The files beside `path` that hold a set-aside copy of it.
std::vector<fs::path> SetAsideCopies(const std::string& path) {
    // A copy's name is the file's own name followed by ".bad-" and more, so the prefix test keeps
    // the file itself out of the result. The folder must exist, since directory_iterator throws
    // otherwise.
    std::vector<fs::path> copies;
    const fs::path file(path);
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().rfind(file.filename().string() + ".bad-", 0) == 0)
            copies.push_back(entry.path());
    return copies;
}

// Every file below the folder, as paths relative to it.
std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no fixed order, so the sort is what lets a test compare the result
    // with a written-out list.
    std::sort(files.begin(), files.end());
    return files;
}

// Swaps the first match and leaves later ones. A `from` that is not there fails the test, so an
// edit that no longer fits the saved format cannot pass unnoticed. ASSERT_NE returns from this
// helper alone, and the calling test runs on.
void Replace(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = ReadFile(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << text;
    WriteFile(path, text.replace(at, from.size(), to));
}

// SaveAlice() writes the files and lets its manager go, a test then changes the files or the fake
// host, and another Start() shows what loading makes of them. What that later manager knows of
// Alice comes from disk.
class PlayerProfilesTest : public ProfilesTest {
protected:
    // Alice, current, with k=v in her game state and music at 0.8; saved.
    void SaveAlice() {
        auto manager = Start();
        ASSERT_TRUE(manager->AddPlayer("Alice"));
        ASSERT_TRUE(manager->SetCurrPlayer("Alice"));
        manager->GetCurrPlayer()->GetGameState().AddState("k", "v");
        manager->GetCurrPlayer()->VolumeMusic = 0.8f;
        ASSERT_TRUE(manager->SavePlayers());
    }
    // Capital letters are escaped in file names: 'A' is byte 0x41, so "Alice" has the stem
    // "%41lice".
    std::string AliceFile() const { return Saves() + "%41lice_profile.xml"; }
};

// Start() clears the recorded calls, so each round compares its own. The two aspects lie on either
// side of the wide-screen choice: 1.6 gives "wide 1", 4:3 gives "wide 0". The defaults set no
// cursor mode.
TEST_F(PlayerProfilesTest, FirstStartHasNoPlayersAndAppliesTheDefaults) {
    for (const float aspect : {1.6f, 1.3333334f}) {
        host_->aspect = aspect;
        auto manager = Start();
        EXPECT_EQ(manager->GetProfilesCount(), 0);
        EXPECT_EQ(manager->GetCurrPlayer(), nullptr);
        EXPECT_EQ(manager->last_players_load_result_, "");
        EXPECT_EQ(host_->calls, (std::vector<std::string>{"volumes 0.5 0.5 0.5", "full screen 1",
                                                          aspect > 1.34f ? "wide 1" : "wide 0"}));
        EXPECT_FALSE(fs::exists(Saves())) << "loading writes nothing";
    }
}

// The profile's CRC covers its Data element, not the whole file: -1895080673 is the value
// ProfileChecksumTest gets for the same game state. The date comes from FakeHost's fixed clock, so
// the bytes are the same on each run.
TEST_F(PlayerProfilesTest, SavedFilesAreExactlyAsTheGameWritesThem) {
    host_->windowed = false;
    host_->wide = true;
    SaveAlice();
    EXPECT_EQ(ReadFile(ListFile()),
              "<ProfilesMain>\r\n    <ProfilesList>\r\n        <CurrentProfile Key=\"Alice\"/>\r\n"
              "        <Profile Key=\"Alice\"/>\r\n    </ProfilesList>\r\n    <CRC>-4913937</CRC>\r\n</ProfilesMain>");
    EXPECT_EQ(ReadFile(AliceFile()),
              "<PlayerProfile>\r\n    <Name>Alice</Name>\r\n    <Version>1.2 \xC3\xA9</Version>\r\n"
              "    <ModifyDate>05.03.2026 07:08:09</ModifyDate>\r\n    <Data>\r\n        <GameStates Key=\"Main\">\r\n"
              "            <GameState Key=\"k\" Value=\"v\"/>\r\n        </GameStates>\r\n    </Data>\r\n"
              "    <Options>\r\n        <VolumeMusic>0.800000012</VolumeMusic>\r\n        <VolumeSfx>0.5</VolumeSfx>\r\n"
              "        <VolumeVoice>0.5</VolumeVoice>\r\n        <FullScreenMode>1</FullScreenMode>\r\n"
              "        <WideScreenMode>1</WideScreenMode>\r\n        <CustomCursorMode>1</CustomCursorMode>\r\n"
              "    </Options>\r\n    <CRC>-1895080673</CRC>\r\n</PlayerProfile>");
    EXPECT_EQ(FilesBelow(userData_), (std::vector<std::string>{"Saves/%41lice_profile.xml", "Saves/Players.xml"}))
        << "no temporary file stays";
}

TEST_F(PlayerProfilesTest, TheNextStartFindsThePlayerAndAppliesTheOptions) {
    host_->windowed = false;
    host_->wide = true;
    SaveAlice();
    // The desktop changes between the two runs. Full screen comes back from the profile although
    // the host is windowed again, and the request is silent because it is made while loading.
    host_->windowed = true;
    host_->aspect = 1.25f;
    auto manager = Start();
    ASSERT_EQ(manager->GetProfilesCount(), 1);
    const auto alice = manager->GetCurrPlayer();
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(alice->GetName(), "Alice");
    EXPECT_EQ(manager->last_players_load_result_, "");
    EXPECT_TRUE(alice->GetGameState().HasState("k"));
    EXPECT_FLOAT_EQ(alice->VolumeMusic, 0.8f);
    // The saved wish for wide screen meets a 5:4 desktop: refused, and the profile says so.
    EXPECT_EQ(host_->calls, (std::vector<std::string>{"volumes 0.8 0.5 0.5", "full screen 1 silent", "wide 0", "cursor 1"}));
    EXPECT_FALSE(alice->WideScreenMode);
    EXPECT_TRUE(alice->FullScreenMode);
}

TEST_F(PlayerProfilesTest, EditsOutsideTheCheckedPartsStillLoad) {
    SaveAlice();
    // The stored CRC covers Data, while the date and the options stand outside it, so these three
    // edits leave it valid. A single letter changed inside Data costs the whole profile, as
    // ATamperedProfileIsSetAsideAndTheOthersLoad shows.
    Replace(AliceFile(), "<VolumeSfx>0.5</VolumeSfx>", "<VolumeSfx>0.25</VolumeSfx>");
    Replace(AliceFile(), "05.03.2026", "06.03.2026");
    Replace(AliceFile(), "<VolumeVoice>0.5</VolumeVoice>", "<VolumeVoice></VolumeVoice>");
    auto manager = Start();
    ASSERT_NE(manager->GetCurrPlayer(), nullptr);
    EXPECT_EQ(manager->GetCurrPlayer()->VolumeSfx, 0.25f);
    EXPECT_EQ(manager->GetCurrPlayer()->VolumeVoice, 0.5f) << "an option without a value keeps its own";
}

// The options lie outside the checked part, so a hand-edited or older file may hold volumes
// that are no finite number: each keeps its default, with a warning naming the file.
TEST_F(PlayerProfilesTest, SavedVolumesThatAreNoFiniteNumberKeepTheirDefaults) {
    SaveAlice();
    // Two kinds of bad text, "nan" and "-inf", beside a valid 0.25, which shows that a bad volume
    // does not cost its neighbour its saved value.
    Replace(AliceFile(), "<VolumeMusic>0.800000012</VolumeMusic>", "<VolumeMusic>nan</VolumeMusic>");
    Replace(AliceFile(), "<VolumeSfx>0.5</VolumeSfx>", "<VolumeSfx>-inf</VolumeSfx>");
    Replace(AliceFile(), "<VolumeVoice>0.5</VolumeVoice>", "<VolumeVoice>0.25</VolumeVoice>");
    auto manager = Start();
    const auto alice = manager->GetCurrPlayer();
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(alice->VolumeMusic, 0.5f);
    EXPECT_EQ(alice->VolumeSfx, 0.5f);
    EXPECT_EQ(alice->VolumeVoice, 0.25f);
    EXPECT_EQ(host_->calls.front(), "volumes 0.5 0.5 0.25");
    std::vector<std::string> warnings;
    for (std::string entry : NewEntries()) {
        // The newline that may end a log entry is cut so that the warnings compare as whole texts.
        if (!entry.empty() && entry.back() == '\n')
            entry.pop_back();
        if (scripttest::StartsWith(entry, "Warning: "))
            warnings.push_back(entry);
    }
    const std::string file = "Warning: The profile \"" + AliceFile() + "\" has ";
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            file + "VolumeMusic \"nan\", which is not a finite number; it stays 0.5",
                            file + "VolumeSfx \"-inf\", which is not a finite number; it stays 0.5"}));
}

TEST_F(PlayerProfilesTest, ATamperedProfileIsSetAsideAndTheOthersLoad) {
    SaveAlice();
    {
        auto manager = Start();
        ASSERT_TRUE(manager->AddPlayer("bob"));
        ASSERT_TRUE(manager->SavePlayers());
    }
    // This value sits inside Data, so changing it breaks the stored CRC. The changed bytes are
    // read now because the next Start() moves the file away.
    Replace(AliceFile(), "Value=\"v\"", "Value=\"w\"");
    const std::string tampered = ReadFile(AliceFile());
    auto manager = Start();
    EXPECT_EQ(manager->last_players_load_result_, "profile corrupted:Alice");
    // Bob is not made current in her place, unlike after DeletePlayer(), which selects the first
    // player left.
    EXPECT_EQ(manager->GetCurrPlayer(), nullptr) << "the current player was the damaged one";
    ASSERT_EQ(manager->GetProfilesCount(), 1);
    EXPECT_EQ(manager->GetPlayers()[0]->GetName(), "bob");
    EXPECT_EQ(host_->calls.front(), "volumes 0.5 0.5 0.5") << "the defaults apply";
    EXPECT_FALSE(fs::exists(AliceFile()));
    const auto copies = SetAsideCopies(AliceFile());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), tampered) << "set aside byte for byte";
    bool logged = false;
    for (const auto& entry : NewEntries())
        logged |= scripttest::Contains(entry, "Warning") && scripttest::Contains(entry, copies[0].string());
    EXPECT_TRUE(logged);
}

TEST_F(PlayerProfilesTest, AMissingProfileFileIsReportedAndLeftAlone) {
    SaveAlice();
    {
        auto manager = Start();
        ASSERT_TRUE(manager->AddPlayer("Bob"));
        ASSERT_TRUE(manager->SavePlayers());
    }
    // A missing file gives the same result text as a damaged one, but there is nothing to keep, so
    // no ".bad-" file may appear. The count is 1 because Bob alone loads.
    fs::remove(AliceFile());
    auto manager = Start();
    EXPECT_EQ(manager->last_players_load_result_, "profile corrupted:Alice");
    EXPECT_EQ(manager->GetCurrPlayer(), nullptr);
    EXPECT_EQ(manager->GetProfilesCount(), 1);
    EXPECT_TRUE(SetAsideCopies(AliceFile()).empty());
}

// Each kind of damage to the players file: the list is set aside as it was, the players'
// own files stay and are found again, and the game starts with the defaults (no one is
// current).
TEST_F(PlayerProfilesTest, ADamagedPlayersFileIsSetAsideAndTheGameStarts) {
    // Forty bytes end inside the indentation before CurrentProfile (16 for the first line, 20 for
    // the second, then 4 spaces), so no closing tag is left. In "tampered key" the first match
    // lies within "<CurrentProfile Key=", so it is that key which changes.
    const struct {
        const char* name;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"truncated", [](const std::string& f) { WriteFile(f, ReadFile(f).substr(0, 40)); }},
        {"empty", [](const std::string& f) { WriteFile(f, ""); }},
        {"not XML", [](const std::string& f) { WriteFile(f, "\x89PNG\r\n\x1A\n binary"); }},
        {"tampered key", [](const std::string& f) { Replace(f, "Profile Key=\"Alice\"", "Profile Key=\"Alicf\""); }},
        {"bad CRC", [](const std::string& f) { Replace(f, "-4913937", "-4913938"); }},
        {"CRC out of range", [](const std::string& f) { Replace(f, "-4913937", "4294967295"); }},
        {"a folder", [](const std::string& f) {
             // The file must go before a folder can take its name. The note inside shows that the
             // folder is set aside with its contents.
             fs::remove(f);
             fs::create_directories(fs::path(f) / "inside");
             WriteFile(fs::path(f) / "inside" / "note.txt", "kept");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from nothing. Otherwise the copy set aside in the round before would
        // be counted again, and the list saved at its end would still hold Alice, so AddPlayer()
        // in SaveAlice() would refuse her.
        fs::remove_all(Saves());
        SaveAlice();
        const std::string profile = ReadFile(AliceFile());
        c.damage(ListFile());
        const bool folder = fs::is_directory(ListFile());
        const std::string damaged = folder ? "" : ReadFile(ListFile());
        auto manager = Start();
        EXPECT_EQ(manager->last_players_load_result_, "profiles list corrupted");
        ASSERT_EQ(manager->GetProfilesCount(), 1);
        EXPECT_EQ(manager->GetPlayers()[0]->GetName(), "Alice");
        EXPECT_TRUE(manager->GetPlayers()[0]->GetGameState().HasState("k"));
        // Alice keeps her own 0.8, but the choice of current player went with the list, so the
        // host gets the default 0.5.
        EXPECT_FLOAT_EQ(manager->GetPlayers()[0]->VolumeMusic, 0.8f);
        EXPECT_EQ(manager->GetCurrPlayer(), nullptr);
        EXPECT_EQ(host_->calls.front(), "volumes 0.5 0.5 0.5");
        EXPECT_FALSE(fs::exists(ListFile()));
        const auto copies = SetAsideCopies(ListFile());
        ASSERT_EQ(copies.size(), 1u);
        if (folder)
            EXPECT_EQ(ReadFile(copies[0] / "inside" / "note.txt"), "kept");
        else
            EXPECT_EQ(ReadFile(copies[0]), damaged);
        EXPECT_EQ(ReadFile(AliceFile()), profile) << "the player's own file is untouched";
        EXPECT_TRUE(manager->SavePlayers()) << "the next save writes a good list again";
    }
}

// Files that are there but cannot be opened now are left alone: the players file is not
// written over, and a player whose file cannot be opened stays listed.
TEST_F(PlayerProfilesTest, FilesThatCannotBeOpenedAreKept) {
    SaveAlice();
    {
        auto manager = Start();
        ASSERT_TRUE(manager->AddPlayer("bob"));
        ASSERT_TRUE(manager->SavePlayers());
    }
    // A pipe in place of a file cannot be read whole, even by a privileged user.
    fs::remove(AliceFile());
    ASSERT_EQ(mkfifo(AliceFile().c_str(), 0600), 0);
    {
        auto manager = Start();
        EXPECT_EQ(manager->last_players_load_result_, "profile corrupted:Alice");
        ASSERT_EQ(manager->GetProfilesCount(), 1);
        // The manager holds bob alone at this point, so a list written just from the loaded
        // players would drop Alice. Her entry has to be carried over from the list that was read.
        ASSERT_TRUE(manager->SavePlayers());
    }
    // The search text begins with '<', so it matches a Profile entry and not the CurrentProfile
    // one.
    EXPECT_NE(ReadFile(ListFile()).find("<Profile Key=\"Alice\"/>"), std::string::npos) << ReadFile(ListFile());
    EXPECT_TRUE(SetAsideCopies(AliceFile()).empty());

    const std::string list = ReadFile(ListFile());
    fs::rename(ListFile(), Saves() + "kept.xml");
    ASSERT_EQ(mkfifo(ListFile().c_str(), 0600), 0);
    // The count is 0 although bob's file is still in the folder: a list that cannot be opened is
    // not treated like a damaged one, whose players are found again from their own files.
    auto manager = Start();
    EXPECT_EQ(manager->GetProfilesCount(), 0);
    EXPECT_FALSE(manager->SavePlayers()) << "the players file is not written over";
    EXPECT_TRUE(fs::is_fifo(ListFile()));
}

// A damaged players file that cannot be set aside is not written over either.
TEST_F(PlayerProfilesTest, ADamagedListThatCannotBeSetAsideIsNotWrittenOver) {
    // A name so long that no longer name for the copy is possible.
    const std::string longName = "Saves/" + std::string(250, 'p') + ".xml";
    // 250 letters and ".xml" make 254 bytes, and names on the usual Linux file systems end at 255,
    // so even ".bad-" does not fit.
    fs::create_directories(Saves());
    // An empty ProfilesList has the checksum -2044941582, so a CRC of 1 marks this list as
    // damaged.
    WriteFile(userData_ + longName, "<ProfilesMain><ProfilesList/><CRC>1</CRC></ProfilesMain>");
    auto manager = std::make_unique<PlayerProfilesManager>();
    manager->SetHost(host_.get());
    manager->SetListPath(longName);
    manager->LoadProfiles();
    EXPECT_EQ(manager->last_players_load_result_, "profiles list corrupted");
    ASSERT_TRUE(manager->AddPlayer("a"));
    EXPECT_FALSE(manager->SavePlayers());
    EXPECT_EQ(ReadFile(userData_ + longName), "<ProfilesMain><ProfilesList/><CRC>1</CRC></ProfilesMain>");
}

TEST_F(PlayerProfilesTest, CrcTextsAreReadAsSignedDecimals) {
    // "+4294967295" has the same 32 bits as -1 and would match the checksum of an absent Data if
    // it wrapped round; being out of the signed range, it is a mismatch instead. -1140738619
    // belongs to an empty Data. Text after the digits is ignored, and a missing CRC passes only
    // where Data is missing too.
    const struct {
        const char* file;
        bool mismatch;
    } cases[] = {
        {"<PlayerProfile><CRC> -1</CRC></PlayerProfile>", false},  // no Data: its checksum is -1
        {"<PlayerProfile><CRC>+4294967295</CRC></PlayerProfile>", true},
        {"<PlayerProfile><CRC>4294967295</CRC></PlayerProfile>", true},
        {"<PlayerProfile><CRC>abc</CRC></PlayerProfile>", true},
        {"<PlayerProfile><CRC></CRC></PlayerProfile>", true},
        {"<PlayerProfile/>", false},
        {"<PlayerProfile><Data/><CRC>-1140738619</CRC></PlayerProfile>", false},
        {"<PlayerProfile><Data/><CRC>-1140738619 trailing</CRC></PlayerProfile>", false},
        {"<PlayerProfile><Data/><Data><x/></Data><CRC>-1140738619</CRC></PlayerProfile>", true},  // the last Data counts
        {"<PlayerProfile><Data/></PlayerProfile>", true},
    };
    for (const auto& c : cases) {
        const std::string path = (data_.Path() / "crc.xml").string();
        WriteFile(path, c.file);
        XMLDocument document("PlayerProfile");
        document.Load(path);
        EXPECT_EQ(IsCrcMismatch(document, "Data"), c.mismatch) << c.file;
    }
    // A false answer here does not mean that a file was read, so a caller has to notice an absent
    // file by other means.
    XMLDocument missing("PlayerProfile");
    missing.Load((data_.Path() / "none.xml").string());
    EXPECT_FALSE(IsCrcMismatch(missing, "Data")) << "a file that could not be opened is no mismatch";
}

TEST_F(PlayerProfilesTest, NamesCompareExactlyExceptInGetPlayer) {
    auto manager = Start();
    EXPECT_TRUE(manager->AddPlayer("Bob"));
    EXPECT_FALSE(manager->AddPlayer("Bob"));
    EXPECT_TRUE(manager->AddPlayer("bob"));
    // "BOB" fits both players when case is ignored, and the one added first wins.
    EXPECT_EQ(manager->GetPlayer("BOB"), manager->GetPlayers()[0]);
    EXPECT_EQ(manager->GetPlayer("nobody"), nullptr);
    EXPECT_FALSE(manager->SetCurrPlayer("BOB")) << "selection is exact";
    EXPECT_EQ(manager->GetCurrPlayer(), nullptr);
    EXPECT_TRUE(manager->SetCurrPlayer("bob"));
    EXPECT_EQ(manager->GetCurrPlayer()->GetName(), "bob");
    EXPECT_FALSE(manager->SetCurrPlayer("nobody"));
    EXPECT_EQ(manager->GetCurrPlayer()->GetName(), "bob") << "an unknown name changes nothing";
    // Unlike an unknown name, the empty one clears the current player. Both return false, so the
    // result alone does not tell whether the choice changed.
    EXPECT_FALSE(manager->SetCurrPlayer(""));
    EXPECT_EQ(manager->GetCurrPlayer(), nullptr);

    ASSERT_TRUE(manager->SavePlayers());
    // The names differ in case alone, but 'B' is escaped to "%42", so the files stay apart even on
    // a file system that ignores case.
    EXPECT_NE(manager->GetPlayers()[0]->GetPath(), manager->GetPlayers()[1]->GetPath());
    EXPECT_EQ(FilesBelow(userData_).size(), 3u) << "Bob and bob keep files of their own";
}

// Hostile names: a clear answer each, and nothing written outside the save folder.
TEST_F(PlayerProfilesTest, NamesNeverBecomePaths) {
    // 64 letters pass and 65 do not. The name with a NUL is built with its length of 8, as a plain
    // literal would end at the NUL and leave the acceptable "nul". "%41lice" and "Alice" cannot
    // share a file: '%' is escaped as well, which gives the stems "%2541lice" and "%41lice".
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"../x", true},         {"a/b", true},
        {"..\\..\\y", true},    {"CON", true},
        {"con", true},          {".hidden", true},
        {"%41lice", true},      {"Alice", true},  // differ only by escaping
        {"", false},            {std::string(10000, 'n'), false},
        {std::string(65, 'n'), false}, {std::string(64, 'n'), true},
        {"tab\there", false},   {std::string("nul\0byte", 8), false},
        {"\xFF\xFE", false},    {"caf\xC3\xA9", true},
    };
    auto manager = Start();
    for (const auto& c : cases)
        EXPECT_EQ(manager->AddPlayer(c.name), c.accepted) << c.name.substr(0, 20);
    // Each profile carries its own name as a state, so a file mixed up with another player's would
    // show after reloading.
    for (const auto& profile : manager->GetPlayers())
        profile->GetGameState().AddState("name", profile->GetName());
    ASSERT_TRUE(manager->SavePlayers());
    for (const std::string& file : FilesBelow(userData_)) {
        EXPECT_EQ(file.rfind("Saves/", 0), 0u) << file;
        // The search starts at 6, the length of "Saves/", so a slash found here would mean a
        // folder below the save folder.
        EXPECT_EQ(file.find('/', 6), std::string::npos) << file;
    }
    // One file for each player plus the list. Two names sharing a file, or a file written outside
    // the user folder, would make the count too small.
    EXPECT_EQ(FilesBelow(userData_).size(), static_cast<size_t>(manager->GetProfilesCount()) + 1);

    auto again = Start();
    ASSERT_EQ(again->GetProfilesCount(), manager->GetProfilesCount());
    for (int i = 0; i < again->GetProfilesCount(); ++i) {
        const auto& profile = again->GetPlayers()[static_cast<size_t>(i)];
        EXPECT_EQ(profile->GetName(), manager->GetPlayers()[static_cast<size_t>(i)]->GetName());
        ASSERT_NE(profile->GetGameState().GetState("name"), nullptr) << profile->GetName();
        EXPECT_EQ(profile->GetGameState().GetState("name")->Get(0), profile->GetName());
    }
    EXPECT_EQ(again->last_players_load_result_, "");
}

// Escaping works byte by byte, so a letter of two UTF-8 bytes gives two escapes. Reading back
// accepts just the form that escaping writes: "%61" would be a plain 'a', "%4a" has a lower-case
// hex digit, "%4" is cut short, and a capital 'A' is written "%41". Two different stems therefore
// cannot stand for the same player.
TEST_F(PlayerProfilesTest, FileNamesEscapeEverythingButPlainLowerCaseText) {
    const struct {
        const char* name;
        const char* stem;
    } cases[] = {{"al ice_1-2", "al ice_1-2"}, {"Al/..", "%41l%2F%2E%2E"}, {"%", "%25"}, {"\xC3\xA9", "%C3%A9"}};
    for (const auto& c : cases) {
        EXPECT_EQ(EscapedFileStem(c.name), c.stem);
        EXPECT_EQ(NameOfFileStem(c.stem), c.name);
    }
    // Only the stem a name makes leads back to it.
    for (const char* other : {"%61", "%4a", "%4", "%G1", "A", "."})
        EXPECT_EQ(NameOfFileStem(other), "") << other;
    // U+0085 is a control character beyond ASCII, coded as C2 85; U+00A0 comes right after that
    // range and is allowed. An empty answer means that the name is accepted.
    EXPECT_EQ(CheckPlayerName("\xC2\x85next line"), "the name holds a control character");
    EXPECT_EQ(CheckPlayerName("\xC2\xA0no-break space"), "");
}

TEST_F(PlayerProfilesTest, AddingAPlayerWhoseFileExistsSetsTheOldFileAside) {
    fs::create_directories(Saves());
    WriteFile(Saves() + "eve_profile.xml", "<PlayerProfile>old progress</PlayerProfile>");
    host_->windowed = false;
    host_->wide = true;
    // Loading without players sets no cursor mode, so the host still has 3 when eve is created.
    // Her options follow the host: mode 3 gives CustomCursorMode false, where the fake's usual
    // mode 1 gives true.
    host_->cursorMode = 3;
    auto manager = Start();
    ASSERT_TRUE(manager->AddPlayer("eve"));
    const auto copies = SetAsideCopies(Saves() + "eve_profile.xml");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), "<PlayerProfile>old progress</PlayerProfile>");
    const auto eve = manager->GetPlayer("eve");
    EXPECT_EQ(eve->GetGameState().GetState("anything"), nullptr) << "the new player starts empty";
    EXPECT_TRUE(eve->FullScreenMode);
    EXPECT_TRUE(eve->WideScreenMode);
    EXPECT_FALSE(eve->CustomCursorMode);
    EXPECT_EQ(manager->GetCurrPlayer(), nullptr) << "added, not selected";
}

TEST_F(PlayerProfilesTest, DeletingTheCurrentPlayerSelectsTheFirstOneLeft) {
    auto manager = Start();
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(manager->AddPlayer(name));
    // Saved first, so that b has a file on disk for DeletePlayer() to remove.
    ASSERT_TRUE(manager->SavePlayers());
    ASSERT_TRUE(manager->SetCurrPlayer("b"));
    const auto b = manager->GetCurrPlayer();
    EXPECT_FALSE(manager->DeletePlayer("B"));
    // Cleared so that the calls are those of the new selection: index 0 is the volumes, index 1
    // the full-screen request, here without " silent".
    host_->calls.clear();
    EXPECT_TRUE(manager->DeletePlayer("b"));
    EXPECT_FALSE(fs::exists(b->GetPath()));
    EXPECT_EQ(b->GetName(), "b") << "a deleted player stays valid for whoever holds it";
    EXPECT_EQ(manager->GetCurrPlayer()->GetName(), "a");
    EXPECT_EQ(host_->calls.at(1), "full screen 1") << "selected with warnings allowed";
    EXPECT_TRUE(manager->DeletePlayer("c"));
    EXPECT_EQ(manager->GetCurrPlayer()->GetName(), "a") << "not the current one: the choice stays";
    EXPECT_TRUE(manager->DeletePlayer("a"));
    EXPECT_EQ(manager->GetCurrPlayer(), nullptr);
    EXPECT_EQ(manager->GetProfilesCount(), 0);
}

TEST_F(PlayerProfilesTest, ASaveThatCannotBeWrittenSaysSo) {
    auto manager = Start();
    ASSERT_TRUE(manager->AddPlayer("a"));
    // Saves() ends in a slash, which is cut off to name the folder itself. This works because
    // neither loading nor adding a player has created the folder yet.
    WriteFile(Saves().substr(0, Saves().size() - 1), "a file where the folder should be");
    EXPECT_FALSE(manager->SavePlayers());
    int warnings = 0;
    for (const auto& entry : NewEntries())
        warnings += scripttest::Contains(entry, "Warning") && scripttest::Contains(entry, "could not be saved");
    EXPECT_EQ(warnings, 2) << "the profile and the list";
}

// Writes below the folder fail with `error` while it lives, as on a full disk.
class WriteError {
public:
    // The error is set through a free function and not kept in the object, so two of these must
    // not overlap in time: the first to end passes 0 and ends the failure for the other too.
    WriteError(int error, const std::string& folder) { host::InjectWriteError(error, folder); }
    ~WriteError() { host::InjectWriteError(0); }
    WriteError(const WriteError&) = delete;
    WriteError& operator=(const WriteError&) = delete;
};

// The game saves at every level, screen and exit: a failure is told with its reason, once
// while the same file keeps failing alike, and again once it failed anew after a good save.
TEST_F(PlayerProfilesTest, AFailedSaveSaysWhyOnceWhileItKeepsFailing) {
    auto manager = Start();
    ASSERT_TRUE(manager->AddPlayer("a"));
    ASSERT_TRUE(manager->SetCurrPlayer("a"));
    // The save warnings since the last call.
    std::size_t told = 0;
    // NewEntries() is expected to return the earlier entries again, so `told` counts the warnings
    // already handed out and that many are dropped from the front. After the first two, a call
    // that finds two in all returns none.
    const auto saveWarnings = [&] {
        std::vector<std::string> warnings;
        for (const auto& entry : NewEntries())
            if (scripttest::Contains(entry, "Warning") && scripttest::Contains(entry, "could not be saved"))
                warnings.push_back(entry);
        warnings.erase(warnings.begin(), warnings.begin() + static_cast<std::ptrdiff_t>(told));
        told += warnings.size();
        return warnings;
    };
    const std::string profile = manager->ProfilePath("a");
    {
        const WriteError full(ENOSPC, Saves());
        EXPECT_FALSE(manager->SavePlayers());
        const std::vector<std::string> warnings = saveWarnings();
        ASSERT_EQ(warnings.size(), 2u) << "the profile and the list";
        EXPECT_TRUE(scripttest::Contains(warnings[0], "\"" + profile + "\": No space left on device")) << warnings[0];
        EXPECT_TRUE(scripttest::Contains(warnings[1], "\"" + ListFile() + "\": No space left on device")) << warnings[1];
        // Progress made while saving fails must reach the disk with the next good save, which is
        // checked below by looking for "k" in the file.
        manager->GetCurrPlayer()->GetGameState().AddState("k", "v");
        for (int save = 0; save < 4; ++save)
            EXPECT_FALSE(manager->SavePlayers());
        EXPECT_TRUE(saveWarnings().empty()) << "the same failure is told once";
    }
    EXPECT_FALSE(fs::exists(profile)) << "nothing half-written";
    ASSERT_TRUE(manager->SavePlayers()) << "every save is still tried";
    EXPECT_TRUE(scripttest::Contains(ReadFile(profile), "k")) << "the progress made meanwhile is saved";
    EXPECT_TRUE(saveWarnings().empty());

    const WriteError failing(EIO, Saves());
    EXPECT_FALSE(manager->SavePlayers());
    const std::vector<std::string> warnings = saveWarnings();
    ASSERT_EQ(warnings.size(), 2u) << "failing again after a good save is told again";
    EXPECT_TRUE(scripttest::Contains(warnings[0], ": Input/output error")) << warnings[0];
    EXPECT_TRUE(scripttest::Contains(ReadFile(profile), "k")) << "the last good file stays whole";
}

TEST(ProfileOptionTextTest, NumbersAndFlagsReadAndWriteInTheCLocale) {
    // Nine significant digits are enough to tell a float from its neighbours, so 0.8f is written
    // as 0.800000012 and reads back as the same value.
    EXPECT_EQ(OptionText(0.5f), "0.5");
    EXPECT_EQ(OptionText(0.8f), "0.800000012");
    EXPECT_EQ(OptionText(1.5f), "1.5");
    EXPECT_EQ(OptionText(-0.2f), "-0.200000003");
    EXPECT_EQ(OptionText(true), "1");
    EXPECT_EQ(OptionText(false), "0");

    // A 'd' at the very end marks degrees: "90d" becomes 90 * 0.017453292, about 1.5708 radians.
    // In "1d5" the 'd' is not last, so it is dropped with what follows and the result is 1. Text
    // after a number is ignored, but a number must come first, and "1e99" overflows a float and
    // gives no value.
    const struct {
        const char* text;
        std::optional<float> value;
    } floats[] = {
        {"90d", 90.0f * 0.017453292f}, {"1d5", 1.0f}, {" 0.25", 0.25f}, {"1e-1x", 0.1f},
        {"-2", -2.0f},                 {"", std::nullopt}, {"d", std::nullopt}, {"abc", std::nullopt},
        {"nan", std::nullopt},          {"1e99", std::nullopt},
    };
    for (const auto& c : floats)
        EXPECT_EQ(StringToFloat(c.text), c.value) << c.text;
    EXPECT_NEAR(*StringToFloat("90d"), 1.5707963f, 1e-6f);

    // The words must be in lower case, and a number other than 0 or 1 is refused instead of being
    // taken as true. A leading space is skipped.
    const struct {
        const char* text;
        std::optional<bool> value;
    } bools[] = {
        {"true", true}, {"false", false}, {"1", true}, {"0", false}, {" 1", true},
        {"2", std::nullopt}, {"", std::nullopt}, {"yes", std::nullopt}, {"TRUE", std::nullopt},
    };
    for (const auto& c : bools)
        EXPECT_EQ(StringToBool(c.text), c.value) << c.text;
}

} // namespace
