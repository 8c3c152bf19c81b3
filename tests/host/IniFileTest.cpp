/*
 * Checks an INI reader and writer against exact bytes on disk: which line a lookup picks, how a
 * value is trimmed, what a write leaves behind and which requests it refuses. The file tests put
 * bytes into a temporary folder, call Read or Write with a path, then compare the answer or the
 * bytes in the file. Nothing but the file carries over between those calls, so a Read after a
 * Write sees what reached the disk. The stray-line test works on text in memory and needs no
 * folder.
 */
#include "host/ini/IniFile.h"

#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;
using host::IniFile;

namespace {

// GoogleTest builds a new fixture object for each test, so files put by one test are not seen by
// the next. Within a test, calls that leave out the name all mean the same application.cfg. The
// two aliases below only give reading and writing their own suite names.
class IniFileDir : public testing::Test {
protected:
    std::string Path(const std::string& name = "application.cfg") const { return (dir_ / name).string(); }

    std::string Put(const std::string& bytes, const std::string& name = "application.cfg") const {
        testsupport::WriteFile(Path(name), bytes);
        return Path(name);
    }

    std::string Bytes(const std::string& name = "application.cfg") const { return testsupport::ReadFile(Path(name)); }

    // Lists the top level only, since directory_iterator does not descend. A set is used because
    // the iteration order is unspecified.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }

    // Must stay declared before dir_: members are initialised in declaration order, and dir_ takes
    // its path from temp_.
    testsupport::TempDir temp_;
    const fs::path dir_ = temp_.Path();
};

using IniFileRead = IniFileDir;
using IniFileWrite = IniFileDir;

TEST_F(IniFileRead, MatchesSectionAndKeyIgnoringCaseFirstMatchWins) {
    // Depth stands only under the second header, [VIDEO], so a lookup has to go on past the first
    // matching section. "Vide" and "Widt" guard against prefix matches.
    std::string path = Put("[Video]\nWidth=800\nwidth=1024\n[Audio]\nWidth=1\n[VIDEO]\nDepth=32\n");
    const struct {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    } cases[] = {
        {"Video", "Width", "800"}, {"video", "WIDTH", "800"}, {"vIdEo", "depth", "32"},
        {"Audio", "width", "1"},   {"Audio", "Depth", std::nullopt},
        {"Vide", "Width", std::nullopt}, {"Video", "Widt", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniFile::Read(path, c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(IniFileRead, TrimsBlanksAndOnePairOfQuotes) {
    // Blanks go first, then one matching pair of quotes, so blanks inside the quotes survive. A
    // lone quote is no pair and stays. Only the first equals sign splits the line, and a semicolon
    // inside a value is plain text.
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"K=  a b \t", "a b"},
        {"\t K \t= v", "v"},
        {"K=\"  padded \"", "  padded "},
        {"K='single'", "single"},
        {"K=\"\"twice\"\"", "\"twice\""},
        {"K=\"mixed'", "\"mixed'"},
        {"K=\"", "\""},
        {"K=a=b", "a=b"},
        {"K=x ; not a comment", "x ; not a comment"},
        {"K=", ""},
        {"K=   ", ""},
        {"K=\"\"", ""},
    };
    for (const auto& c : cases) {
        std::string path = Put(std::string("[S]\n") + c.line + "\n");
        EXPECT_EQ(IniFile::Read(path, "S", "K"), c.expected) << c.line;
    }
}

TEST_F(IniFileRead, SkipsCommentsLinesWithoutEqualsAndKeysOutsideSections) {
    std::string path = Put("Orphan=1\n"
                           "[S]\n"
                           ";A=commented\n"
                           "   ; B=commented\n"
                           "just words\n"
                           "=no name\n"
                           "C\n"
                           "A=real\n");
    EXPECT_EQ(IniFile::Read(path, "S", "A"), "real");
    EXPECT_EQ(IniFile::Read(path, "S", "B"), std::nullopt);
    EXPECT_EQ(IniFile::Read(path, "S", "C"), std::nullopt);
    EXPECT_EQ(IniFile::Read(path, "S", "Orphan"), std::nullopt);
    // An empty section name does not reach the keys ahead of the first header either.
    EXPECT_EQ(IniFile::Read(path, "", "Orphan"), std::nullopt);
}

TEST_F(IniFileRead, ToleratesBomCrlfAndPaddedHeaders) {
    // A kept BOM would hide the first header, and a kept CR would make the width "800\r". Blanks
    // inside the brackets and text after them are ignored, and the last line counts without a line
    // end.
    std::string path = Put("\xEF\xBB\xBF[Video]\r\nWidth=800\r\n  [ Audio ]  trailing\r\nVolume = \"7\" \r\nLast=x");
    EXPECT_EQ(IniFile::Read(path, "Video", "Width"), "800");
    EXPECT_EQ(IniFile::Read(path, "Audio", "Volume"), "7");
    EXPECT_EQ(IniFile::Read(path, "Audio", "Last"), "x");
}

TEST_F(IniFileRead, EmptyValueIsPresentUnlikeMissingKeyOrFile) {
    std::string path = Put("[S]\nEmpty=\n");
    // An empty string and nullopt are different answers, so a caller can tell a key set to nothing
    // from one that is absent.
    EXPECT_EQ(IniFile::Read(path, "S", "Empty"), std::optional<std::string>(""));
    EXPECT_EQ(IniFile::Read(path, "S", "Other"), std::nullopt);
    EXPECT_EQ(IniFile::Read(path, "T", "Empty"), std::nullopt);
    EXPECT_EQ(IniFile::Read(Path("absent.cfg"), "S", "Empty"), std::nullopt);
    EXPECT_EQ(IniFile::Read(Path("no/such/dir.cfg"), "S", "Empty"), std::nullopt);
}

TEST_F(IniFileRead, OddFilesReadAsMissing) {
    fs::create_directory(Path("folder"));
    EXPECT_EQ(IniFile::Read(Path("folder"), "S", "K"), std::nullopt);

    // A FIFO nobody writes to must not block the read.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    EXPECT_EQ(IniFile::Read(Path("fifo"), "S", "K"), std::nullopt);

    // The fixed seed yields the same 65536 bytes on every run, so a failure can be repeated.
    std::mt19937 rng(42);
    std::string junk(1 << 16, '\0');
    for (char& c : junk) c = static_cast<char>(rng());
    std::string path = Put(junk, "junk.cfg");
    EXPECT_EQ(IniFile::Read(path, "S", "K"), std::nullopt);
}

TEST_F(IniFileRead, VeryLongLinesAreRead) {
    // A value of 1 MiB has to come back whole, which rules out a small fixed line buffer.
    std::string big(1 << 20, 'x');
    std::string path = Put("[S]\nK=" + big + "\n" + std::string(1 << 20, '[') + "\n");
    EXPECT_EQ(IniFile::Read(path, "S", "K"), big);
}

// The lines the lookups pass over are what tells a damaged settings file.
TEST(IniFileStrayLine, FindsTheFirstLineThatIsNoSectionKeyOrComment) {
    // The first case holds what must pass: a BOM, a comment, blank lines, an unclosed header "[T"
    // and a key with an empty value. Numbers start at 1, so "word" after two good lines is 3, and
    // "other" behind it is not reported. The reported text keeps its leading blank but loses the
    // CR.
    const struct {
        const char* name;
        std::string text;
        std::size_t number;  // 0: none
        std::string line;
    } cases[] = {
        {"settings", "\xEF\xBB\xBF; c\r\n[S]\r\n\r\n  K = v\r\n\t\r\n[T\r\nX=", 0, ""},
        {"empty", "", 0, ""},
        {"a word", "[S]\nK=1\nword\nother", 3, "word"},
        {"no key name", "[S]\n = v\n", 2, " = v"},
        {"CR LF", "[S]\r\n\x01\x02\r\n", 2, "\x01\x02"},
        {"last line unended", "[S]\nK=1\n\x80", 3, "\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stray = IniFile::FirstStrayLine(c.text);
        ASSERT_EQ(stray.has_value(), c.number != 0);
        if (stray) {
            EXPECT_EQ(stray->number, c.number);
            EXPECT_EQ(stray->text, c.line);
        }
    }
}

TEST_F(IniFileWrite, ReplacesKeyLineInPlaceKeepingEverythingElse) {
    for (std::string eol : {"\n", "\r\n"}) {
        auto lines = [&](std::initializer_list<const char*> ls) {
            std::string s;
            for (const char* l : ls) s += std::string(l) + eol;
            return s;
        };
        // Only the first match in [Video] changes: Width=1 in another section and the later
        // Width=900 stay. The line is rebuilt with the key as the caller spells it and without its
        // padding, while the header keeps its own case. A lone CR does not end a line, and the
        // unended tail gains no line end.
        std::string before = lines({"; settings", "[Other]", "Width=1", "", "[Video]", "  ; note",
                                    "  width = 800  ", "Width=900", "Depth=32", "mixed\rline"}) + "tail";
        std::string after = lines({"; settings", "[Other]", "Width=1", "", "[Video]", "  ; note",
                                   "Width=1024", "Width=900", "Depth=32", "mixed\rline"}) + "tail";
        std::string path = Put(before);
        ASSERT_TRUE(IniFile::Write(path, "VIDEO", "Width", "1024"));
        EXPECT_EQ(Bytes(), after) << (eol == "\n" ? "LF" : "CRLF");
    }
}

TEST_F(IniFileWrite, AppendsAfterLastNonBlankLineOfSection) {
    // The new line goes after the last non-blank line, so the gap before the next header is kept.
    // An unended "x=1" must get its line end first, or the result would be "x=1k=v". In the CRLF
    // case the new line takes CRLF although the last line ends in LF.
    const struct {
        const char* name;
        const char* before;
        const char* after;
    } cases[] = {
        {"blank lines stay before next section", "[A]\nx=1\n\n\n[B]\ny=2\n", "[A]\nx=1\nk=v\n\n\n[B]\ny=2\n"},
        {"comment counts as content", "[A]\n; end of A\n\n[B]\n", "[A]\n; end of A\nk=v\n\n[B]\n"},
        {"empty section", "[A]\n[B]\n", "[A]\nk=v\n[B]\n"},
        {"last line unterminated", "[B]\n[A]\nx=1", "[B]\n[A]\nx=1\nk=v\n"},
        {"first of duplicate sections", "[A]\nx=1\n[A]\ny=2\n", "[A]\nx=1\nk=v\n[A]\ny=2\n"},
        {"crlf file", "[A]\r\nx=1\r\n\r\n[B]\n", "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\n"},
        {"bom kept", "\xEF\xBB\xBF[A]\n", "\xEF\xBB\xBF[A]\nk=v\n"},
    };
    for (const auto& c : cases) {
        std::string path = Put(c.before);
        ASSERT_TRUE(IniFile::Write(path, "a", "k", "v")) << c.name;
        EXPECT_EQ(Bytes(), c.after) << c.name;
    }
}

TEST_F(IniFileWrite, AddsMissingSectionAtEndOfFile) {
    // The header and the key both take the line ending in use, LF for an empty file, and an
    // unended last line is closed first. A key outside any section is not taken for a match.
    const struct {
        const char* name;
        const char* before;
        const char* after;
    } cases[] = {
        {"terminated", "[A]\nx=1\n", "[A]\nx=1\n[New]\nk=v\n"},
        {"unterminated", "[A]\nx=1", "[A]\nx=1\n[New]\nk=v\n"},
        {"crlf", "[A]\r\nx=1", "[A]\r\nx=1\r\n[New]\r\nk=v\r\n"},
        {"only bom", "\xEF\xBB\xBF", "\xEF\xBB\xBF[New]\nk=v\n"},
        {"empty file", "", "[New]\nk=v\n"},
        {"key only outside sections", "k=old\n", "k=old\n[New]\nk=v\n"},
    };
    for (const auto& c : cases) {
        std::string path = Put(c.before);
        ASSERT_TRUE(IniFile::Write(path, "New", "k", "v")) << c.name;
        EXPECT_EQ(Bytes(), c.after) << c.name;
    }
}

TEST_F(IniFileWrite, CreatesFileButNotFolder) {
    ASSERT_TRUE(IniFile::Write(Path(), "Video", "Width", "800"));
    EXPECT_EQ(Bytes(), "[Video]\nWidth=800\n");

    // A missing parent folder makes the write fail; it is not created on the way.
    EXPECT_FALSE(IniFile::Write(Path("missing/application.cfg"), "Video", "Width", "800"));
    EXPECT_FALSE(fs::exists(Path("missing")));
    EXPECT_EQ(Entries(), std::set<std::string>{"application.cfg"});
}

TEST_F(IniFileWrite, LeavesNoTempFileAndKeepsPermissions) {
    std::string path = Put("[S]\nk=1\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // The first write replaces a line and the second appends one, so both paths are checked for
    // leftovers and a changed mode.
    ASSERT_TRUE(IniFile::Write(path, "S", "k", "2"));
    ASSERT_TRUE(IniFile::Write(path, "S", "n", "3"));

    EXPECT_EQ(Entries(), std::set<std::string>{"application.cfg"});
    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Bytes(), "[S]\nk=2\nn=3\n");
}

TEST_F(IniFileWrite, WritesThroughSymlink) {
    Put("[S]\nk=1\n", "real.cfg");
    fs::create_symlink(Path("real.cfg"), Path());
    // Renaming a new file over the link itself would leave a regular file here and the old value
    // in real.cfg.
    ASSERT_TRUE(IniFile::Write(Path(), "S", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(Path()));
    EXPECT_EQ(Bytes("real.cfg"), "[S]\nk=2\n");
}

TEST_F(IniFileWrite, ValuesReadBackAsWritten) {
    // Reading strips outer blanks and one pair of quotes, so a bare "quoted" would come back
    // without its quotes; the writer has to protect such values. The first round creates the file,
    // the later ones replace the same line.
    for (std::string value : {"", "plain", "  padded\t", "\"quoted\"", "'single'", "\"", "a=b", "x ; y"}) {
        ASSERT_TRUE(IniFile::Write(Path(), "S", "k", value)) << value;
        EXPECT_EQ(IniFile::Read(Path(), "S", "k"), value);
    }
}

TEST_F(IniFileWrite, RefusesWhatWouldNotReadBackAndLeavesFileAlone) {
    const std::string original = "[S]\nk=1\n";
    std::string path = Put(original);
    // Each entry would be read as something else: "a=b" splits into key "a", ";k" becomes a
    // comment, "[k" starts like a header, outer blanks are trimmed away, and a line feed breaks
    // the line in two.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"", "k", "v"},   {"S]", "k", "v"},   {" S", "k", "v"},  {"S", "", "v"},
        {"S", "k ", "v"}, {"S", "a=b", "v"},  {"S", ";k", "v"},  {"S", "[k", "v"},
        {"S", "k", "a\nb"}, {"S", "k", "a\rb"}, {"S\n", "k", "v"}, {"S", "k\n", "v"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(IniFile::Write(path, c.section, c.key, c.value)) << c.section << "/" << c.key;
    // One comparison after the loop is enough, as a write by any of the cases would still show.
    EXPECT_EQ(Bytes(), original);
}

TEST_F(IniFileWrite, NonRegularTargetIsLeftAlone) {
    fs::create_directory(Path("folder"));
    Put("[S]\nk=1\n", "folder/inside.cfg");
    EXPECT_FALSE(IniFile::Write(Path("folder"), "S", "k", "2"));
    EXPECT_TRUE(fs::is_directory(Path("folder")));
    EXPECT_EQ(Bytes("folder/inside.cfg"), "[S]\nk=1\n");
    // Also shows that the refused write left no temporary file beside the folder.
    EXPECT_EQ(Entries(), std::set<std::string>{"folder"});
}

} // namespace
