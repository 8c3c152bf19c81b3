// Reading fonts: the same description in each of the four file formats, the differences
// between them, and what each reader does with broken or hostile files.
#include "FontTestSupport.h"

#include "host/zip/ZipWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

namespace fonttest {
namespace {

namespace fs = std::filesystem;

// Adds checks on glyph rectangles and page textures to the font fixture. Pages are told apart by
// width: page.bmp is 64 wide and page1.bmp 32.
class FontFormatsTest : public FontFixture {
protected:
    // The surface width of a page texture (0 for none).
    int PageWidth(pgeTexture texture) const { return texture ? pge_->Texture_GetWidth(texture, false) : 0; }
    // Returns void because ASSERT_NE leaves the function it stands in. The values are whole
    // pixels, so they are compared exactly.
    static void ExpectRect(const pgeFont::CharData* glyph, float x, float y, float w, float h) {
        ASSERT_NE(glyph, nullptr);
        float gx, gy, gw, gh;
        glyph->sprite->GetTextureRect(&gx, &gy, &gw, &gh);
        EXPECT_EQ(gx, x);
        EXPECT_EQ(gy, y);
        EXPECT_EQ(gw, w);
        EXPECT_EQ(gh, h);
    }
    // How many textures the recording backend holds now. Tests compare it with a count taken at
    // their start, so textures that were there before do not matter.
    size_t Textures() const { return backend_->textures.size(); }
};

// Two pages, a glyph on each, one above the 16-bit range and one on a page that is not there.
std::vector<Glyph> TwoPageGlyphs() {
    // The order is code, x, y, width, height, x offset, y offset, advance, page. 'A' is 10 × 12 at
    // (8, 4) on page 0, and 0x4E2D is 14 × 20 on page 1. 0x1F600 does not fit in 16 bits, so a
    // reader that cut codes to that size would lose it.
    return {{'A', 8, 4, 10, 12, 1, -2, 11, 0}, {0x4E2D, 2, 3, 14, 20, 0, 1, 15, 1}, {0x1F600, 0, 0, 5, 5, 0, 0, 6, 0}};
}

TEST_F(FontFormatsTest, TheThreeBmFontFormsDescribeTheSameFont) {
    const std::vector<std::string> pages = {"page.bmp", "page1.bmp"};
    // Text and binary files carry the line height 18 that is passed in. The XML form has none
    // here, so the height is that of the tallest glyph, 20 for 0x4E2D.
    const struct {
        const char* name;
        std::string file;
        float height;
    } cases[] = {
        {"text", Write("t.fnt", BmText(pages, TwoPageGlyphs(), 18)), 18},
        {"binary", Write("b.fnt", BmBinary(pages, TwoPageGlyphs(), 18)), 18},
        {"xml: the tallest glyph, no common", Write("x.fnt", BmXml(pages, TwoPageGlyphs())), 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pgeFont font(c.file.c_str());
        EXPECT_TRUE(font.UsesOffsetMetrics());
        EXPECT_EQ(font.GetHeight(), c.height);
        ASSERT_EQ(font.GetPages().size(), 2u);
        EXPECT_EQ(PageWidth(font.GetPages()[0]), 64);
        EXPECT_EQ(PageWidth(font.GetPages()[1]), 32);

        const pgeFont::CharData* a = font.GetGlyph('A');
        ExpectRect(a, 8, 4, 10, 12);
        EXPECT_EQ(a->sprite->GetTexture(), font.GetPages()[0]);
        EXPECT_EQ(a->xOffset, 1);
        EXPECT_EQ(a->yOffset, -2);
        EXPECT_EQ(a->xAdvance, 11);
        // These formats give offsets and an advance, so the spacing used by "[PGEFONT]" files
        // stays 0.
        EXPECT_EQ(a->pre, 0);
        const pgeFont::CharData* cjk = font.GetGlyph(0x4E2D);
        ExpectRect(cjk, 2, 3, 14, 20);
        EXPECT_EQ(cjk->sprite->GetTexture(), font.GetPages()[1]);
        ExpectRect(font.GetGlyph(0x1F600), 0, 0, 5, 5);
        EXPECT_EQ(font.GetGlyph('B'), nullptr);
        // The neighbour of a glyph that exists: a lookup must match the whole code, not the
        // nearest or a shortened one.
        EXPECT_EQ(font.GetGlyph(0x1F601), nullptr);
    }
}

TEST_F(FontFormatsTest, PgeFontReadsPrePostMetricsAndBothCodeSpellings) {
    // After the code come x, y, width, height, then the space before and after. An unquoted code
    // is hexadecimal, so 41 is 'A' and e9 is 0xE9. In the line with three quotes, the middle one
    // is the character itself.
    const std::string file = Write("f.fnt",
                                   "[PGEFONT]\r\n\r\nBitmap=page.bmp\n"
                                   "Char = \"A\", 1, 2, 10, 12, 3, 4\n"
                                   "Char=41,9,9,9,9,9,9\n"          // the same code again: the first wins
                                   "Char = e9 , 20, 0, 6, 14, 0, 1\n"  // bytes are code units as they are
                                   "Char = \"\"\", 30, 0, 4, 4, 0, 0\n"
                                   "Char = 100, 0, 0, 4, 4, 0, 0\n"  // above 255
                                   "Char = 42, 0, 0, 4, 4, 0\n"      // five numbers
                                   "Char = zz, 0, 0, 4, 4, 0, 0\n"   // no code
                                   "Char = 100000043, 0, 0, 4, 4, 0, 0\n"  // does not wrap round to 'C'
                                   "Char = 44" + std::string(260, ' ') + ", 0, 0, 4, 4, 0, 0\n"  // past 255
                                   "Comment line\n");
    pgeFont font(file.c_str());
    EXPECT_FALSE(font.UsesOffsetMetrics());
    // The tallest of the glyphs that were kept: 12 for 'A', 14 for 0xE9 and 4 for the quote.
    EXPECT_EQ(font.GetHeight(), 14);
    ASSERT_EQ(font.GetPages().size(), 1u);
    const pgeFont::CharData* a = font.GetGlyph('A');
    ExpectRect(a, 1, 2, 10, 12);
    EXPECT_EQ(a->pre, 3);
    EXPECT_EQ(a->post, 4);
    ExpectRect(font.GetGlyph(0xE9), 20, 0, 6, 14);
    ExpectRect(font.GetGlyph('"'), 30, 0, 4, 4);
    // From here on, each missing glyph stands for a line that had to be dropped whole. 0x43 would
    // exist if 100000043, which needs more than 32 bits, lost its top digit; 0x44 if a line of
    // more than 255 characters were still read.
    EXPECT_EQ(font.GetGlyph(0x100), nullptr);
    EXPECT_EQ(font.GetGlyph(0x42), nullptr);
    EXPECT_EQ(font.GetGlyph(0x43), nullptr);
    EXPECT_EQ(font.GetGlyph(0x44), nullptr);

    // The quoted letter and the hexadecimal code make the same glyph.
    const std::string quoted = Write("q.fnt", "[PGEFONT]\nBitmap = page.bmp\nChar = \"A\", 1, 2, 3, 4, 5, 6\n");
    const std::string hex = Write("h.fnt", "[PGEFONT]\nBitmap = page.bmp\nChar = 41, 1, 2, 3, 4, 5, 6\n");
    pgeFont q(quoted.c_str()), h(hex.c_str());
    // Draws one letter at a fixed place and returns the quads sent out, so the two fonts are
    // compared by what reaches the screen, not only by their tables.
    const auto drawA = [this](pgeFont& f) { return Draw([&] { f.Render(10, 10, PGETEXT_LEFT, "A"); }); };
    const std::vector<Quad> qa = drawA(q), ha = drawA(h);
    ASSERT_EQ(qa.size(), 1u);
    ASSERT_EQ(ha.size(), 1u);
    EXPECT_EQ(qa[0].x0, ha[0].x0);
    EXPECT_EQ(qa[0].x2, ha[0].x2);
    EXPECT_EQ(qa[0].u, ha[0].u);
    EXPECT_EQ(q.GetStringWidth(u"A"), h.GetStringWidth(u"A"));
}

TEST_F(FontFormatsTest, PgeFontStopsAtAMissingBitmapAndKeepsEveryTextureItUsed) {
    // Counted before the font exists. The inner scope runs the destructor, so that the count after
    // it shows what was given back.
    const size_t before = Textures();
    {
        // The codes 61 to 64 are 'a' to 'd'. Each glyph belongs to the Bitmap line last read, so
        // 'a' has none, 'b' is on page.bmp and 'c' on page1.bmp. The line for 'd' is well formed
        // and is lost only because reading has already ended.
        const std::string file = Write("f.fnt",
                                       "[PGEFONT]\nChar = 61, 0, 0, 4, 4, 0, 0\n"  // no page yet: skipped
                                       "Bitmap = page.bmp\nChar = 62, 0, 0, 4, 4, 0, 0\n"
                                       "Bitmap = page1.bmp\nChar = 63, 0, 0, 4, 4, 0, 0\n"
                                       "Bitmap = missing.bmp\nChar = 64, 0, 0, 4, 4, 0, 0\n");
        pgeFont font(file.c_str());
        EXPECT_EQ(font.GetGlyph('a'), nullptr);
        ASSERT_NE(font.GetGlyph('b'), nullptr);
        ASSERT_NE(font.GetGlyph('c'), nullptr);
        EXPECT_EQ(font.GetGlyph('d'), nullptr) << "reading stops at the bitmap that does not load";
        // Each glyph keeps the page it was made on.
        EXPECT_EQ(PageWidth(font.GetGlyph('b')->sprite->GetTexture()), 64);
        EXPECT_EQ(PageWidth(font.GetGlyph('c')->sprite->GetTexture()), 32);
        // Both pages are alive at once: the second Bitmap line must not free the first page, which
        // 'b' still draws from.
        EXPECT_EQ(Textures(), before + 2);
    }
    EXPECT_EQ(Textures(), before) << "the replaced page is freed too";
}

TEST_F(FontFormatsTest, PgeFontComesThroughTheResourceFilesAndBmFontsOnlyFromDisk) {
    const std::string pack = dir_ / "fonts.pak";
    {
        // The writer lives in its own scope, so it is finished and gone before the pack is
        // attached.
        host::ZipWriter writer(pack);
        const std::string pge = "[PGEFONT]\nBitmap = page.bmp\nChar = 61, 0, 0, 4, 4, 0, 0\n";
        const std::string bm = BmText({"page.bmp"}, BasicGlyphs());
        ASSERT_TRUE(writer.Add("Fonts/Packed.fnt", pge.data(), pge.size(), "pw"));
        ASSERT_TRUE(writer.Add("Fonts/PackedBm.fnt", bm.data(), bm.size(), "pw"));
        ASSERT_TRUE(writer.Commit());
    }
    ASSERT_TRUE(pge_->Resource_AttachPack(pack.c_str(), "pw"));
    fs::create_directories(dir_.Path() / "Fonts");
    // The page image is on disk and not in the pack, which holds the two descriptions only.
    WritePage("Fonts/page.bmp", 8, 8);
    pgetest::LogCapture log(dir_);
    {
        // Relative names: the pack entry is found beside the executable's stand-in folder.
        pgeFont packed("Fonts/Packed.fnt");
        EXPECT_NE(packed.GetGlyph('a'), nullptr);
        // This description is valid and would load from disk. From a pack it is handled by the
        // "[PGEFONT]" reader, which does not find its header and reports the format.
        pgeFont bm("Fonts/PackedBm.fnt");
        EXPECT_EQ(bm.GetGlyph('a'), nullptr);
        EXPECT_NE(log.Text().find("Font Fonts/PackedBm.fnt has incorrect format."), std::string::npos) << log.Text();

        // A file found nowhere is a different case from one with bad contents: the font is empty,
        // with height 0, and adds no message of its own.
        pgeFont missing("Fonts/Nowhere.fnt");
        EXPECT_EQ(missing.GetGlyph('a'), nullptr);
        EXPECT_EQ(missing.GetHeight(), 0);
        EXPECT_EQ(log.Text().find("Font Fonts/Nowhere.fnt"), std::string::npos) << "the font itself says nothing";
    }
    pge_->Resource_RemoveAllPacks();
}

TEST_F(FontFormatsTest, TextFormEdgeCases) {
    // These lines follow the basic glyphs, among them 'a' (97) and 'b' (98). The codes 120, 121
    // and 122 are 'x', 'y' and 'z'. The last line has odd blanks, an unknown key, a stray word and
    // no y, and must still give a glyph.
    const std::string extra =
        "kerning first=97 second=98 amount=-4\n"
        "char id=97 x=50 y=50 width=1 height=1 xoffset=0 yoffset=0 xadvance=99 page=0\n"  // a second 'a'
        "char id=120 x=1 y=2 width=3 height=4 xadvance=5\n"                              // no page: page 0
        "char id=121 x=1 y=2 width=3 height=4 xadvance=5 page=7\n"                       // no such page
        "char id=-5 x=1 y=2 width=3 height=4 xadvance=5\n"
        "unknown a=1\n  char   id = 122 x= 6 bogus=1 width =7 height=8 xadvance=9 page=0 trailing\r\n";
    const std::string file = Write("t.fnt", BmText({"page.bmp"}, BasicGlyphs(), 16, extra));
    pgeFont font(file.c_str());
    ExpectRect(font.GetGlyph('a'), 0, 0, 8, 10);
    EXPECT_EQ(font.GetGlyph('a')->xAdvance, 10) << "the first definition stays";
    EXPECT_EQ(font.GetGlyph('x')->sprite->GetTexture(), font.GetPages()[0]);
    ASSERT_NE(font.GetGlyph('y'), nullptr);
    // A page number outside the list does not drop the glyph in the text form: it is kept with
    // texture 0, unlike in the XML form, where such a character is skipped.
    EXPECT_EQ(font.GetGlyph('y')->sprite->GetTexture(), 0u) << "a glyph without texture";
    // The missing y reads as 0, and "x= 6" and "width =7" are read in spite of their blanks.
    ExpectRect(font.GetGlyph('z'), 6, 0, 7, 8);
    EXPECT_EQ(font.GetGlyph('z')->xAdvance, 9);

    // Kerning is read and never applied.
    const std::string plain = Write("p.fnt", BmText({"page.bmp"}, BasicGlyphs()));
    pgeFont unkerned(plain.c_str());
    // The string "abab" holds the kerned pair 'a', 'b' twice. If the amount of -4 were applied,
    // the left edges would differ from those of the font without kerning.
    const auto run = [this](pgeFont& f) { return Lefts(Draw([&] { f.Render(0, 0, PGETEXT_LEFT, "abab"); })); };
    EXPECT_EQ(run(font), run(unkerned));
}

TEST_F(FontFormatsTest, DuplicateIdsKeepTheFirstInTextAndBinaryAndTheLastInXml) {
    std::vector<Glyph> glyphs = BasicGlyphs();
    // The second 'a' differs in its place: the first lies at x = 0, this one at x = 33, so the x
    // that is read tells which definition won.
    glyphs.push_back({'a', 33, 33, 3, 3, 0, 0, 3, 0});
    const struct {
        const char* name;
        std::string file;
        float x;
    } cases[] = {
        {"text", Write("t.fnt", BmText({"page.bmp"}, glyphs)), 0},
        {"binary", Write("b.fnt", BmBinary({"page.bmp"}, glyphs)), 0},
        {"xml", Write("x.fnt", BmXml({"page.bmp"}, glyphs)), 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pgeFont font(c.file.c_str());
        ASSERT_NE(font.GetGlyph('a'), nullptr);
        float x, y, w, h;
        font.GetGlyph('a')->sprite->GetTextureRect(&x, &y, &w, &h);
        EXPECT_EQ(x, c.x);
    }
}

TEST_F(FontFormatsTest, AMissingPageLeavesABmFontWithoutGlyphs) {
    const size_t before = Textures();
    pgetest::LogCapture log(dir_);
    // A page that loaded before the missing one stays in the list, so one is kept. In the last
    // case a second common line asks for two pages after the only page line, and the list is
    // expected to be empty.
    const struct {
        const char* name;
        std::string file;
        size_t pagesKept;
    } cases[] = {
        {"text", Write("t.fnt", BmText({"page.bmp", "gone.bmp"}, BasicGlyphs())), 1},
        {"binary", Write("b.fnt", BmBinary({"page.bmp", "gone.bmp"}, BasicGlyphs())), 1},
        {"text, a page never named", Write("n.fnt", BmText({"page.bmp"}, BasicGlyphs()) + "common pages=2\n"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            pgeFont font(c.file.c_str());
            EXPECT_EQ(font.GetGlyph('a'), nullptr);
            EXPECT_EQ(font.GetPages().size(), c.pagesKept);
        }
        // Having no glyphs does not mean having no textures: the page that did load must be freed
        // with the font.
        EXPECT_EQ(Textures(), before);
    }
    // XML: the load fails and the file is read again as "[PGEFONT]", which refuses it.
    const std::string xml = Write("x.fnt", BmXml({"page.bmp", "gone.bmp"}, BasicGlyphs()));
    {
        pgeFont font(xml.c_str());
        EXPECT_EQ(font.GetGlyph('a'), nullptr);
        EXPECT_EQ(font.GetHeight(), 0);
    }
    EXPECT_NE(log.Text().find("Font " + xml + " has incorrect format."), std::string::npos) << log.Text();
    EXPECT_EQ(Textures(), before);
}

TEST_F(FontFormatsTest, BinaryFormRejectsBadVersionsAndBlocksKeepingWhatCameBefore) {
    const std::vector<std::string> pages = {"page.bmp"};
    // A block starts with a type byte and a 32-bit size. This one claims -1 bytes, which would
    // move the reading position backwards if it were taken as it stands.
    std::string negative = "\x05";
    Put32(negative, -1);
    // The size is positive but close to the 32-bit limit: added to a position of 16 or more, it
    // overflows a signed 32-bit sum. Only three bytes follow it in the file.
    std::string huge = "\x05";
    Put32(huge, 0x7FFFFFF0);
    // The common block has 6 bytes, which is too few. The pages and characters behind it are
    // sound, yet no glyph may come of them.
    std::string shortCommon = "BMF\x03" + Block(2, std::string(6, '\x10')) + PagesBlock(pages) +
                              CharsBlock(BasicGlyphs());
    // One page is declared and three are named. The extra names are refused, while the glyphs on
    // page 0 are still read.
    std::string overfullPages = "BMF\x03" + CommonBlock(16, 1) + PagesBlock({"page.bmp", "page1.bmp", "x.bmp"}) +
                                CharsBlock(BasicGlyphs());
    // 5 bytes of block head and 20 of record make one whole character, 'a'. The second block of
    // type 4 holds 19 bytes, one short of a record, so nothing is read from it.
    std::string cutRecord = BmBinary(pages, {}) + CharsBlock({{'a', 0, 0, 8, 10, 0, 0, 10, 0}}).substr(0, 5 + 20) +
                            Block(4, std::string(19, '\x01'));
    // `hasA` tells whether the glyphs read before the fault must survive. Faults behind the
    // characters keep them; a wrong version or a short common block comes before them and leaves
    // none.
    const struct {
        const char* name;
        std::string content;
        bool hasA;
        const char* logged;
    } cases[] = {
        {"version 2", BmBinary(pages, BasicGlyphs(), 16, 2), false, "binary version 2 is not 3"},
        {"unknown block after the chars", BmBinary(pages, BasicGlyphs(), 16, 3, Block(9, "xyz")), true,
         "unknown block type 9"},
        {"block size below zero", BmBinary(pages, BasicGlyphs(), 16, 3, negative), true, "runs past the end"},
        {"block size past the end", BmBinary(pages, BasicGlyphs(), 16, 3, huge + "abc"), true, "runs past the end"},
        {"block size cut off", BmBinary(pages, BasicGlyphs(), 16, 3, "\x04\x01"), true, "is cut short"},
        {"common block too short", shortCommon, false, "common block is too short"},
        {"more page names than pages", overfullPages, true, "page 1 is not below the page count 1"},
        {"a record cut short is not read", cutRecord, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that a message has to come from the font just read.
        pgetest::LogCapture log(dir_);
        const std::string file = Write("b.fnt", c.content);
        pgeFont font(file.c_str());
        EXPECT_EQ(font.GetGlyph('a') != nullptr, c.hasA);
        if (c.logged) {
            EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
        }
        if (c.hasA) {
            EXPECT_EQ(font.GetPages().size(), 1u);
        }
    }
}

TEST_F(FontFormatsTest, TheFirstBytesChooseTheFormAndTheLastLineNeedsNoBreak) {
    const std::string lastLine = BmText({"page.bmp"}, {}) + "char id=97 x=0 y=0 width=8 height=10 xadvance=10 page=0";
    // `offsetMetrics` shows which reader was chosen, since only "[PGEFONT]" files turn it off. Too
    // few bytes for a signature fall to the text reader, which finds no lines it knows and gives
    // an empty font.
    const struct {
        const char* name;
        std::string content;
        bool offsetMetrics;  // false: read as "[PGEFONT]"
        float widthOfA;      // 0: no 'a'
    } cases[] = {
        {"text, the last line without a break", lastLine, true, 8},
        {"text, the last line ending in a carriage return", lastLine + "\r", true, 8},
        {"text, a NUL inside a line",
         BmText({"page.bmp"}, {}) + "char id=97" + std::string(1, '\0') + " width=6 height=4\n", true, 6},
        {"empty: text", "", true, 0},
        {"shorter than a signature: text", "BM", true, 0},
        {"the binary header alone", "BMF\x03", true, 0},
        {"the \"[PGEFONT]\" header alone", "[PGEFONT]", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pgetest::LogCapture log(dir_);
        const std::string file = Write("f.fnt", c.content);
        pgeFont font(file.c_str());
        EXPECT_EQ(font.UsesOffsetMetrics(), c.offsetMetrics);
        const pgeFont::CharData* a = font.GetGlyph('a');
        EXPECT_EQ(a ? a->sprite->GetWidth() : 0.0f, c.widthOfA);
        // None of these files counts as wrongly formatted, not even the empty ones.
        EXPECT_EQ(log.Text().find("Font " + file), std::string::npos) << log.Text();
    }
}

TEST_F(FontFormatsTest, TextFormSkipsPagesOutsideTheDeclaredCount) {
    // A page line is checked against the count declared so far, which is 0 before any common line.
    // Refusing a page does not stop the reading: 'a' is still there in the first three cases.
    const struct {
        const char* name;
        std::string content;
        size_t pages;
        bool hasA;
        const char* logged;
    } cases[] = {
        {"page before common", "page id=0 file=\"page.bmp\"\n" + BmText({}, BasicGlyphs()), 0, true,
         "page 0 is not below the page count 0"},
        {"page id at the count",
         BmText({"page.bmp"}, BasicGlyphs()) + "page id=1 file=\"page1.bmp\"\n", 1, true,
         "page 1 is not below the page count 1"},
        {"page id below zero", BmText({"page.bmp"}, BasicGlyphs()) + "page id=-1 file=\"page1.bmp\"\n", 1, true,
         "page -1 is not below"},
        {"a huge page count", "common lineHeight=16 pages=2000000000\n", 0, false, "page count 2000000000 is out of range"},
        {"a bare file name stays whole",
         "common lineHeight=16 pages=1\npage id=0 file=page.bmp\nchar id=97 width=4 height=4\n", 1, true, nullptr},
        {"a one-character file name", "common lineHeight=16 pages=1\npage id=0 file=\"\nchar id=97\n", 0, false,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pgetest::LogCapture log(dir_);
        const std::string file = Write("t.fnt", c.content);
        pgeFont font(file.c_str());
        EXPECT_EQ(font.GetPages().size(), c.pages);
        EXPECT_EQ(font.GetGlyph('a') != nullptr, c.hasA);
        if (c.logged) {
            EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
        }
    }
}

TEST_F(FontFormatsTest, XmlFormReadsSpacingAndPagePaths) {
    fs::create_directories(dir_.Path() / "fonts");
    WritePage("fonts/sub.bmp", 16, 16);
    // Spacing is across, then down. With one number both get it, and the blank before the 4 must
    // not matter.
    const struct {
        const char* name;
        std::string spacing;
        float advance, gap;
    } cases[] = {{"two values", "2,3", 2, 3}, {"one value serves both", " 4", 4, 4}, {"missing", "", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = BmXml({"sub.bmp"}, BasicGlyphs(), c.spacing);
        // Takes the attribute out altogether: the 11 characters are the blank, the name, the
        // equals sign and two quotes. An attribute left empty would be another case than a missing
        // one.
        if (c.spacing.empty())
            text.replace(text.find(" spacing=\"\""), 11, "");
        const std::string file = Write("fonts/x.fnt", text);
        pgeFont font(file.c_str());
        EXPECT_EQ(font.GetExtraAdvance(), c.advance);
        EXPECT_EQ(font.GetExtraLineGap(), c.gap);
        ASSERT_EQ(font.GetPages().size(), 1u);
        // The width of 16 belongs to sub.bmp, which lies in the fonts folder only, so the page was
        // looked up from the font's own folder.
        EXPECT_EQ(PageWidth(font.GetPages()[0]), 16) << "the page beside the font";
    }

    // Characters before their pages have no texture to go on and are skipped; a page id out
    // of range is skipped with a message.
    const std::string early = Write("e.fnt",
                                    "<?xml version=\"1.0\"?><font><chars><char id=\"97\" width=\"4\" height=\"30\"/>"
                                    "</chars><pages><page id=\"70000\" file=\"page1.bmp\"/><page id=\"0\" "
                                    "file=\"page.bmp\"/></pages><chars><char id=\"98\" width=\"4\" height=\"6\" "
                                    "page=\"5\"/><char id=\"99\" x=\" 7\" width=\"4\" height=\"6\"/></chars></font>");
    pgetest::LogCapture log(dir_);
    pgeFont font(early.c_str());
    EXPECT_EQ(font.GetGlyph('a'), nullptr);
    EXPECT_EQ(font.GetGlyph('b'), nullptr);
    ExpectRect(font.GetGlyph('c'), 7, 0, 4, 6);
    // The skipped 'a' is 30 high and must not count, so the height is the 6 of 'c'.
    EXPECT_EQ(font.GetHeight(), 6);
    EXPECT_EQ(font.GetPages().size(), 1u);
    EXPECT_NE(log.Text().find("page 70000 is out of range"), std::string::npos) << log.Text();
}

TEST_F(FontFormatsTest, XmlFontNamedWithoutAFolderFindsItsPagesBesideIt) {
    Write("plain.fnt", BmXml({"page.bmp"}, BasicGlyphs()));
    const fs::path old = fs::current_path();
    // The working folder belongs to the whole process. It is changed for the constructor alone and
    // put back before the first check, so a failed assertion cannot leave later tests in the wrong
    // folder. The pointer lets the font outlive that short stretch.
    fs::current_path(dir_.Path());
    auto font = std::make_unique<pgeFont>("plain.fnt");
    fs::current_path(old);
    ASSERT_EQ(font->GetPages().size(), 1u);
    EXPECT_EQ(PageWidth(font->GetPages()[0]), 64);
    EXPECT_NE(font->GetGlyph('a'), nullptr);
}

TEST_F(FontFormatsTest, TheDestructorFreesEveryPage) {
    const size_t before = Textures();
    // Text and XML pages come through different readers, and the font has to own the pages from
    // both.
    for (const std::string& file : {Write("t.fnt", BmText({"page.bmp", "page1.bmp"}, TwoPageGlyphs())),
                                    Write("x.fnt", BmXml({"page.bmp", "page1.bmp"}, TwoPageGlyphs()))}) {
        SCOPED_TRACE(file);
        {
            pgeFont font(file.c_str());
            EXPECT_EQ(Textures(), before + 2);
        }
        EXPECT_EQ(Textures(), before);
    }
}

TEST_F(FontFormatsTest, PagesNamingOneFileShareOneTexture) {
    const size_t before = Textures();
    // Forty pages, one file: without sharing, each would become a texture of its own.
    const std::vector<std::string> samePage(40, "page.bmp");
    for (const std::string& file :
         {Write("t.fnt", BmText(samePage, BasicGlyphs())),
          Write("p.fnt", "[PGEFONT]\nBitmap = page.bmp\nChar = 61, 0, 0, 4, 4, 0, 0\n"
                         "Bitmap = page.bmp\nChar = 62, 4, 0, 4, 4, 0, 0\n")}) {
        SCOPED_TRACE(file);
        {
            pgeFont font(file.c_str());
            ASSERT_FALSE(font.GetPages().empty());
            // The list may name the texture many times, but each entry must be the same handle.
            // The destructor therefore has to free by texture and not by entry.
            for (const pgeTexture page : font.GetPages())
                EXPECT_EQ(page, font.GetPages().front());
            EXPECT_NE(font.GetGlyph('a'), nullptr);
            EXPECT_EQ(Textures(), before + 1);
        }
        EXPECT_EQ(Textures(), before) << "the shared texture is freed once";
    }
}

TEST_F(FontFormatsTest, PagesPastTheBudgetAreNotLoaded) {
    // The budget is static and outlasts the test. The destructor puts it back to 0 also when an
    // assertion or a failure ends the test early.
    struct BudgetReset {
        ~BudgetReset() { pgeFont::SetPageBudgetForTests(0); }
    } reset;
    const size_t firstPage = 64 * 64 * 4;  // page.bmp; page1.bmp takes 32 × 32 × 4 more
    const size_t before = Textures();
    // The pages need 64 × 64 × 4 = 16384 and 32 × 32 × 4 = 4096 bytes, 20480 together. A budget of
    // exactly 20480 still admits both, and 20479 refuses the second.
    const struct {
        size_t budget;
        bool secondPageLoads;
    } cases[] = {{firstPage + 32 * 32 * 4, true}, {firstPage + 32 * 32 * 4 - 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        pgeFont::SetPageBudgetForTests(c.budget);
        pgetest::LogCapture log(dir_);
        {
            pgeFont font(Write("t.fnt", BmText({"page.bmp", "page1.bmp"}, TwoPageGlyphs())).c_str());
            // A BMFont with a page missing has no glyphs at all.
            EXPECT_EQ(font.GetGlyph('A') != nullptr, c.secondPageLoads);
            // When the second page is refused, the first has already been loaded and stays with
            // the font until it is destroyed.
            EXPECT_EQ(Textures(), before + (c.secondPageLoads ? 2 : 1));
        }
        EXPECT_EQ(Textures(), before);
        // The message must appear exactly when the page is refused; a warning at the exact limit
        // would fail as well.
        EXPECT_EQ(log.Text().find("page1.bmp would take the font's pages past") != std::string::npos,
                  !c.secondPageLoads)
            << log.Text();
    }
}

} // namespace
} // namespace fonttest
