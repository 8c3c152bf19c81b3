// Drawing, measuring and wrapping text: glyph placement under both metrics, alignment,
// colour tags, justification, formatted and boxed text, line counts and CJK breaking.
#include "FontTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace fonttest {
namespace {

constexpr float kPi = 3.14159265358979f;

class FontRenderTest : public FontFixture {
protected:
    // A BMFont text font over page.bmp with these glyphs (the basic set by default).
    std::unique_ptr<pgeFont> Font(const std::vector<Glyph>& glyphs = BasicGlyphs(), const std::string& name = "f.fnt") {
        // The font file is written first and then loaded by its absolute path. A test that needs a
        // second font passes another name, so the first file is not overwritten.
        return std::make_unique<pgeFont>(Write(name, BmText({"page.bmp"}, glyphs)).c_str());
    }
    static std::vector<uint32_t> Colours(const std::vector<Quad>& quads) { return Each(quads, &Quad::color); }
    using Floats = std::vector<float>;
};

TEST_F(FontRenderTest, OffsetMetricsPlaceEachGlyphAndBatchThem) {
    auto font = Font();
    // Quad corners run clockwise from the top left, so x0/y0 is the top left and x2/y2 the bottom
    // right.
    std::vector<Quad> q = Draw([&] { font->Render(100, 50, PGETEXT_LEFT, u"abcd"); });
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(backend_->draws.size(), 1u) << "glyphs of one page go out in one batch";
    EXPECT_EQ(q[0].x0, 101);  // x offset 1
    EXPECT_EQ(q[0].y0, 52);   // y offset 2
    EXPECT_EQ(q[0].x2, 109);
    EXPECT_EQ(q[0].y2, 62);
    EXPECT_EQ(Lefts(q), (Floats{101, 110, 120, 130}));

    // Scale applies to offsets and sizes, proportion only across; tracking widens each advance.
    font->SetScale(2);
    font->SetProportion(0.5f);
    font->SetTracking(3);
    q = Draw([&] { font->Render(100, 50, PGETEXT_LEFT, u"ab"); });
    ASSERT_EQ(q.size(), 2u);
    // The x offset is scaled but not narrowed by the proportion: 100 + 1 × 2 = 102. The width
    // takes both factors, 8 × 2 × 0.5 = 8.
    EXPECT_EQ(q[0].x0, 102);
    EXPECT_EQ(q[0].y0, 54);
    EXPECT_EQ(q[0].x2 - q[0].x0, 8);
    EXPECT_EQ(q[0].y2 - q[0].y0, 20);
    // The pen moves 10 × 2 × 0.5 = 10 plus the tracking of 3. 'b' has no offset, so its left edge
    // shows the pen itself, and two such advances give the width of 26.
    EXPECT_EQ(q[1].x0, 113);
    EXPECT_EQ(font->GetStringWidth(u"ab"), 26);

    // Rotation turns each glyph about its own top-left corner; the pen stays horizontal.
    font->SetScale(1);
    font->SetProportion(1);
    font->SetTracking(0);
    font->SetRotation(kPi / 2);
    q = Draw([&] { font->Render(100, 50, PGETEXT_LEFT, u"bc"); });
    ASSERT_EQ(q.size(), 2u);
    // A quarter turn swings the top-right corner from (108, 50) to (100, 58), straight below the
    // top left. The tolerance absorbs the rounding in sine and cosine.
    EXPECT_NEAR(q[0].x1, 100, 1e-4);
    EXPECT_NEAR(q[0].y1, 58, 1e-4);
    EXPECT_EQ(q[1].x0, 110);
    EXPECT_EQ(q[1].y0, 50);
}

TEST_F(FontRenderTest, PrePostMetricsMoveBeforeAndAfterTheSprite) {
    // The last two numbers of 'a' are its pre 2 and post 3, so one character advances 2 + 8 + 3 =
    // 13 and the second sprite starts at 13 + 2 = 15.
    const std::string file = Write("p.fnt", PgeFontText("page.bmp", {{'a', 0, 0, 8, 10, 2, 3}, {'?', 10, 0, 6, 10, 0, 0}}));
    pgeFont font(file.c_str());
    std::vector<Quad> q = Draw([&] { font.Render(0, 0, PGETEXT_LEFT, u"aa"); });
    EXPECT_EQ(Lefts(q), (Floats{2, 15}));
    EXPECT_EQ(font.GetStringWidth(u"aa"), 26);
    font.SetScale(2);
    q = Draw([&] { font.Render(0, 0, PGETEXT_LEFT, u"aa"); });
    // Pre, width and post all scale: the first sprite starts at 4 and the second at 26 + 4 = 30.
    EXPECT_EQ(Lefts(q), (Floats{4, 30}));
    EXPECT_EQ(q[0].y2, 20);
    EXPECT_EQ(font.GetStringWidth(u"aa"), 52);
}

TEST_F(FontRenderTest, AlignmentAnchorsEveryLine) {
    auto font = Font();
    const struct {
        const char* name;
        int align;
        // Left edges of 'W' and of 'a' on the next line. 'W' is 101 wide, so right alignment gives
        // 200 - 101 = 99 and centring 200 - 50 = 150, the half width 50.5 being cut to 50. "ab" is
        // 20 wide and 'a' adds its offset of 1, giving 181 and 191.
        float first, second;
    } cases[] = {
        {"left", PGETEXT_LEFT, 200, 201},
        {"right", PGETEXT_RIGHT, 99, 181},
        {"centre truncates the half width", PGETEXT_CENTER, 150, 191},
        {"vertical bits do not move a line", PGETEXT_CENTER | PGETEXT_BOTTOM, 150, 191},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Quad> q = Draw([&] { font->Render(200, 10, c.align, u"W\nab"); });
        ASSERT_EQ(q.size(), 3u);
        EXPECT_EQ(q[0].x0, c.first);
        EXPECT_EQ(q[1].x0, c.second);
        // One line height of 16 below the start, plus the y offset of 'a'.
        EXPECT_EQ(q[1].y0, 10 + 16 + 2);
    }
    // Line advance: (extra line gap + height) × spacing × scale.
    font->SetSpacing(1.5f);
    // The empty line still takes its room: two newlines move the pen down 2 × 16 × 1.5 = 48.
    const std::vector<Quad> q = Draw([&] { font->Render(0, 0, PGETEXT_LEFT, u"b\n\nb"); });
    EXPECT_EQ(Tops(q), (Floats{0, 48}));
}

TEST_F(FontRenderTest, MissingGlyphsDrawAsQuestionMarkOrTakeNoRoom) {
    auto font = Font();
    std::vector<Quad> q = Draw([&] { font->Render(0, 0, PGETEXT_LEFT, u"bXb"); });
    EXPECT_EQ(Lefts(q), (Floats{0, 10, 17}));
    EXPECT_EQ(font->GetStringWidth(u"bXb"), 27);
    // Malformed UTF-8 becomes a replacement character, which this font lacks too.
    EXPECT_EQ(Lefts(Draw([&] { font->Render(0, 0, PGETEXT_LEFT, "b\xFF" "b"); })), (Floats{0, 10, 17}));

    std::vector<Glyph> noQuestion = BasicGlyphs();
    // Index 5 of BasicGlyphs is '?'. Without that fallback a missing character neither draws nor
    // advances, so the second 'b' follows directly at 10.
    noQuestion.erase(noQuestion.begin() + 5);
    auto bare = Font(noQuestion, "bare.fnt");
    q = Draw([&] { bare->Render(0, 0, PGETEXT_LEFT, u"bXb"); });
    EXPECT_EQ(Lefts(q), (Floats{0, 10}));
    EXPECT_EQ(bare->GetStringWidth(u"bXb"), 20);
}

TEST_F(FontRenderTest, ColourTagsSetRedGreenBlueAndKeepTheBaseAlpha) {
    auto font = Font();
    font->SetColor(0x80FFFFFF);
    std::vector<Quad> q = Draw([&] { font->Render(0, 0, PGETEXT_LEFT, "b<color:ff0000>b</color>b"); });
    EXPECT_EQ(Colours(q), (std::vector<uint32_t>{0x80FFFFFF, 0x80FF0000, 0x80FFFFFF}));
    EXPECT_EQ(Lefts(q), (Floats{0, 10, 20}));
    EXPECT_EQ(font->GetStringWidth(u"b<color:ff0000>b</color>b"), 30);

    // The cases share one font and run in order, because a colour left open by a tag outlasts the
    // Render call. A closing tag goes back to the colour given to SetColor, not to the one the
    // call began with: the third case starts at 0x80345678 and ends at 0x80FFFFFF.
    const struct {
        const char* text;
        uint32_t after;  // the font's colour once drawn
    } cases[] = {
        {"<color: 0x00ff00>b", 0x8000FF00},
        {"<color:12345678>b", 0x80345678},  // alpha always from the base colour
        {"<color:ff>b</ color>", 0x80FFFFFF},
        {"<color:ff>b<bold>", 0x800000FF},   // an unknown tag changes nothing
        {"<color:zz>b", 0x800000FF},         // no digits: the colour stays (from the case before)
        {"<color:ff0000", 0x80FF0000},       // no '>' needed to set it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Draw([&] { font->Render(0, 0, PGETEXT_LEFT, c.text); });
        EXPECT_EQ(font->GetColor(), c.after);
    }
}

TEST_F(FontRenderTest, AnUnclosedTagHidesTheRestAndTagsNeedALessThanOrQuestionGlyph) {
    auto font = Font();
    EXPECT_EQ(Draw([&] { font->Render(0, 0, PGETEXT_LEFT, u"bb<cd"); }).size(), 2u);
    // Measuring skips the same text as drawing, so only the two 'b' glyphs count.
    EXPECT_EQ(font->GetStringWidth(u"bb<cd"), 20);
    EXPECT_EQ(font->GetStringWidth(u"b<c\nddd", true), 10) << "the tag runs on across lines";

    std::vector<Glyph> noTagGlyphs = BasicGlyphs();
    noTagGlyphs.erase(noTagGlyphs.begin() + 5, noTagGlyphs.begin() + 7);  // '?' and '<'
    auto bare = Font(noTagGlyphs, "bare.fnt");
    // With neither glyph present the text is not read as a tag. '<' and '>' are both missing from
    // the font and take no room, which leaves 'b' at 0 and 'c' at 10.
    const std::vector<Quad> q = Draw([&] { bare->Render(0, 0, PGETEXT_LEFT, u"<b>c"); });
    EXPECT_EQ(Lefts(q), (Floats{0, 10})) << "the '<' is skipped and the letters drawn";
}

TEST_F(FontRenderTest, EmptyTextDrawsNothingAndMeasuresZero) {
    auto font = Font();
    EXPECT_TRUE(Draw([&] { font->Render(0, 0, PGETEXT_CENTER, ""); }).empty());
    EXPECT_TRUE(Draw([&] { font->PrintfBox(0, 0, 100, 100, PGETEXT_MIDDLE, "%s", u""); }).empty());
    EXPECT_EQ(font->GetStringWidth(u""), 0);
    EXPECT_EQ(font->GetStringWidthNarrow(""), 0);
    // Empty text still counts as one line, although it draws no glyph.
    EXPECT_EQ(font->GetLineCount(100, "%s", u""), 1);
}

TEST_F(FontRenderTest, JustificationStretchesLinesEndedByANewline) {
    auto font = Font();
    font->SetJustificationWidth(300);
    // The first line is 70 wide unstretched: six letters of 10 and two spaces of 5. Spaces are
    // drawn as quads too, hence ten in all. The last line has no newline after it and keeps its
    // natural positions.
    const std::vector<Quad> q = Draw([&] { font->Render(0, 0, PGETEXT_LEFT, u"ab cd bc\nab"); });
    ASSERT_EQ(q.size(), 10u);
    // Each space gets (300 - 70) / 2 / 2 = 57.5 before and after it.
    EXPECT_EQ(Lefts(q), (Floats{1, 10, 77.5f, 140, 150, 217.5f, 280, 290, 1, 10}));
    EXPECT_EQ(q[7].x0 + 10, 300) << "the first line ends at the justification width";

    // With false only the first line is measured, and it counts as justified just when a newline
    // ends it. With true the result is the justification width even for this single line without a
    // newline.
    EXPECT_EQ(font->GetStringWidth(u"ab", false), 20);
    EXPECT_EQ(font->GetStringWidth(u"ab", true), 300);
    EXPECT_EQ(font->GetStringWidth(u"ab\nb", false), 300);
    EXPECT_EQ(font->GetStringWidthNarrow("ab\nabcd"), 40) << "not justified";
    // A line without spaces is not stretched.
    EXPECT_EQ(Lefts(Draw([&] { font->Render(0, 0, PGETEXT_LEFT, u"bc\nb"); })), (Floats{0, 10, 0}));
}

TEST_F(FontRenderTest, WidthTakesTheWidestLineSkippingRunsOfLineBreaks) {
    auto font = Font();
    EXPECT_EQ(font->GetStringWidth(u"bb\n\r\n\rbcd", true), 30);
    // False stops at the first line break, so only "bb" is measured.
    EXPECT_EQ(font->GetStringWidth(u"bb\n\r\n\rbcd", false), 20);
    EXPECT_EQ(font->GetStringWidthNarrow("bbbb\nb"), 40);
    font->SetScale(2);
    font->SetProportion(0.25f);
    // Four advances of 10 × 2 × 0.25 = 5 each.
    EXPECT_EQ(font->GetStringWidth(u"bbbb"), 20);
}

TEST_F(FontRenderTest, PrintfFormatsAndCutsAt2047Characters) {
    auto font = Font();
    // '7' is not in the font and shows as '?', so this checks the position of the formatted digit,
    // not its shape.
    EXPECT_EQ(Lefts(Draw([&] { font->Printf(0, 0, PGETEXT_LEFT, "%s%d", "b", 7); })), (Floats{0, 10}));
    const std::string longText(3000, 'b');
    EXPECT_EQ(Draw([&] { font->Printf(0, 0, PGETEXT_LEFT, "%s", longText.c_str()); }).size(), 2047u);
    // PrintfBox takes 16-bit text for "%s", unlike Printf, so the long string is converted first.
    // The huge box width keeps wrapping out of the count.
    EXPECT_EQ(Draw([&] { font->PrintfBox(0, 0, 1e9f, 100, PGETEXT_LEFT, "%s", font->GetWideText(longText).c_str()); })
                  .size(),
              2047u);
    // The text cache hands back the same conversion for the same text.
    EXPECT_EQ(&font->GetWideText("abc"), &font->GetWideText(std::string("ab") + "c"));
}

TEST_F(FontRenderTest, PrintfBoxDrawsPlainTextLiterallyAndWrapsAtSpaces) {
    auto font = Font();
    std::vector<Quad> q = Draw([&] { font->PrintfBox(0, 0, 200, 50, PGETEXT_LEFT, "%s", u"100%"); });
    EXPECT_EQ(Lefts(q), (Floats{0, 7, 14, 21})) << "four characters, the '%' among them";

    // The space at which a line breaks is not drawn: "ab cd abcd" gives eight quads, while "b b"
    // on one line gives three. In a box of 35, "ab cd" would need 45, so "cd" moves down. "abcd"
    // needs 40 and overflows its own line, since words are not split.
    const struct {
        const char* name;
        std::u16string text;
        float box;
        Floats lefts, tops;
    } cases[] = {
        {"words move down", u"ab cd abcd", 35, {1, 10, 0, 10, 1, 10, 20, 30}, {2, 0, 16, 16, 34, 32, 32, 32}},
        {"a wide word stands alone", u"b W b", 50, {0, 0, 0}, {0, 16, 32}},
        {"all fits", u"b b", 100, {0, 10, 15}, {0, 0, 0}},
        {"no break after the last word", u"bbbbbbbbbb", 30, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, Floats(10, 0)},
        {"a text newline counts as a break", u"b\nb b", 100, {0, 0, 10, 15}, {0, 16, 16, 16}},
        {"a wide word after a text newline adds no empty line", u"bb\nW", 50, {0, 10, 0}, {0, 0, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        q = Draw([&] { font->PrintfBox(0, 0, c.box, 200, PGETEXT_LEFT, "%s", c.text.c_str()); });
        EXPECT_EQ(Lefts(q), c.lefts);
        EXPECT_EQ(Tops(q), c.tops);
    }
}

TEST_F(FontRenderTest, PrintfBoxAlignsTheLinesInTheBox) {
    auto font = Font();
    const struct {
        const char* name;
        int align;
        Floats lefts, tops;
    } cases[] = {
        {"top left", PGETEXT_LEFT | PGETEXT_TOP, {10, 10}, {20, 36}},
        {"bottom right", PGETEXT_RIGHT | PGETEXT_BOTTOM, {100, 100}, {88, 104}},  // 20 + 100 - 32
        {"middle centre", PGETEXT_CENTER | PGETEXT_MIDDLE, {55, 55}, {54, 70}},   // 10 + 90 / 2 - 10 / 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Quad> q = Draw([&] { font->PrintfBox(10, 20, 100, 100, c.align, "%s", u"b\nb"); });
        EXPECT_EQ(Lefts(q), c.lefts);
        EXPECT_EQ(Tops(q), c.tops);
    }
}

TEST_F(FontRenderTest, CjkTextWrapsBetweenCharactersRespectingMarks) {
    // 一 二 and the marks 。(closing) 「 (opening) 」(closing), each 10 wide.
    std::vector<Glyph> glyphs;
    int x = 0;
    // The x position grows before it is used, so the five glyph cells start at 10, 20 and so on up
    // to 50, inside the 64 pixel page.
    for (int code : {0x4E00, 0x4E8C, 0x3002, 0x300C, 0x300D})
        glyphs.push_back({code, x += 10, 0, 8, 10, 0, 0, 10, 0});
    auto font = Font(glyphs, "cjk.fnt");
    const std::u16string text = u"\u4E00\u4E8C\u3002\u300C\u4E00\u300D\u4E8C";
    // "一二" is 20 wide and would fit in 25, but 。 would then begin the next line, so 二 moves down
    // with it. 「一」 cannot be split at either mark and stays whole at 30, wider than the box.
    const std::vector<Quad> q = Draw([&] { font->PrintfBox(0, 0, 25, 100, PGETEXT_LEFT, "%s", text.c_str()); });
    // 一 | 二。| 「一」| 二: no line starts with a closing mark or ends with an opening one.
    EXPECT_EQ(Tops(q), (Floats{0, 16, 16, 32, 32, 32, 48}));
    EXPECT_EQ(Lefts(q), (Floats{0, 0, 10, 0, 10, 20, 0}));
    EXPECT_EQ(font->GetLineCount(25, "%s", text.c_str()), 1) << "line counting breaks only at spaces";
}

TEST_F(FontRenderTest, GetLineCountBreaksAtSpaces) {
    auto font = Font();
    // A wide word opens a new line only when something already stands on the current one: "W"
    // counts 1 but "ab W" counts 2. A trailing newline adds a line, so "ab\ncd\n" counts 3.
    const struct {
        const char* name;
        std::u16string text;
        float width;
        int lines;
    } cases[] = {
        {"words move down", u"ab cd abcd", 35, 3},
        {"a wide word at a line start followed by a space", u"W ab", 50, 2},
        {"a wide word alone", u"W", 50, 1},
        {"a wide word after a word", u"ab W", 50, 2},
        {"text newlines", u"ab\ncd\n", 500, 3},
        {"a wide word before a text newline", u"W\nab", 50, 2},
        {"percent signs are text", u"100% 100%", 500, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(font->GetLineCount(c.width, "%s", c.text.c_str()), c.lines) << c.name;
}

TEST_F(FontRenderTest, DepthAndBlendModeReachEveryGlyph) {
    std::vector<Glyph> glyphs = BasicGlyphs();
    // This code lies above 0xFFFF, so the loop below also covers a character that does not fit in
    // one 16-bit unit.
    glyphs.push_back({0x1F600, 0, 0, 4, 4, 0, 0, 4, 0});
    auto font = Font(glyphs);
    font->SetZ(0.25f);
    font->SetBlendMode(BLEND_COLORADD | BLEND_ALPHABLEND);
    for (uint32_t code : {uint32_t('a'), uint32_t('W'), 0x1F600u}) {
        const pgeFont::CharData* glyph = font->GetGlyph(code);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->sprite->GetZ(), 0.25f);
        EXPECT_EQ(glyph->sprite->GetBlendMode(), BLEND_COLORADD | BLEND_ALPHABLEND);
    }
    // The sprites hold the settings by now; drawing checks that they also reach the vertices and
    // the batch state.
    Draw([&] { font->Render(0, 0, PGETEXT_LEFT, u"ab"); });
    ASSERT_FALSE(backend_->draws.empty());
    EXPECT_TRUE(backend_->draws.back().state.colorAdd);
    EXPECT_EQ(backend_->draws.back().vertices[0].z, 0.25f);
}

} // namespace
} // namespace fonttest
