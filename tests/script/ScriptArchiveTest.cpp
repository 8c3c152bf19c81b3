/*
 * Checks how encrypted scripts travel from a Scripts.pak to the Lua state, and what is said when
 * they can't. A typical test writes an archive into its own working directory, runs Lua code
 * against it, then reads back globals, new log entries and the stored reason for a failed load.
 * Some archives are built from hand-enciphered bytes or patched headers, so that one chosen thing
 * is wrong with them. The loader chunk has to run before dofile can reach the archive;
 * LoadScriptFromArch works without it. The last tests run the builder tool as a program and hold
 * it to the same naming and settings rules as the loader.
 */
#include "ScriptTestSupport.h"

#include "host/ini/IniFile.h"
#include "host/zip/ZipWriter.h"
#include "script/ScriptArchive.h"
#include "script/archive/ScriptArchiveLimits.h"
#include "script/archive/ScriptArchiveSecrets.h"
#include "script/archive/ScriptCipher.h"
#include "script/archive/ScriptEntryName.h"
#include "support/Files.h"
#include "support/RunProgram.h"
#include "support/ScriptArchiveWriter.h"
#include "support/Text.h"
#include "script/ScriptErrorRepeats.h"

#include <cryptopp/aes.h>
#include <cryptopp/modes.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include <regex>

namespace {

using namespace scripttest;
using testsupport::Count;
using testsupport::ScriptEntry;
using testsupport::WriteScriptArchive;

// Each test works in a fresh working directory, where the loader looks for "Scripts.pak".
class ScriptArchiveTest : public ScriptTest {
protected:
    // The base fixture is set up first, then the old directory is kept and the process moves into
    // the temporary one. From here on a bare "Scripts.pak", "src" or "out.pak" in a test means a
    // file in there.
    void SetUp() override {
        ScriptTest::SetUp();
        oldCwd_ = fs::current_path();
        fs::current_path(Work());
    }

    // Undoes SetUp in reverse. Some tests point the settings at a file in the temporary folder,
    // and that path must not carry over into the next test. The directory is left here, while
    // work_ still exists, because members are destroyed only after TearDown.
    void TearDown() override {
        PelorinEngine::SetScriptArchiveSettings("");
        fs::current_path(oldCwd_);
        ScriptTest::TearDown();
    }

    const fs::path& Work() const { return work_.Path(); }

    // Runs the code; the text of the first error it reported, or "" when none.
    std::string RunForError(const std::string& code) {
        // Counting the entries beforehand leaves out errors that earlier code in the same test
        // reported. Where a test provokes like failures in a row, it flushes the error repeats
        // first, so that this run's error is written whole.
        const std::size_t before = NewEntries().size();
        Scripts().DoString(code);
        const std::vector<std::string> entries = NewEntries();
        for (std::size_t i = before; i < entries.size(); ++i)
            if (StartsWith(entries[i], "Error: "))
                return entries[i];
        return {};
    }

    // Runs the code; every error it reported, one per line, or "" when none.
    std::string RunForErrors(const std::string& code) {
        // Unlike RunForError this keeps all the errors of the run. A failed dofile can report
        // twice, once for the archive and once for the Lua error it raises, and a caller may be
        // after the second.
        const std::size_t before = NewEntries().size();
        Scripts().DoString(code);
        const std::vector<std::string> entries = NewEntries();
        std::string errors;
        for (std::size_t i = before; i < entries.size(); ++i)
            if (StartsWith(entries[i], "Error: "))
                errors += entries[i] + "\n";
        return errors;
    }

    std::string LogText() const { return ReadLog(); }

private:
    testsupport::TempDir work_;
    fs::path oldCwd_;
};

// The values of the test programs' archive settings, which must never reach the log.
std::vector<std::string> SecretValues() {
    std::vector<std::string> values;
    // A key the settings lack yields its own name as the value. The log of the damaged archives
    // does name ScriptPassPhrase, ScriptSalt and ScriptIV, so for those a lost setting makes the
    // check fail instead of passing unnoticed.
    for (const char* key : {"ScriptPackPassword", "ScriptPassPhrase", "ScriptSalt", "ScriptIV", "DataPackPassword"})
        values.push_back(
            host::IniFile::Read(PelorinEngine::GetScriptArchiveSettings(), "ARCHIVES", key).value_or(key));
    return values;
}

TEST_F(ScriptArchiveTest, LoaderRunsTheFirstScriptAndLoadsEntriesWhateverTheirCase) {
    WriteScriptArchive("Scripts.pak", {
        {"Data/Scripts/InitGame.asc", "INIT_RAN = true"},
        {"DATA/SCRIPTS/FOO.ASC", "FOO_LOADED = (FOO_LOADED or 0) + 42"},
    });
    // Running the chunk is enough to load InitGame.asc; the test asks for it nowhere else.
    Scripts().DoString(PelorinEngine::kScriptLoaderChunk);
    EXPECT_TRUE(luabind::object_cast<bool>(Global("INIT_RAN")));

    // The path differs from the stored DATA/SCRIPTS/FOO.ASC in both letter case and extension.
    Scripts().DoString("dofile('Data/Scripts/Foo.lua')");
    EXPECT_EQ(luabind::object_cast<int>(Global("FOO_LOADED")), 42);
    // The script adds 42 to what is there, so 84 shows that a second request runs the entry again
    // instead of skipping it as already loaded. This path also has backslashes where the stored
    // name has slashes.
    Scripts().DoString("R = LoadScriptFromArch('data\\\\scripts\\\\foo.asc')");
    EXPECT_TRUE(luabind::object_cast<bool>(Global("R")));
    EXPECT_EQ(luabind::object_cast<int>(Global("FOO_LOADED")), 84);
    for (const std::string& entry : NewEntries())
        EXPECT_FALSE(StartsWith(entry, "Error: ")) << entry;
}

// What dofile(path) looks up, or the error it raises, and whether the archive builder can
// name an entry for the path.
struct NameCase {
    const char* path;
    const char* entry; // requested entry, or null when an error is raised
    const char* error; // the end of the error text
    bool builderNames;
};

// One character more than a script may ask for once ".lua" became ".asc".
const std::string kLongPath = "Data/" + std::string(255, 'x') + ".lua";
// Both strings must be defined before kNameCases and live as long as it, since the table holds
// their c_str() pointers. The path has 5 + 255 + 4 = 264 characters and keeps that length when
// ".lua" becomes ".asc", one over the limit of 263.
const std::string kLongPathError = "error loading Scripts.pak/" + kLongPath;

// The expected entries show that "lua" with whichever character stands before it turns into
// ".asc", not just the extension. In "Evaluate.lua" both "alua" and ".lua" change, which gives
// "Ev.ascte.asc"; in "Scripts/luax.lua" the slash goes too. The builder has to follow this oddity,
// or the loader would ask for entries that are not there. The path with an accented letter is
// looked up cut off before that letter, so the builder must refuse it.
const NameCase kNameCases[] = {
    {"Data/Scripts/InitGame.lua", "Data/Scripts/InitGame.asc", nullptr, true},
    {"Data\\Scripts\\Foo.lua", "Data\\Scripts\\Foo.asc", nullptr, true},
    {"Data/Scripts/Evaluate.lua", "Data/Scripts/Ev.ascte.asc", nullptr, true},
    {"Data/Scripts/luax.lua", "Data/Scripts.ascx.asc", nullptr, true},
    {"a.txt", "a.txt", nullptr, true},
    {"Data/Scripts/Niveau_\xC3\xA9.lua", "Data/Scripts/Niveau_", nullptr, false},
    {"My Scripts/x.lua", nullptr, "error loading Scripts.pak/My Scripts/x.lua", false},
    {"Data/Scripts/Missing.lua", nullptr, "error loading Scripts.pak/Data/Scripts/Missing.lua", true},
    {kLongPath.c_str(), nullptr, kLongPathError.c_str(), false},
    {"", nullptr, "load file invalid format, Scripts.pak/", false},
    {" foo/x.lua", nullptr, "load file unknown dir typefoo", false},
    // A leading blank reaches the stock dofile, which finds no such file.
    {" Data/x.lua", nullptr, "cannot open Scripts.pak/ Data/x.lua", false},
};

// The parameter comes in through WithParamInterface because the fixture is already a gtest Test;
// TestWithParam would add a second Test base.
class LoaderNameTest : public ScriptArchiveTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(LoaderNameTest, PathBecomesTheEntryTheArchiveBuilderNames) {
    const NameCase& c = GetParam();
    // Every entry a case can ask for, stored folded the other way, telling which it is.
    std::vector<ScriptEntry> entries = {{"Data/Scripts/InitGame.asc", ""}};
    // All the cases share one archive, so a path that resolves to another case's entry is caught
    // by the name in LOADED. For example "Data\Scripts\Foo.asc" is stored as
    // "data/scripts/foo.asc", and its script sets LOADED to the spelling with backslashes.
    for (const NameCase& other : kNameCases) {
        // InitGame.asc is already in the list, as an empty script for the loader chunk to run.
        // Adding it again would give two entries that differ only in letter case.
        if (!other.entry || std::string(other.entry) == "Data/Scripts/InitGame.asc")
            continue;
        std::string stored = other.entry;
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values.
        for (char& ch : stored)
            ch = ch == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        entries.push_back({stored, "LOADED = " + PelorinEngine::LuaQuoted(other.entry)});
    }
    // The archive must be in place before the chunk runs, because the chunk loads InitGame.asc
    // from it.
    WriteScriptArchive("Scripts.pak", entries);
    Scripts().DoString(PelorinEngine::kScriptLoaderChunk);

    Scripts().DoString("LOADED = nil");
    const std::string error = RunForErrors("dofile(" + PelorinEngine::LuaQuoted(c.path) + ")");
    if (c.entry) {
        EXPECT_EQ(error, "");
        // The empty InitGame script sets nothing, so for it the absence of errors is all there is
        // to check.
        if (std::string(c.entry) != "Data/Scripts/InitGame.asc") {
            EXPECT_EQ(luabind::object_cast<std::string>(Global("LOADED")), c.entry);
        }
    } else {
        EXPECT_TRUE(IsNil("LOADED"));
        EXPECT_TRUE(Contains(error, c.error)) << error;
    }

    std::string named;
    EXPECT_EQ(PelorinEngine::ScriptEntryName(c.path, named), c.builderNames);
    // Both conditions are needed. "Missing.lua" has a name the builder accepts, yet its entry is
    // null because the archive doesn't hold it.
    if (c.builderNames && c.entry) {
        EXPECT_EQ(named, c.entry);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, LoaderNameTest, ::testing::ValuesIn(kNameCases),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the paths themselves won't do. Adding a case in the
                             // middle of the table renumbers those after it.
                             return "Case" + std::to_string(info.index);
                         });

// An AES block of the archive's own key, enciphered without any padding.
std::string RawBlock(const std::string& plain) {
    // The length of the text must be a multiple of 16, since CBC works on whole blocks and nothing
    // is padded here. That lets a caller choose the padding bytes: 15 letters and a 1 end in valid
    // padding of one byte, while 16 zeros end in a padding length that can't be.
    const auto secrets = testsupport::TestArchiveSecrets();
    CryptoPP::SecByteBlock key(16);
    // The key is derived here apart from the game's own cipher code: 16 bytes from PBKDF2 with
    // HMAC-SHA256 over the pass phrase, salt and count of the test settings. If the game's
    // derivation changes, this must change with it, or the blocks become undecipherable for the
    // wrong reason. The time of 0.0 leaves the iteration count in charge.
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256>().DeriveKey(
        key, key.size(), 0, reinterpret_cast<const CryptoPP::byte*>(secrets->PassPhrase().data()),
        secrets->PassPhrase().size(), secrets->Salt(), secrets->Salt().size(), secrets->Iterations(), 0.0);
    CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption aes(key, key.size(), secrets->Iv());
    std::string out(plain.size(), '\0');
    aes.ProcessData(reinterpret_cast<CryptoPP::byte*>(out.data()), reinterpret_cast<const CryptoPP::byte*>(plain.data()),
                    plain.size());
    return out;
}

// The bytes go in as given, stored and not compressed, under the password passed, which may be a
// wrong one on purpose. The ASSERT macros need a void function and leave only this helper, so the
// calling test runs on after a failure here.
void WriteRawEntry(const std::string& name, const std::string& data, const std::string& password) {
    host::ZipWriter writer("Scripts.pak");
    ASSERT_TRUE(writer.Add(name, data.data(), data.size(), password, host::ZipMethod::Stored)) << writer.Error();
    ASSERT_TRUE(writer.Commit());
}

// Sets the declared uncompressed size of the archive's only entry, in both headers.
void ClaimSize(uint32_t size) {
    std::string bytes = testsupport::ReadFile("Scripts.pak");
    // Zip numbers are little-endian: 0xFFFFFFF0 is written as F0 FF FF FF.
    auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // The uncompressed size lies 22 bytes into the local file header and 24 bytes into the central
    // directory header. Taking the first signature found relies on the archive holding a single
    // entry. Both copies are changed so that the headers still agree with each other.
    put(bytes.find("PK\x03\x04") + 22);
    put(bytes.find("PK\x01\x02") + 24);
    testsupport::WriteFile("Scripts.pak", bytes);
}

// Each failure says in one line which it is (missing, damaged, or not deciphered with the
// settings), naming the archive and the entry and never a secret; the same words are kept
// for whoever asks why the entry did not load.
TEST_F(ScriptArchiveTest, DamagedArchivesFailCleanlyNamingWhatIsWrongAndNeverLogASecret) {
    const std::string password = testsupport::TestArchiveSecrets()->ZipPassword();
    // 13 + 300 + 4 characters make the 317 that the expected message counts.
    const std::string longName = "Data/Scripts/" + std::string(300, 'x') + ".asc";
    const std::string archive = (fs::current_path() / "Scripts.pak").string();
    const std::string settings = PelorinEngine::GetScriptArchiveSettings();
    const std::string entry = archive + ": entry Data/Scripts/Bad.asc";
    const std::string notDeciphered = entry +
                                      " is not deciphered with the ScriptPassPhrase, ScriptSalt, ScriptIV and "
                                      "ScriptIterations of " + settings;
    const struct {
        const char* name;
        // Puts the broken archive in place. The loop has removed the previous one by then, so the
        // missing archive case has nothing to do.
        std::function<void()> make;
        std::string request;
        bool scriptError;   // a script error instead of a false result
        std::string says;   // the start of what the error line says after "Script archive "
    } cases[] = {
        {"missing archive", [] {}, "Data/Scripts/Bad.asc", false, archive + " is missing"},
        {"missing entry", [] { WriteScriptArchive("Scripts.pak", {{"Data/Scripts/Other.asc", "X = 1"}}); },
         "Data/Scripts/Bad.asc", false, archive + " has no entry Data/Scripts/Bad.asc"},
        // One wrong password in 256 passes the check byte and fails the CRC instead.
        {"wrong zip password",
         [] { WriteRawEntry("Data/Scripts/Bad.asc", RawBlock(std::string(15, 'x') + '\x01'), "not-the-password"); },
         "Data/Scripts/Bad.asc", false, entry},
        {"not whole blocks", [&] { WriteRawEntry("Data/Scripts/Bad.asc", std::string(20, 'c'), password); },
         "Data/Scripts/Bad.asc", true, notDeciphered},
        {"block ending in zero", [&] { WriteRawEntry("Data/Scripts/Bad.asc", RawBlock(std::string(16, '\0')), password); },
         "Data/Scripts/Bad.asc", true, notDeciphered},
        {"4 GiB declared",
         [&] {
             // The block is a valid one under the right password, which leaves the claimed size as
             // the only fault. 0xFFFFFFF0 is the 4294967280 of the message.
             WriteRawEntry("Data/Scripts/Bad.asc", RawBlock(std::string(15, 'x') + '\x01'), password);
             ClaimSize(0xFFFFFFF0u);
         },
         "Data/Scripts/Bad.asc", false, entry + " is damaged: it claims 4294967280 bytes, more than a script may have"},
        {"truncated archive",
         [] {
             WriteScriptArchive("Scripts.pak", {{"Data/Scripts/Bad.asc", "X = 1"}});
             // A zip file ends with its end of central directory record, so cutting off the second
             // half is sure to remove it.
             fs::resize_file("Scripts.pak", fs::file_size("Scripts.pak") / 2);
         },
         "Data/Scripts/Bad.asc", false,
         archive + " can't be opened: it is truncated or not a zip file (no end of central directory)"},
        {"over-long name", [&] { WriteScriptArchive("Scripts.pak", {{longName, "X = 1"}}); }, longName, false,
         archive + " has no entry of a name that long (317 characters, at most 263): Data/Scripts/xxx"},
        {"larger than a script may be",
         [] {
             // The text is 12 characters over the limit, 10 before the filler and 2 after it. It
             // is valid Lua, so X would be set if the script were run after all. The expected
             // message stops before the number of bytes.
             const std::string text = "X = 1 --[[" + std::string(PelorinEngine::kMaxScriptEntrySize, 'a') + "]]";
             WriteScriptArchive("Scripts.pak", {{"Data/Scripts/Bad.asc", text}});
         },
         "Data/Scripts/Bad.asc", false, entry + " is damaged: it claims "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases that fail alike are each written whole.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        fs::remove("Scripts.pak");
        c.make();
        // Clearing both globals keeps one case's result from passing for the next one's.
        Scripts().DoString("X = nil; R = nil");
        const std::string error = RunForError("R = LoadScriptFromArch(" + PelorinEngine::LuaQuoted(c.request) + ")");
        EXPECT_TRUE(IsNil("X"));
        const std::optional<std::string> failure = PelorinEngine::ScriptLoadFailure(c.request);
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(StartsWith(*failure, c.says)) << *failure;
        // A script error ends the statement before R is assigned, so R stays nil; a plain failure
        // returns false. The reason kept for the entry must start with the same words in both
        // cases.
        if (c.scriptError) {
            EXPECT_TRUE(StartsWith(error, "Error: Lua error: ")) << error;
            EXPECT_TRUE(Contains(error, "Script archive " + c.says)) << error;
            EXPECT_TRUE(IsNil("R"));
        } else {
            EXPECT_EQ(error, "Error: Script archive " + *failure);
            EXPECT_FALSE(luabind::object_cast<bool>(Global("R")));
        }
    }
    // The wrong password is told from damage.
    fs::remove("Scripts.pak");
    WriteRawEntry("Data/Scripts/Bad.asc", RawBlock(std::string(15, 'x') + '\x01'), "not-the-password");
    // Nothing is flushed before this load, so its log line may be held back as a repeat. The check
    // therefore reads the reason kept for the entry, not the log.
    RunForError("LoadScriptFromArch('Data/Scripts/Bad.asc')");
    EXPECT_TRUE(Contains(PelorinEngine::ScriptLoadFailure("Data/Scripts/Bad.asc").value_or(""),
                         "ScriptPackPassword of " + settings));

    // Reading the log only now covers what all the cases above have written.
    const std::string log = LogText();
    for (const std::string& secret : SecretValues())
        EXPECT_FALSE(Contains(log, secret)) << "the log holds a secret value";
}

// A missing archive fails every script alike: said once, and again once it was back and went.
TEST_F(ScriptArchiveTest, AMissingArchiveIsSaidOnceForTheScriptsThatFailAlike) {
    const std::string missing = "Error: Script archive " + (fs::current_path() / "Scripts.pak").string() + " is missing";
    // The chunk asks for InitGame.asc and meets the missing archive as well, so the single line
    // counted below stands for three failed scripts.
    Scripts().DoString(PelorinEngine::kScriptLoaderChunk);
    Scripts().DoString("pcall(dofile, 'Data/Scripts/A.lua') pcall(dofile, 'Data/Scripts/B.lua')");
    EXPECT_EQ(Count(LogText(), missing), 1u) << LogText();
    // The kept reason is the log line without its "Error: Script archive " prefix.
    EXPECT_EQ(PelorinEngine::ScriptLoadFailure("Data/Scripts/B.asc"), missing.substr(strlen("Error: Script archive ")));

    WriteScriptArchive("Scripts.pak", {{"Data/Scripts/A.asc", "A_RAN = true"}});
    Scripts().DoString("dofile('Data/Scripts/A.lua')");
    EXPECT_TRUE(luabind::object_cast<bool>(Global("A_RAN")));
    // No value means that the last load of the entry worked. An entry nobody requested gets a text
    // instead, so the two can't be confused.
    EXPECT_EQ(PelorinEngine::ScriptLoadFailure("Data/Scripts/A.asc"), std::nullopt);
    EXPECT_EQ(PelorinEngine::ScriptLoadFailure("Data/Scripts/Never.asc"), "it was never asked for");
    fs::remove("Scripts.pak");
    Scripts().DoString("pcall(dofile, 'Data/Scripts/A.lua')");
    // The count runs over the whole log: the first report and the one after the successful load in
    // between.
    EXPECT_EQ(Count(LogText(), missing), 2u) << LogText();
}

// Messages of a script loaded through dofile name the file dofile was given; a script loaded
// by its entry name is named by the entry.
TEST_F(ScriptArchiveTest, ScriptMessagesNameTheFileDofileWasGiven) {
    // Each script fails on its third line in a different way: a syntax error, a call of error()
    // and an index into nil. Both compile and run time messages thus have to carry the right name,
    // and the leading comments and blank lines must still count.
    WriteScriptArchive("Scripts.pak", {
        {"Data/Scripts/General/Menu.asc", "-- The main menu\nlocal x = 1\nif x = 1 then end\n"},
        {"Data/Scripts/General/Ev.ascte.asc", "-- scores\n\nerror('no scores')\n"},
        {"data/scripts/general/lower.asc", "\nlocal t = nil\nlocal y = t.field\n"},
    });
    Scripts().DoString(PelorinEngine::kScriptLoaderChunk);
    const struct {
        const char* code;
        const char* says; // the start of the raw message
    } cases[] = {
        {"dofile('Data/Scripts/General/Menu.lua')", "Data/Scripts/General/Menu.lua:3: "},
        // The entry asked for has ".asc" in the middle of its name, the message does not.
        {"dofile('Data/Scripts/General/Evaluate.lua')", "Data/Scripts/General/Evaluate.lua:3: no scores"},
        {"dofile('DATA\\\\Scripts\\\\General\\\\Lower.lua')", "DATA\\Scripts\\General\\Lower.lua:3: "},
        {"LoadScriptFromArch('Data/Scripts/General/Menu.asc')", "Data/Scripts/General/Menu.asc:3: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        PelorinEngine::GetScriptErrorRepeats().Flush();
        const std::string error = RunForError(c.code);
        EXPECT_TRUE(StartsWith(error, std::string("Error: Lua error: ") + c.says)) << error;
        // Only the first line is searched, since more text may follow the message. Lua writes
        // "[string" when a chunk loaded from memory was given no file name of its own.
        EXPECT_FALSE(Contains(error.substr(0, error.find('\n')), "[string")) << error;
    }
}

// The key is derived once for the settings in use, not for every script: a derivation is
// slow by design. Other settings get their own key.
TEST_F(ScriptArchiveTest, TheKeyIsDerivedOncePerSettings) {
    WriteScriptArchive("Scripts.pak", {
        {"Data/Scripts/A.asc", "N = (N or 0) + 1"},
        {"Data/Scripts/B.asc", "N = (N or 0) + 1"},
    });
    Scripts().DoString(PelorinEngine::kScriptLoaderChunk);
    Scripts().DoString("N = 0 dofile('Data/Scripts/A.lua')");
    // KeysDerived is a running count that other tests may have raised, so it is taken after a
    // first load and later compared with that value.
    const std::uint64_t first = PelorinEngine::ScriptCipher::KeysDerived();
    Scripts().DoString("for i = 1, 5 do dofile('Data/Scripts/A.lua') dofile('Data/Scripts/B.lua') end");
    // One run of A, then five rounds of A and B, make 1 + 10 = 11. It proves that the scripts did
    // run while the key count stood still.
    EXPECT_EQ(luabind::object_cast<int>(Global("N")), 11);
    EXPECT_EQ(PelorinEngine::ScriptCipher::KeysDerived(), first);

    // The same values in another file: the same key. Another count: a new one (which then
    // does not decipher this archive).
    std::string text = testsupport::ReadFile(PelorinEngine::GetScriptArchiveSettings());
    const std::string copy = (Work() / "copy.cfg").string();
    testsupport::WriteFile(copy, text);
    PelorinEngine::SetScriptArchiveSettings(copy);
    Scripts().DoString("dofile('Data/Scripts/A.lua')");
    EXPECT_EQ(luabind::object_cast<int>(Global("N")), 12);
    EXPECT_EQ(PelorinEngine::ScriptCipher::KeysDerived(), first);
    const std::size_t at = text.find("ScriptIterations=");
    ASSERT_NE(at, std::string::npos);
    // The digit goes in front of the present count, so 1000 would become 11000. The new count must
    // stay within 1000000, or the settings would be refused and no key derived. The path stays the
    // same, so the new key also shows that a changed settings file is noticed.
    text.insert(at + std::string("ScriptIterations=").size(), "1");
    testsupport::WriteFile(copy, text);
    RunForError("dofile('Data/Scripts/A.lua')");
    EXPECT_EQ(luabind::object_cast<int>(Global("N")), 12);
    EXPECT_EQ(PelorinEngine::ScriptCipher::KeysDerived(), first + 1);
}

TEST_F(ScriptArchiveTest, BrokenSettingsAreNamedButNeverShown) {
    const std::string good =
        "[ARCHIVES]\nScriptPackPassword=zip-pass\nScriptPassPhrase=phrase-value\n"
        "ScriptSalt=00112233445566778899AABBCCDDEEFF\nScriptIV=FFEEDDCCBBAA99887766554433221100\n"
        "ScriptIterations=1000\n";
    // Each case makes a single change, so the error can have one cause only. The salt loses its
    // last two digits and has 30 left, while the IV keeps its 32 good digits and is refused for
    // the two letters after them. The text in from must occur in the good settings, or replace
    // throws.
    const struct {
        std::string from, to; // one change to the good settings
        const char* error;    // the end of the error text
    } cases[] = {
        {"ScriptPackPassword=zip-pass\n", "", "ScriptPackPassword is missing"},
        {"ScriptPassPhrase=phrase-value\n", "ScriptPassPhrase=\n", "ScriptPassPhrase is missing"},
        {"ScriptSalt=00112233445566778899AABBCCDDEEFF", "ScriptSalt=00112233445566778899AABBCCDDEE",
         "ScriptSalt is not at least 32 hexadecimal digits"},
        {"ScriptIV=FFEEDDCCBBAA99887766554433221100", "ScriptIV=FFEEDDCCBBAA99887766554433221100XY",
         "ScriptIV is not at least 32 hexadecimal digits"},
        {"ScriptIterations=1000", "ScriptIterations=0", "ScriptIterations is not a count from 1 to 1000000"},
        {"ScriptIterations=1000", "ScriptIterations=12x", "ScriptIterations is not a count from 1 to 1000000"},
        // More would hold up every start by seconds.
        {"ScriptIterations=1000", "ScriptIterations=1000001", "ScriptIterations is not a count from 1 to 1000000"},
        {"ScriptIterations=1000", "ScriptIterations=10000000", "ScriptIterations is not a count from 1 to 1000000"},
    };
    const std::string path = (Work() / "archives.cfg").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::string text = good;
        text.replace(text.find(c.from), c.from.size(), c.to);
        testsupport::WriteFile(path, text);
        std::string error;
        EXPECT_EQ(PelorinEngine::ScriptArchiveSecrets::Read(path, error), nullptr);
        EXPECT_EQ(error, path + ": " + c.error);
    }
    {
        std::string text = good;
        // The highest count allowed must pass, as the table above tries only the one just past it.
        // The 21 and the 24 further down are the lengths of the texts being replaced.
        text.replace(text.find("ScriptIterations=1000"), 21, "ScriptIterations=1000000");
        testsupport::WriteFile(path, text);
        std::string error;
        EXPECT_NE(PelorinEngine::ScriptArchiveSecrets::Read(path, error), nullptr) << error;
        // The archive builder reads the settings alike and refuses what the game would.
        text.replace(text.find("ScriptIterations=1000000"), 24, "ScriptIterations=1000001");
        testsupport::WriteFile(path, text);
        // A source file with a name the builder accepts leaves the settings as the only reason to
        // refuse.
        testsupport::WriteFile(Work() / "src" / "Data" / "x.lua", "X = 1\n");
        const auto run = testsupport::RunProgram({PELORIN_SCRIPTPACK_TOOL, "src", "out.pak", path},
                                                 (Work() / "tool.txt").string());
        EXPECT_EQ(run.first, 1);
        EXPECT_TRUE(Contains(run.second, path + ": ScriptIterations is not a count from 1 to 1000000")) << run.second;
        EXPECT_FALSE(fs::exists("out.pak"));
    }

    // The loader and the packer refuse with the same message in the log.
    WriteScriptArchive("Scripts.pak", {{"Data/Scripts/Foo.asc", "X = 1"}});
    // The archive exists and is whole, so the settings file that isn't there is what stops both
    // calls. One line from the loader and one from PackString make the two counted below.
    PelorinEngine::SetScriptArchiveSettings((Work() / "none.cfg").string());
    Scripts().DoString("R = LoadScriptFromArch('Data/Scripts/Foo.asc')");
    EXPECT_FALSE(luabind::object_cast<bool>(Global("R")));
    EXPECT_NE(RunForError("PackString('x', true)"), "");
    const std::string log = LogText();
    EXPECT_EQ(Count(log, "Error: Script archive settings: " + (Work() / "none.cfg").string() + ": can't be read"),
              2u)
        << log;
    // The salt and IV are searched for by their first digits, so a shortened value in the log is
    // found too.
    for (const char* value : {"zip-pass", "phrase-value", "00112233445566778899", "FFEEDDCCBBAA9988"})
        EXPECT_FALSE(Contains(log, value)) << value;
}

TEST_F(ScriptArchiveTest, PackStringRoundTripsAndRefusesTamperedText) {
    for (const char* text : {"hello", "", "Grüße, 世界", "a\nb"}) {
        SCOPED_TRACE(text);
        // PackString packs when its second argument is true and unpacks when it is false. The
        // pattern asks for at least one digit, so even the empty text must give a packed form.
        Scripts().DoString("P = PackString(" + PelorinEngine::LuaQuoted(text) + ", true)");
        const std::string packed = luabind::object_cast<std::string>(Global("P"));
        EXPECT_TRUE(std::regex_match(packed, std::regex("[0-9A-F]+"))) << packed;
        Scripts().DoString("U = PackString(P, false)");
        EXPECT_EQ(luabind::object_cast<std::string>(Global("U")), text);
    }

    Scripts().DoString("P = PackString('hello', true)");
    std::string tampered = luabind::object_cast<std::string>(Global("P"));
    const std::size_t middle = tampered.size() / 2;
    // One hexadecimal digit is swapped for another, so length and alphabet stay valid and only a
    // check of the content can refuse it. "ZZ" fails on the alphabet and "ABC" on its odd length.
    tampered[middle] = tampered[middle] == '0' ? '1' : '0';
    for (const std::string& packed : {tampered, std::string("ZZ"), std::string("ABC")}) {
        SCOPED_TRACE(packed);
        // Each refusal whole, although they fail alike.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        Scripts().DoString("U = nil");
        EXPECT_NE(RunForError("U = PackString(" + PelorinEngine::LuaQuoted(packed) + ", false)"), "");
        EXPECT_TRUE(IsNil("U"));
    }
}

// An archive from the builder tool and one made with stock tools (openssl and Info-ZIP)
// from the same scripts load alike.
TEST_F(ScriptArchiveTest, BuilderAndStockToolArchivesLoadTheSameScripts) {
    const std::string scripts = std::string(PELORIN_TEST_FIXTURES) + "/scripts";
    const std::string settings = PelorinEngine::GetScriptArchiveSettings();
    const std::string output = (Work() / "tool.txt").string();
    const auto stock = testsupport::RunProgram(
        {std::string(PELORIN_TEST_FIXTURES) + "/make_openssl_pak.sh", settings, scripts, "stock.pak"}, output);
    ASSERT_EQ(stock.first, 0) << stock.second;
    const auto built = testsupport::RunProgram({PELORIN_SCRIPTPACK_TOOL, scripts, "built.pak", settings}, output);
    ASSERT_EQ(built.first, 0) << built.second;
    EXPECT_TRUE(Contains(built.second, "Packing 2/2: Data/Scripts/InitGame.lua as Data/Scripts/InitGame.asc"))
        << built.second;

    std::vector<std::string> results;
    // There is no Scripts.pak yet, so the chunk's own load of InitGame can't succeed. It runs here
    // for its dofile, and the loop loads InitGame itself from each archive.
    Scripts().DoString(PelorinEngine::kScriptLoaderChunk);
    for (const char* pak : {"stock.pak", "built.pak"}) {
        SCOPED_TRACE(pak);
        fs::copy_file(pak, "Scripts.pak", fs::copy_options::overwrite_existing);
        // Without this the second archive could pass on values left by the first.
        Scripts().DoString("INIT_RAN, VALUES, LONG = nil, nil, nil");
        Scripts().DoString("dofile('Data/Scripts/InitGame.lua')");
        EXPECT_TRUE(luabind::object_cast<bool>(Global("INIT_RAN")));
        EXPECT_EQ(luabind::object_cast<int>(Global("VALUES")["answer"]), 42);
        results.push_back(luabind::object_cast<std::string>(Global("VALUES")["greeting"]) +
                          luabind::object_cast<std::string>(Global("LONG")));
    }
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0], results[1]);
    // The greeting and LONG are joined without a separator, which is why "Archiv" and "wyldmere"
    // run together.
    EXPECT_TRUE(StartsWith(results[0], "Grüße aus dem Archivwyldmere ")) << results[0].substr(0, 40);
}

TEST_F(ScriptArchiveTest, BuilderRefusesNamesTheLoaderCannotReach) {
    const std::string settings = PelorinEngine::GetScriptArchiveSettings();
    const std::string output = (Work() / "tool.txt").string();
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"My Scripts/x.lua", "My Scripts/x.lua: dofile can't reach this name"},
        {"Data/Scripts/Niveau_\xC3\xA9.lua", "dofile can't reach this name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The source folder starts empty for each case, so a file from the case before can't be
        // the one refused.
        fs::remove_all("src");
        testsupport::WriteFile(fs::path("src") / c.file, "X = 1\n");
        const auto run = testsupport::RunProgram({PELORIN_SCRIPTPACK_TOOL, "src", "out.pak", settings}, output);
        EXPECT_EQ(run.first, 1);
        EXPECT_TRUE(Contains(run.second, c.error)) << run.second;
        EXPECT_FALSE(fs::exists("out.pak"));
    }

    // Two files whose entries differ only in letter case would shadow each other.
    fs::remove_all("src");
    // This needs a file system that tells a.lua from A.lua; elsewhere the second write would
    // replace the first and there would be no clash. The loader ignores letter case, so it could
    // reach only one of the two entries.
    testsupport::WriteFile("src/Data/a.lua", "X = 1\n");
    testsupport::WriteFile("src/Data/A.lua", "X = 2\n");
    const auto run = testsupport::RunProgram({PELORIN_SCRIPTPACK_TOOL, "src", "out.pak", settings}, output);
    EXPECT_EQ(run.first, 1);
    EXPECT_TRUE(Contains(run.second, "would both be entry")) << run.second;
}

} // namespace
