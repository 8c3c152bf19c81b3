// The string file format, lookups in the loaded table, the process table on top of it, and
// parsing that stays inside its buffer whatever the input.
#include "PgeTestSupport.h"

#include "foundation/StringTable.h"
#include "platform/ResourceFiles.h"
#include "platform/pgeStringTable.h"

#include <cstring>
#include <memory>

namespace {

using pgetest::LogCapture;
using pgetest::ReadFile;
using pgetest::TempDir;
using PelorinEngine::CStringTable;
namespace fs = std::filesystem;

// PELORIN_TEST_FIXTURES has to be a string literal, since it is joined to the next literal by the
// preprocessor's output, not by an operator.
const std::string kFixtures = PELORIN_TEST_FIXTURES "/strings/";
// The length is 1 + 6 * 10 + 9 = 70 characters, longer than the 64 a parsed name keeps. Its first
// 64 end in "abc".
const std::string kName70 = "N" + std::string("0123456789") + "0123456789" + "0123456789" + "0123456789" +
                            "0123456789" + "0123456789" + "abcdefghi";

// The text of `key` after parsing `file`, or "<null>".
std::string Lookup(const pgeStringTable& table, const std::string& key) {
    // Keeps a missing key apart from an entry with empty text, and avoids building a std::string
    // from a null pointer.
    const char* text = table.GetString(key.c_str());
    return text ? text : "<null>";
}

std::string Parse(const std::string& file, const std::string& key) {
    // The table is a temporary. Lookup copies the text into a std::string before the table goes
    // away at the end of the statement.
    return Lookup(pgeStringTable(file.data(), file.size(), "test"), key);
}

class StringTableFileTest : public pgetest::PgeFixture {
protected:
    void SetUp() override {
        PgeFixture::SetUp();
        // Relative names such as "Data\Strings.txt" now resolve inside this test's temporary
        // folder.
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
    }
    void TearDown() override {
        // The folder is not part of the fixture object, so without this reset it would still point
        // to this test's temporary folder in later tests.
        ResourceFiles::SetAppFolderForTests("");
        PgeFixture::TearDown();
    }

    // Puts the text where "Data\Strings.txt" resolves to.
    void PutStrings(const std::string& text) {
        // The file is written in lower case, while the tests ask for it with capitals and a
        // backslash. Finding it thus depends on how the platform resolves names.
        pgetest::WriteFile(dir_.Path() / "data" / "strings.txt", text);
    }

    // Must stay declared before log_, which is built from it; members are initialized in the order
    // of declaration.
    TempDir dir_;
    LogCapture log_{dir_};
};

TEST_F(StringTableFileTest, TextRules) {
    // Only \n is a special escape; \t gives a plain t, so c\td reads "ctd". Blanks around a raw
    // line break shrink with it to one blank, but an escaped blank is kept, which leaves two in
    // the row about escaped white space. The "e" after \x9F is a literal of its own because it
    // would otherwise be read as a further hex digit.
    const struct {
        const char* name;
        std::string file;
        std::string expected;
    } cases[] = {
        {"escaped line break", R"(K = "Hello\nWorld")", "Hello\nWorld"},
        {"wrapped line is one blank", "K = \"first   \n      second\"", "first second"},
        {"CR LF and blank lines are one blank", "K = \"one \r\n\r\n\t two\"", "one two"},
        {"lone CR is a break too", "K = \"one\rtwo\"", "one two"},
        {"other escapes give the character", R"(K = "a\"b\\c\td")", "a\"b\\ctd"},
        {"escaped white space survives a raw break", "K = \"a\\n\\ \n  b\"", "a\n  b"},
        {"backslash before LF is a line break", "K = \"x\\\n  y\"", "x\n  y"},
        {"backslash before CR LF is one line break", "K = \"x\\\r\ny\"", "x\ny"},
        {"backslash at the end ends the text", "K = \"abc\\", "abc"},
        {"unterminated text runs to the end", "K = \"abc", "abc"},
        {"empty text", "K = \"\"", ""},
        {"no white space around =", "K=\"v\"", "v"},
        {"tabs and breaks around =", "K\t\n=\n\t\"v\"", "v"},
        {"UTF-8 passes through", "K = \"Gr\xC3\xBC\xC3\x9F" "e\"", "Gr\xC3\xBC\xC3\x9F" "e"},
        {"BOM and header", "\xEF\xBB\xBF[PGESTRINGTABLE]\nA=\"1\"\nK=\"2\"", "2"},
        {"header skips exactly one character", "[PGESTRINGTABLE]XK=\"v\"", "v"},
        {"header without BOM, CR LF", "[PGESTRINGTABLE]\r\nK=\"v\"", "v"},
        {"header not at the start is a name", "\n[PGESTRINGTABLE]\nK=\"v\"", "<null>"},
        {"comment line", "; K = \"no\"\nK = \"yes\"", "yes"},
        {"comment after an entry", "K = \"yes\" ; K = \"no\"\n", "yes"},
        {"comment at the end without a break", "K = \"yes\"\n; K = \"no\"", "yes"},
        {"closing quote ends the entry", "K = \"a\"B = \"b\"", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.file, "K"), c.expected) << c.name;
}

TEST_F(StringTableFileTest, LongTextIsCutAndParsingGoesOn) {
    // The text has to be longer than kMaxTextLength for the cut to show. The parser must still
    // read on to the closing quote, across the line break, or NEXT would not be found.
    const std::string file = "K = \"" + std::string(9000, 'x') + "\n  y\"\nNEXT = \"n\"";
    const pgeStringTable table(file.data(), file.size(), "test");
    EXPECT_EQ(Lookup(table, "K"), std::string(pgeStringTable::kMaxTextLength, 'x'));
    EXPECT_EQ(Lookup(table, "NEXT"), "n");
}

TEST_F(StringTableFileTest, KeysFromTheFixture) {
    PutStrings(ReadFile(kFixtures + "Strings.txt"));
    const pgeStringTable table("Data\\Strings.txt");
    // Keys are case-sensitive. A name in the file is cut to its first 64 characters, but the key
    // of a lookup is not: the full 70 characters find nothing, and neither do 63, as a prefix is
    // no match.
    const struct {
        std::string key;
        std::string expected;
    } cases[] = {
        {"WARNING", "Beware"},
        {"GREETING", "Hello\nWorld"},
        {"WRAPPED", "first second"},
        {"ESCAPES", "a\"b\\ctd"},
        {"Twice", "new"},  // the later definition wins
        {"twice", "<null>"},
        {"TWICE", "<null>"},
        {kName70.substr(0, 64), "long name"},
        {kName70, "<null>"},
        {kName70.substr(0, 63), "<null>"},
        {"CRLF_TEXT", "one two"},
        {"CONTINUED", "x\ny"},
        {"UTF8", "Gr\xC3\xBC\xC3\x9F" "e"},
        {"TAIL", "ends with a backslash"},
        {"", "<null>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lookup(table, c.key), c.expected) << c.key;
}

TEST_F(StringTableFileTest, AddedEntriesShadowAndUnreadableFileIsEmpty) {
    pgeStringTable table("Data\\Missing.txt");
    EXPECT_EQ(table.GetString("K"), nullptr);
    // Adding a key twice is allowed, and the later text is the one found.
    table.AddString("K", "old");
    table.AddString("K", "new");
    // Unlike a name read from a file, a name added here is not cut to 64 characters, so the whole
    // 70 find it.
    table.AddString(kName70.c_str(), "whole");
    EXPECT_EQ(Lookup(table, "K"), "new");
    EXPECT_EQ(Lookup(table, kName70), "whole");
    EXPECT_EQ(table.GetString(nullptr), nullptr);
}

TEST_F(StringTableFileTest, ParseErrorKeepsEarlierEntriesAndLogs) {
    PutStrings(ReadFile(kFixtures + "ParseError.txt"));
    const pgeStringTable table("Data\\Strings.txt");
    EXPECT_EQ(Lookup(table, "A"), "x");
    EXPECT_EQ(Lookup(table, "B"), "<null>");
    EXPECT_EQ(Lookup(table, "C"), "<null>");
    // Parsing stops at the broken entry, so C is missing as well as B. The message gives the file
    // name as it was passed to the constructor and the last key that was read whole.
    EXPECT_NE(log_.Text().find("\tInfo: Error parsing string 'B' in 'Data\\Strings.txt'. "
                               "Last loaded string key = 'A'."),
              std::string::npos)
        << log_.Text();
}

TEST_F(StringTableFileTest, MalformedEntries) {
    // A name must be followed by = and a quoted text. The last key is empty when the error comes
    // before any entry, and an overlong name is logged in its cut form. A name that simply ends
    // the input, as in the row ending in B, logs no error.
    const struct {
        std::string file;
        std::string logged;  // the name and last key in the log line; empty: nothing logged
    } cases[] = {
        {"A=\"1\" B = x", "'B' in 'test'. Last loaded string key = 'A'"},
        {"B \"y\"", "'B' in 'test'. Last loaded string key = ''"},
        {"B =", "'B' in 'test'. Last loaded string key = ''"},
        {"B = \n", "'B' in 'test'. Last loaded string key = ''"},
        {"A=\"1\"\n" + kName70 + " x", "'" + kName70.substr(0, 64) + "' in 'test'. Last loaded string key = 'A'"},
        {"A=\"1\"\nB", ""},
        {"A=\"1\"\n;B = x", ""},
    };
    for (const auto& c : cases) {
        // The log grows from row to row, so only what was added after this point belongs to the
        // current row.
        const std::size_t before = log_.Text().size();
        const pgeStringTable table(c.file.data(), c.file.size(), "test");
        const std::string logged = log_.Text().substr(before);
        if (!c.logged.empty()) {
            EXPECT_NE(logged.find("Error parsing string " + c.logged), std::string::npos)
                << c.file << "\n" << logged;
        } else {
            EXPECT_EQ(logged.find("Error parsing"), std::string::npos) << c.file << "\n" << logged;
        }
        // rfind with position 0 tests whether the file starts with "A=". In those rows the first
        // entry must survive whatever follows it.
        if (c.file.rfind("A=", 0) == 0) {
            EXPECT_EQ(Lookup(table, "A"), "1") << c.file;
        }
    }
}

TEST_F(StringTableFileTest, TruncatedAndAlteredInputsStayInBounds) {
    const std::string file = ReadFile(kFixtures + "Strings.txt");
    // With an empty fixture the loops below would do next to nothing and still pass.
    ASSERT_GT(file.size(), 100u);
    // Exact-size copies, so a read past the end is caught by the address sanitizer.
    const auto parse = [](const std::string& bytes) {
        // The copy has no terminating zero, so the parser has to go by the size alone. It is freed
        // when the lambda returns, while the table is still used afterwards, so the table must
        // hold its own texts.
        std::unique_ptr<char[]> copy(new char[bytes.size()]);
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        return std::make_unique<pgeStringTable>(copy.get(), bytes.size(), "fuzz");
    };
    // Covers each prefix, from no bytes to the whole file. The 25 used below is the length of
    // GREETING = "Hello\nWorld" with the escape counted as two characters, so from there on the
    // entry is complete.
    for (std::size_t length = 0; length <= file.size(); ++length) {
        const auto table = parse(file.substr(0, length));
        // An entry complete in the prefix reads as in the whole file.
        if (length >= file.find("GREETING") + 25) {
            EXPECT_EQ(Lookup(*table, "GREETING"), "Hello\nWorld") << length;
        }
    }
    for (std::size_t at = 0; at < file.size(); ++at)
        for (const char c : {'"', '\\', '\n', '\r', '=', ';', ' '}) {
            std::string altered = file;
            altered[at] = c;
            // Here the altered character is the last byte, for instance a backslash or an opening
            // quote with nothing after it. The second call has the rest of the file behind it.
            // Neither result is compared; what counts is that reading stays within the buffer.
            parse(altered.substr(0, at + 1));
            parse(altered);
        }
}

// The process table on top of the file reader, as the engine wires it.
class StringTableLoadTest : public StringTableFileTest {
protected:
    void SetUp() override {
        StringTableFileTest::SetUp();
        // The table reads files through this loader, so it has to be set before the first Load.
        strings_.SetLoader(&pgeStringTable::Open);
    }

    CStringTable strings_;
};

TEST_F(StringTableLoadTest, FileTextsWinOverDefaults) {
    PutStrings(ReadFile(kFixtures + "Strings.txt"));
    // Load starts the table afresh, so a text set before it is gone afterwards, as the check for
    // EARLY shows.
    strings_.SetString("EARLY", "from the map");
    strings_.Load("Data\\Strings.txt");
    EXPECT_EQ(strings_.GetString("WARNING"), "Beware");
    EXPECT_EQ(strings_.GetString("ERRORS"), "Error");
    EXPECT_EQ(strings_.GetString("Twice"), "new");
    // An unknown key does not give an empty text but a placeholder with the key in it, which
    // HasString does not count as present.
    EXPECT_EQ(strings_.GetString("FOO"), "# NO STR #FOO");
    EXPECT_FALSE(strings_.HasString("EARLY"));
    EXPECT_FALSE(strings_.HasString("Warning"));

    // After loading, SetString can replace a text from the file as well as add a new key.
    strings_.SetString("Twice", "newest");
    strings_.SetString("ADDED", "a");
    EXPECT_EQ(strings_.GetString("Twice"), "newest");
    EXPECT_TRUE(strings_.HasString("ADDED"));
}

TEST_F(StringTableLoadTest, MissingFileLeavesDefaultsOnly) {
    strings_.SetString("EARLY", "from the map");
    // No file has been written yet. The load still drops EARLY and leaves the built-in texts in
    // place.
    strings_.Load("Data\\Strings.txt");
    EXPECT_EQ(strings_.GetString("ERRORS"), "Error");
    EXPECT_EQ(strings_.GetString("X"), "# NO STR #X");
    EXPECT_EQ(strings_.GetString("EARLY"), "# NO STR #EARLY");

    // A second load replaces the table, added texts and all.
    strings_.SetString("ADDED", "a");
    PutStrings("ERRORS = \"Oops\"\n");
    strings_.Load("Data\\Strings.txt");
    EXPECT_EQ(strings_.GetString("ERRORS"), "Oops");
    // The new file has no WARNING, so the built-in text answers for it, while ERRORS comes from
    // the file.
    EXPECT_EQ(strings_.GetString("WARNING"), "Warning");
    EXPECT_FALSE(strings_.HasString("ADDED"));
}

} // namespace
