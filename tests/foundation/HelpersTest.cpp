// Path, string and hexadecimal helpers, and the affine matrix.
#include "support/Files.h"
#include "foundation/AffineMatrix.h"
#include "foundation/PathHelpers.h"
#include "foundation/StringHelpers.h"
#include "platform/PGE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace PelorinEngine;
namespace fs = std::filesystem;

namespace {

using Pieces = std::vector<std::string>;

// Both separators count, and the last one of either kind ends the folder. A dot matters only after
// it, so "x.dir/abc" has no extension, while "x/.hidden" is all extension and has an empty name.
// Separators at the cut are dropped, as "a//b" gives "a", except where they form a root: "/a"
// keeps "/" and "C:\a.txt" keeps "C:\".
TEST(PathHelpers, ExtractParts) {
    const struct {
        std::string path, extension, name, folder;
    } cases[] = {
        {"Data/Textures/Hand.png", "png", "Hand", "Data/Textures"},
        {"Data\\Textures\\Hand.png", "png", "Hand", "Data\\Textures"},
        {"Data\\Textures/Hand.png", "png", "Hand", "Data\\Textures"},
        {"Data/Textures\\Hand.png", "png", "Hand", "Data/Textures"},
        {"x/a.b.png", "png", "a.b", "x"},
        {"x/abc", "", "abc", "x"},
        {"x.dir/abc", "", "abc", "x.dir"},
        {"Hand.png", "png", "Hand", ""},
        {"x/.hidden", "hidden", "", "x"},
        {"x/name.", "", "name", "x"},
        {"a/b/", "", "", "a/b"},
        {"a//b", "", "b", "a"},
        {"/a", "", "a", "/"},
        {"C:\\a.txt", "txt", "a", "C:\\"},
        {"C:/a/b", "", "b", "C:/a"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileExtention(c.path), c.extension) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
    }
}

TEST(PathHelpers, NormalizeAndMakeAbsolute) {
    EXPECT_EQ(NormalizeResourcePath("Data/Textures\\HAND.Png"), "data\\textures\\hand.png");
    EXPECT_EQ(NormalizeResourcePath("\xC3\x84/x"), "\xC3\x84\\x");  // bytes beyond ASCII stay

    // Relative paths are taken from the folder of the running program, not from the working
    // directory. The link /proc/self/exe names that program on Linux. The added slash matters for
    // the empty path, which must give the folder with a separator at its end.
    std::string exeFolder = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
    std::replace(exeFolder.begin(), exeFolder.end(), '/', '\\');
    const struct {
        std::string path, expected;
    } cases[] = {
        {"C:/a/b", "C:\\a\\b"},
        {"d:\\x", "d:\\x"},
        {"/usr/share/x", "\\usr\\share\\x"},
        {"a/b", exeFolder + "a\\b"},
        {"a\\b", exeFolder + "a\\b"},
        {"\\a", exeFolder + "\\a"},  // only a leading '/' is the Linux root
        {"", exeFolder},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeAbsolutePath(c.path), c.expected) << c.path;
}

// Paths that scripts hand over to be taken from the game's folder.
TEST(PathHelpers, StaysInsideFolder) {
    using namespace std::string_literals;
    // What counts is the depth along the way, not just the end result. "a/b/../../x" goes down
    // two, back to zero and stays inside, while "a/../../x" drops below zero. Only a component of
    // exactly two dots goes up, so "..." and "..x" are plain names. One letter before a colon is a
    // drive and is refused even without a separator, as in "C:x". The s suffix keeps the zero byte
    // in the string; a plain literal would end there and test just "..".
    const struct {
        std::string path;
        bool inside;
    } cases[] = {
        {"Data/Music/Theme.ogg", true},
        {"Data\\Music\\Theme.ogg", true},
        {"Data/../Data/x", true},
        {"a/b/../../x", true},
        {"a/..", true},
        {"./x", true},
        {"a//b/./c", true},
        {"...", true},
        {"..x/y", true},
        {"x..", true},
        {"ab:c", true},  // a colon further on is part of a Linux name
        {"", true},
        {"..", false},
        {"../x", false},
        {"..\\x", false},
        {"a/../../x", false},
        {"a\\..\\..\\x", false},
        {"a/b/../../../x", false},
        {"./../x", false},
        {"../../../../../../../etc/hostname", false},
        {"/etc/hostname", false},
        {"\\etc\\hostname", false},
        {"C:/x", false},
        {"c:\\x", false},
        {"C:x", false},
        {"..\0/x"s, false},  // the system would stop reading at the 0
        {"..\0.exe"s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StaysInsideFolder(c.path), c.inside) << c.path;
}

// Builds a small real tree with lower-case folder names, which the tests then address in other
// cases and with backslashes. Lookups must therefore match names regardless of case and accept
// either separator.
class FileSystemHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        // The subfolder sits among the files to show that a listing leaves folders out.
        fs::create_directories(root_ / "data" / "textures" / "sub");
        fs::create_directories(root_ / "onlyfolders" / "a");
        for (const char* name : {"Hand.png", "b.txt"})
            std::ofstream(root_ / "data" / "textures" / name) << "x";
        // A link to a file is listed like a file; a link whose target is missing counts as absent.
        fs::create_symlink(root_ / "data" / "textures" / "b.txt", root_ / "data" / "textures" / "link.txt");
        fs::create_symlink(root_ / "nowhere", root_ / "data" / "textures" / "dangling");
        // A query through a link to itself fails with an error other than "not found".
        fs::create_symlink(root_ / "loop", root_ / "loop");
    }

    // The root with '\' separators, as scripts write it.
    std::string Win(const std::string& relative) const {
        // The root's own slashes are turned as well, so a root /tmp/t with "Data/x" becomes
        // \tmp\t\Data\x. Such a path is absolute even though it starts with a backslash.
        std::string path = root_.string() + "\\" + relative;
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    }

    testsupport::TempDir temp_;
    // Initialised from temp_, which must stay declared before it.
    const fs::path root_ = temp_.Path();
};

// Folders count as existing too. A missing name, a file used as a folder and the empty path are
// plain "no" answers; a query that fails for another reason throws, so callers can tell "absent"
// from "cannot know".
TEST_F(FileSystemHelpers, IsFileExists) {
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {Win("Data\\Textures\\HAND.PNG"), true},
        {Win("data/textures"), true},
        {Win("Data\\Textures\\Missing.png"), false},
        {Win("Data\\Textures\\Hand.png\\x"), false},  // not a folder on the way
        {Win("Data\\Textures\\dangling"), false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFileExists(c.path), c.exists) << c.path;
    EXPECT_THROW(IsFileExists(Win("loop")), fs::filesystem_error);
}

TEST_F(FileSystemHelpers, ParseDirectory) {
    // Upper-cased names decide the order, whatever the file system's own.
    const std::string prefix0 = Win("Data\\Textures\\");
    // B.TXT, HAND.PNG, LINK.TXT is the order of the upper-cased names. The subfolder and the
    // dangling link are missing from the result.
    EXPECT_EQ(ParseDirectory(Win("Data\\Textures")),
              (Pieces{prefix0 + "b.txt", prefix0 + "Hand.png", prefix0 + "link.txt"}));
    Pieces files = ParseDirectory(Win("Data\\Textures"));
    // Sorting by bytes puts 'H' before 'b', so the expected order differs from the one above.
    std::sort(files.begin(), files.end());
    const std::string prefix = Win("Data\\Textures\\");
    EXPECT_EQ(files, (Pieces{prefix + "Hand.png", prefix + "b.txt", prefix + "link.txt"}));

    // A separator at the end of the folder changes nothing.
    EXPECT_EQ(ParseDirectory(Win("Data\\Textures\\")).size(), 3u);
    // The folder is written as given, names as on disk.
    EXPECT_EQ(ParseDirectory(root_.string() + "/data/textures").front().rfind(Win("data\\textures\\"), 0), 0u);
    // The single subfolder is neither listed nor searched.
    EXPECT_TRUE(ParseDirectory(Win("OnlyFolders")).empty());
    EXPECT_TRUE(ParseDirectory(Win("Missing")).empty());
    EXPECT_TRUE(ParseDirectory(Win("Data\\Textures\\Hand.png")).empty());
    EXPECT_TRUE(ParseDirectory("").empty());
    EXPECT_THROW(ParseDirectory(Win("loop")), fs::filesystem_error);
    // The forms for callers that cannot act on the reason answer as for an absent folder.
    EXPECT_TRUE(ParseDirectoryOrEmpty(Win("loop")).empty());
    EXPECT_EQ(ParseDirectoryOrEmpty(Win("Data\\Textures")), ParseDirectory(Win("Data\\Textures")));
    EXPECT_FALSE(IsFileExistsOrFalse(Win("loop")));
    EXPECT_TRUE(IsFileExistsOrFalse(Win("Data\\Textures\\Hand.png")));
}

// Each character of the first argument is a delimiter by itself. Delimiters in front of a piece
// are skipped, so "a,,b" has no empty middle, but one after the last piece still opens another:
// "a,b," ends with an empty string. For the same reason "," gives one empty piece, as does the
// empty text.
TEST(StringHelpers, ExplodeString) {
    const struct {
        std::string delimiters, text;
        Pieces expected;
    } cases[] = {
        {",", "a,,b", {"a", "b"}},
        {",", "a,b,", {"a", "b", ""}},
        {",", "", {""}},
        {",", ",a", {"a"}},
        {",", ",", {""}},
        {", ;", "a, b;c", {"a", "b", "c"}},
        {"", "a,b", {"a,b"}},
        {",", "abc", {"abc"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExplodeString(c.delimiters, c.text), c.expected) << c.delimiters << " | " << c.text;
}

// A separator stays at the end of its piece. The earliest match cuts, and at the same place the
// longer one wins whatever the order of the list: in "Hi! Go... Now" both "." and "..." match at
// index 6, and "..." is taken whole. Leading blanks are kept, but a rest made up of blanks is
// dropped, so blank text gives no pieces at all. Empty separators are ignored, as they would match
// everywhere without moving on.
TEST(StringHelpers, SplitStringBySeparators) {
    const struct {
        std::string text;
        Pieces separators, expected;
    } cases[] = {
        {"Hi! Go... Now", {".", "..."}, {"Hi! Go...", " Now"}},
        {"Hi! Go... Now", {"...", "."}, {"Hi! Go...", " Now"}},
        {"Hi! Go... Now", {".", "...", "!"}, {"Hi!", " Go...", " Now"}},
        {"  One. Two.\n\t", {"."}, {"One.", " Two."}},
        {"a.b", {"", "."}, {"a.", "b"}},
        {"ab", {"ab", "a"}, {"ab"}},        // longer wins at the same place
        {"xy", {"x", "y"}, {"x", "y"}},
        {"no separator", {"."}, {"no separator"}},
        {"a.b", {}, {"a.b"}},
        {" \t\n", {"."}, {}},
        {"", {"."}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitStringBySeparators(c.text, c.separators), c.expected) << c.text;
}

// Any byte yields some value; there is no error result. Each digit is added after a shift by four
// bits in 32-bit arithmetic, which is why the leading 1 of "123456789" is pushed out.
TEST(StringHelpers, HexConversions) {
    const struct {
        std::string text;
        uint32_t expected;
    } cases[] = {
        {"ff", 255u},
        {"FF", 255u},
        {"1F", 31u},
        {"1f", 31u},
        {"1g", 31u},  // any other letter counts as 15
        {"zz", 255u},
        {"G", 15u},
        {":", 10u},   // between '9' and 'A': the rule's own value
        {"", 0u},
        {"0", 0u},
        {"FFFFFFFF", 0xFFFFFFFFu},
        {"123456789", 0x23456789u},  // only the last eight digits stay
        {"ffffffffffffffffffff", 0xFFFFFFFFu},
        {" ", 0xFFFFFFF0u},          // below '0': -16, modulo 2^32
        {"1\xFF", 0xFFFFFFDFu},       // a byte above 127 is negative too: 16 - 49
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexStringToInt(c.text), c.expected) << c.text;

    EXPECT_EQ(ToHexString(255), "0x000000FF");
    EXPECT_EQ(ToHexString(0), "0x00000000");
    EXPECT_EQ(ToHexString(0xDEADBEEFu), "0xDEADBEEF");
    // The text form has a prefix and the reverse conversion expects bare digits, so the first two
    // characters are removed.
    EXPECT_EQ(HexStringToInt(ToHexString(0x89ABCDEFu).substr(2)), 0x89ABCDEFu);
}

// The prefix alone picks the base. "0X10" lacks it and is read as decimal, which stops at the X
// and leaves 0. A negative number wraps to 32 bits here, unlike in ParseDecimalInt.
TEST(StringToNumberTest, HexAfterThePrefixDecimalOtherwise) {
    const struct {
        const char* text;
        uint32_t expected;
    } cases[] = {
        {"0xFF00FF00", 4278255360u}, {"0x10", 16u}, {"255", 255u}, {"0x", 0u},
        {"-1", 0xFFFFFFFFu},  // a sign is read, and the number kept to 32 bits
        {"  42", 42u},         // leading blanks, as a stream reads
        {"12abc", 12u},        // up to the first character that is no digit
        {"abc", 0u}, {"", 0u}, {"0X10", 0u},  // the prefix is lower case only
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToNumber(c.text), c.expected) << c.text;
}

// A line feed at the end opens one more, empty line: "a\nb\n" has two feeds and counts as 3. Empty
// text is one line.
TEST(TextLinesTest, CountsLineFeedsPlusOne) {
    const std::pair<std::string, int> cases[] = {{"", 1}, {"one", 1}, {"a\nb", 2}, {"a\nb\n", 3}, {"\n\n\n", 4}};
    for (const auto& c : cases)
        EXPECT_EQ(CountTextLines(c.first), c.second) << c.first;
}

// The point is passed by value because TransformPoint changes it in place. The tolerance is needed
// for rotations: the cosine of a float near pi/2 is not exactly zero.
void ExpectPoint(const SAffineMatrix& m, float x, float y, float ex, float ey, const char* what) {
    m.TransformPoint(x, y);
    EXPECT_NEAR(x, ex, 1e-5f) << what;
    EXPECT_NEAR(y, ey, 1e-5f) << what;
}

// Both readers skip leading blanks, stop at the first character that does not fit and give 0 when
// there is no number. The integer form clamps to the limits of int rather than wrapping. The exact
// comparison of 99999999999 also needs a result of double precision, since a float cannot hold it.
TEST(StringHelpers, DecimalConversions) {
    const struct {
        const char* text;
        int integer;
        double number;
    } cases[] = {
        {"42", 42, 42.0},           {"  -7x", -7, -7.0},       {"1.5", 1, 1.5},
        {"-.25", 0, -0.25},         {"", 0, 0.0},              {"abc", 0, 0.0},
        {"99999999999", INT_MAX, 99999999999.0},               {"-99999999999", INT_MIN, -99999999999.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDecimalInt(c.text), c.integer) << c.text;
        EXPECT_EQ(ParseDecimalFloat(c.text), c.number) << c.text;
    }
}

TEST(AffineMatrix, OperationsApplyInCallOrder) {
    SAffineMatrix m;
    ExpectPoint(m, 3, 4, 3, 4, "identity");

    // The point (1, 1) moves to (11, 1) and is then scaled to (22, 3). In the other order below it
    // becomes (2, 3) first and ends at (12, 3).
    m.Translate(10, 0);
    m.Scale(2, 3);  // after the move: the move is scaled too
    ExpectPoint(m, 1, 1, 22, 3, "translate then scale");

    SAffineMatrix n;
    n.Scale(2, 3);
    n.Translate(10, 0);
    ExpectPoint(n, 1, 1, 12, 3, "scale then translate");

    // Positive angles turn clockwise on a screen whose y points down: right goes to down.
    SAffineMatrix r;
    r.Rotate(static_cast<float>(M_PI / 2));
    ExpectPoint(r, 1, 0, 0, 1, "rotate right");
    ExpectPoint(r, 0, 1, -1, 0, "rotate down");

    SAffineMatrix t;
    // The offset (5, 0) is turned along with the rest and ends up at (0, 5).
    t.Translate(5, 0);
    t.Rotate(static_cast<float>(M_PI / 2));
    ExpectPoint(t, 0, 0, 0, 5, "translate then rotate");

    // Points act as rows, so the argument is applied after the existing matrix: the first entry is
    // 1*7 + 2*9 = 25, and the x offset is 5*7 + 6*9 + 11 = 100. The reverse product would start
    // with 31.
    SAffineMatrix a{1, 2, 3, 4, 5, 6};
    a.Multiply({7, 8, 9, 10, 11, 12});
    const float expected[] = {25, 28, 57, 64, 100, 112};
    const float actual[] = {a.a, a.b, a.c, a.d, a.tx, a.ty};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << i;
}

TEST(AffineMatrix, TransformQuadMovesOnlyPositions) {
    pgeQuad quad{};
    for (int i = 0; i < 4; ++i)
        quad.v[i] = pgeVertex{float(i), float(10 * i), 0.5f, 0xFF00FF00u, 0.25f, 0.75f, 0.1f, 0.2f};
    // Nonzero values, so that a cleared field would be noticed below.
    quad.tex = 7;
    quad.blend = 3;
    const pgeQuad before = quad;

    SAffineMatrix m;
    m.Scale(2, 2);
    m.Translate(1, -1);
    m.TransformQuad(quad);
    for (int i = 0; i < 4; ++i) {
        // The expected vertex starts as a copy of the old one and has just its position moved, so
        // the byte comparison also covers the other fields. Vertex 3 goes from (3, 30) to (7, 59);
        // such small whole numbers are exact in float.
        pgeVertex expected = before.v[i];
        expected.x = 2 * expected.x + 1;
        expected.y = 2 * expected.y - 1;
        EXPECT_EQ(std::memcmp(&quad.v[i], &expected, sizeof expected), 0) << i;
    }
    EXPECT_EQ(quad.tex, before.tex);
    EXPECT_EQ(quad.blend, before.blend);
}

} // namespace
