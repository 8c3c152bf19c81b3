// Tokens of the resource-script language: the reading rules, the keyword table, put back,
// the value conversions and the message text, and safe reading of any input.
#include "platform/ResourceScriptTokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using T = ResourceScriptTokenizer;
using namespace std::string_literals;

// A copy of what the tokenizer reports for one token, kept so that readings can be compared after
// the tokenizer has moved on. The line is part of the comparison, so a miscounted line feed fails
// a test even when kinds and texts agree.
struct Token {
    int kind;
    std::string text;
    int line;
    bool operator==(const Token& other) const {
        return kind == other.kind && text == other.text && line == other.line;
    }
};

// GoogleTest prints values through this operator when a comparison fails. It has to be in the
// namespace of Token to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Token& token) {
    return out << "(" << token.kind << ", \"" << token.text << "\", line " << token.line << ")";
}

Token Current(const T& tokenizer) { return {tokenizer.Kind(), tokenizer.Text(), tokenizer.Line()}; }

// Every token up to and including the end. With `putBack`, each token is put back and read
// again first, and the second reading must match the first. A reading that does not end
// within one token per character fails instead of hanging.
std::vector<Token> ReadAll(const std::string& text, bool putBack) {
    T tokenizer(text, "test.res");
    std::vector<Token> tokens;
    // Each token other than the end uses up at least one character, so a text of n characters
    // needs at most n + 1 readings: "a,b" gives three tokens and the end. The <= allows that last
    // one, and lets an empty text reach its end.
    for (std::size_t guard = 0; guard <= text.size(); ++guard) {
        tokenizer.Next();
        if (putBack) {
            const Token first = Current(tokenizer);
            // After PutBack, Next has to deliver the same token again with the same kind, text and
            // line. The line is the delicate part, because a line feed passed on the way must not
            // be counted twice.
            tokenizer.PutBack();
            tokenizer.Next();
            EXPECT_EQ(Current(tokenizer), first) << "read again after put back";
        }
        tokens.push_back(Current(tokenizer));
        if (tokenizer.Kind() == T::kEnd) {
            // Reading past the end must keep giving the same end token on the same line, so that a
            // caller that asks once more neither runs off the text nor sees a new line number.
            tokenizer.Next();
            EXPECT_EQ(Current(tokenizer), tokens.back()) << "the end repeats";
            return tokens;
        }
    }
    // The tokens read so far are still returned, so the caller's comparison shows where the
    // reading went astray.
    ADD_FAILURE() << "no end after " << text.size() + 1 << " tokens";
    return tokens;
}

struct ReadCase {
    const char* what;
    // A std::string rather than a C string, because some texts contain a NUL and others are put
    // together from long runs of one character.
    std::string text;
    std::vector<Token> tokens;
};

TEST(ResourceScriptTokenizer, ReadsTokensByTheRules) {
    // The inputs are 200 characters long and the longest token text is 127, so the last 73
    // characters must be dropped and not come back as a second token.
    const std::string x200(200, 'x');
    const std::string x127(127, 'x');
    // In "12abz" the digits are followed by the hex letters a and b, so "12ab" becomes one string
    // and z another; in "1stLevel.png" the s is no hex letter, so 1 stays a number. "ALPHABLENDED"
    // gives ALPHABLEND and "ED", which depends on the longer keyword being tried before ALPHA. The
    // long hex colour keeps its 100 digits and 27 of the letters. Texts with a NUL need the s
    // suffix, since a plain literal would be cut there.
    const ReadCase cases[] = {
        {"blanks, tabs, CR and LF separate; each LF is a line",
         "Texture\tT1 \r\n{\n\n filename = t2.png }\n",
         {{T::kTexture, "Texture", 1}, {T::kString, "T1", 1}, {T::kOpenBrace, "{", 2},
          {T::kParamFilename, "filename", 4}, {T::kEquals, "=", 4}, {T::kString, "t2.png", 4},
          {T::kCloseBrace, "}", 4}, {T::kEnd, "", 5}}},
        {"comments run to the end of their line, between and after tokens",
         ";Particles\nSprite S1 ; } not read\n;\n  ; indented\nrect ;last",
         {{T::kSprite, "Sprite", 2}, {T::kString, "S1", 2}, {T::kParamRect, "rect", 5}, {T::kEnd, "", 5}}},
        {"a comment line before the first token", ";x\nfoo", {{T::kString, "foo", 2}, {T::kEnd, "", 2}}},
        {"quoted strings end at a quote, LF, CR or the end; the LF still counts",
         "\"a:b c;d\"x\n\"to lf\nnext\n\"to cr\rnext \"\" \"to eof",
         {{T::kString, "a:b c;d", 1}, {T::kString, "x", 1}, {T::kString, "to lf", 2}, {T::kString, "next", 3},
          {T::kString, "to cr", 4}, {T::kString, "next", 4}, {T::kString, "", 4}, {T::kString, "to eof", 4},
          {T::kEnd, "", 4}}},
        {"numbers of digits, '.' and '-'; hex letters right after make the whole hex run a string",
         "-1.5 .5 42, 1.2.3-4 - 80FFFFFF 80FF00FF 1e5 12abz 1stLevel.png",
         {{T::kNumber, "-1.5", 1}, {T::kNumber, ".5", 1}, {T::kNumber, "42", 1}, {T::kComma, ",", 1},
          {T::kNumber, "1.2.3-4", 1}, {T::kNumber, "-", 1}, {T::kString, "80FFFFFF", 1},
          {T::kString, "80FF00FF", 1}, {T::kString, "1e5", 1},
          {T::kString, "12ab", 1}, {T::kString, "z", 1}, {T::kNumber, "1", 1}, {T::kString, "stLevel.png", 1},
          {T::kEnd, "", 1}}},
        {"keywords match as case-sensitive prefixes, the first in table order",
         "SpriteA Fonts.png colorx Texture texture ALPHABLENDED ALPHAx true_x.png falsehood",
         {{T::kSprite, "Sprite", 1}, {T::kString, "A", 1}, {T::kFont, "Font", 1}, {T::kString, "s.png", 1},
          {T::kParamColor, "color", 1}, {T::kString, "x", 1}, {T::kTexture, "Texture", 1},
          {T::kParamTexture, "texture", 1}, {T::kConstAlphaBlend, "ALPHABLEND", 1}, {T::kString, "ED", 1},
          {T::kConstAlpha, "ALPHA", 1}, {T::kString, "x", 1}, {T::kBoolean, "true", 1},
          {T::kString, "_x.png", 1}, {T::kBoolean, "false", 1}, {T::kString, "hood", 1}, {T::kEnd, "", 1}}},
        {"bare strings end at blanks and , : = { } only",
         "a,b:c=d{e}f g\th;i\"j\rk",
         {{T::kString, "a", 1}, {T::kComma, ",", 1}, {T::kString, "b", 1}, {T::kColon, ":", 1},
          {T::kString, "c", 1}, {T::kEquals, "=", 1}, {T::kString, "d", 1}, {T::kOpenBrace, "{", 1},
          {T::kString, "e", 1}, {T::kCloseBrace, "}", 1}, {T::kString, "f", 1}, {T::kString, "g", 1},
          {T::kString, "h;i\"j", 1}, {T::kString, "k", 1}, {T::kEnd, "", 1}}},
        {"a text without a final newline",
         "Texture T {\nfilename = x.png",
         {{T::kTexture, "Texture", 1}, {T::kString, "T", 1}, {T::kOpenBrace, "{", 1},
          {T::kParamFilename, "filename", 2}, {T::kEquals, "=", 2}, {T::kString, "x.png", 2}, {T::kEnd, "", 2}}},
        {"an empty text", "", {{T::kEnd, "", 1}}},
        {"a NUL ends the text between tokens", "Sprite\nS\0Texture T\n"s,
         {{T::kSprite, "Sprite", 1}, {T::kString, "S", 2}, {T::kEnd, "", 2}}},
        {"a NUL ends the text inside a quoted string", "\"ab\0cd\" e"s, {{T::kString, "ab", 1}, {T::kEnd, "", 1}}},
        {"a NUL ends the text inside a comment", "; a\0\nb"s, {{T::kEnd, "", 1}}},
        {"a long bare string is cut and its rest dropped", x200 + " y",
         {{T::kString, x127, 1}, {T::kString, "y", 1}, {T::kEnd, "", 1}}},
        {"a long quoted string is cut and its rest dropped", "\"" + x200 + "\ny\" z",
         {{T::kString, x127, 1}, {T::kString, "y\"", 2}, {T::kString, "z", 2}, {T::kEnd, "", 2}}},
        {"a long number is cut and its rest dropped", std::string(200, '7') + " 8",
         {{T::kNumber, std::string(127, '7'), 1}, {T::kNumber, "8", 1}, {T::kEnd, "", 1}}},
        {"a long hex colour is cut and its rest dropped", std::string(100, '1') + std::string(100, 'F') + "\n",
         {{T::kString, std::string(100, '1') + std::string(27, 'F'), 1}, {T::kEnd, "", 2}}},
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(ReadAll(c.text, false), c.tokens) << c.what;
        // The same list must come out when each token is put back and read again, so a put back
        // that disturbs the position or the line count fails here too.
        EXPECT_EQ(ReadAll(c.text, true), c.tokens) << c.what << ", each token put back once";
    }
}

TEST(ResourceScriptTokenizer, EveryKeywordHasItsCode) {
    // The codes are written as numbers instead of the tokenizer's constants, so renumbering a
    // constant fails this test while it would go unnoticed in the others.
    const std::pair<const char*, int> keywords[] = {
        {"=", 5},           {":", 6},          {",", 7},           {"{", 8},          {"}", 9},
        {"true", 4},        {"false", 4},      {"Include", 11},    {"Resource", 12},  {"Texture", 13},
        {"Sound", 14},      {"Music", 15},     {"Stream", 16},     {"Target", 17},    {"Sprite", 18},
        {"Animation", 19},  {"Font", 20},      {"Particle", 21},   {"Distortion", 22}, {"StringTable", 23},
        {"filename", 26},   {"resgroup", 27},  {"mipmap", 28},     {"amplify", 29},   {"size", 30},
        {"zbuffer", 31},    {"texture", 32},   {"rect", 33},       {"hotspot", 34},   {"blendmode", 35},
        {"color", 36},      {"zorder", 37},    {"flip", 38},       {"scale", 39},     {"proportion", 40},
        {"rotation", 41},   {"frames", 42},    {"fps", 43},        {"mode", 44},      {"tracking", 45},
        {"spacing", 46},    {"sprite", 47},    {"mesh", 48},       {"COLORMUL", 51},  {"COLORADD", 52},
        {"ALPHABLEND", 53}, {"ALPHAADD", 54},  {"ZWRITE", 55},     {"NOZWRITE", 56},  {"FORWARD", 57},
        {"REVERSE", 58},    {"PINGPONG", 59},  {"NOPINGPONG", 60}, {"LOOP", 61},      {"NOLOOP", 62},
        {"CIRCLE", 63},     {"RECT", 64},      {"ALPHA", 65},
    };
    for (const auto& [text, code] : keywords) {
        // The letter after it shows that no word boundary is needed.
        const std::vector<Token> expected = {{code, text, 1}, {T::kString, "Z", 1}, {T::kEnd, "", 1}};
        // The Z must come out as a string of its own, which shows that the keyword took exactly
        // its own characters. For ALPHABLEND and ALPHAADD it also shows that the shorter ALPHA did
        // not match first.
        EXPECT_EQ(ReadAll(text + "Z"s, false), expected) << text;
    }
}

// The token text read alone, converted.
T ReadOne(const std::string& text) {
    // The callers look only at the token read here and its conversions; they do not call Next on
    // the returned tokenizer.
    T tokenizer(text, "test.res");
    tokenizer.Next();
    return tokenizer;
}

TEST(ResourceScriptTokenizer, NumbersConvertAsTheCLibraryDoes) {
    // Conversion reads as far as the text makes sense as a number and ignores the rest: "1.2.3"
    // gives 1 and 1.2, "12ab" gives 12, and "-" or "true" gives 0. The integer stops at the point,
    // so -1.5 becomes -1. Whole numbers too large for an int are held at INT_MAX or INT_MIN, while
    // the float keeps their size.
    const struct {
        const char* text;
        int asInt;
        float asFloat;
    } cases[] = {
        {"42", 42, 42.0f},       {"-1.5", -1, -1.5f},          {".5", 0, 0.5f},     {"-.25", 0, -0.25f},
        {"1.2.3", 1, 1.2f},      {"-", 0, 0.0f},               {"12ab", 12, 12.0f}, {"true", 0, 0.0f},
        {"0.125", 0, 0.125f},    {"99999999999", INT_MAX, 99999999999.0f},  {"-99999999999", INT_MIN, -99999999999.0f},
    };
    for (const auto& c : cases) {
        const T tokenizer = ReadOne(c.text);
        // This makes sure the text was read as a single token. Otherwise the conversions below
        // would be judged on a fragment, so the test stops here.
        ASSERT_EQ(tokenizer.Text(), c.text);
        EXPECT_EQ(tokenizer.ToInt(), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(tokenizer.ToFloat(), c.asFloat) << c.text;
    }
}

TEST(ResourceScriptTokenizer, BooleansAndColoursConvert) {
    // Only the first letter counts, t or T. "True" and "t" are not keywords and arrive as plain
    // strings, yet still convert to true, while "yes" and "1" are false.
    const std::pair<const char*, bool> booleans[] = {
        {"true", true}, {"false", false}, {"True", true}, {"t", true}, {"yes", false}, {"1", false},
    };
    for (const auto& [text, value] : booleans) {
        const T tokenizer = ReadOne(text);
        ASSERT_EQ(tokenizer.Text(), text);
        EXPECT_EQ(tokenizer.ToBool(), value) << text;
    }
    // The digits are read as hexadecimal in either letter case. Fewer than eight fill the value
    // from the low end, so "FF0000" leaves the top byte zero.
    const std::pair<const char*, uint32_t> colours[] = {
        {"80FFFFFF", 0x80FFFFFFu}, {"ffffffff", 0xFFFFFFFFu}, {"FF0000", 0x00FF0000u}, {"0", 0u},
    };
    for (const auto& [text, value] : colours) {
        const T tokenizer = ReadOne(text);
        ASSERT_EQ(tokenizer.Text(), text);
        EXPECT_EQ(tokenizer.ToColor(), value) << text;
    }
}

TEST(ResourceScriptTokenizer, MessagesNameTheScriptLineAndToken) {
    T tokenizer("Sprite S1 {\n  txture = T1\n  100%s\n", "fixture.res");
    // The steps share one tokenizer, so the reads add up. Four reach 'txture' after Sprite, S1 and
    // '{'. Four more pass '=', T1 and the number 100 and stop at '%s', which is split from the 100
    // because '%' belongs to no number. One more reaches the end.
    const struct {
        int reads;
        const char* first;
        const char* last;
        const char* message;
    } steps[] = {
        {4, "Unsupported resource parameter ", ".", "fixture.res, line 2: Unsupported resource parameter 'txture'."},
        // Token text is never read as a format.
        {4, "Unsupported value ", ".", "fixture.res, line 3: Unsupported value '%s'."},
        {1, "'}' missed, ", " encountered.", "fixture.res, line 4: '}' missed, '<EOF>' encountered."},
    };
    for (const auto& step : steps) {
        for (int i = 0; i < step.reads; ++i)
            tokenizer.Next();
        // The message is the script name, the line of the current token, the first part, the token
        // text in quotes and the last part. At the end of the text, <EOF> takes the place of the
        // token text.
        EXPECT_EQ(tokenizer.Message(step.first, step.last), step.message);
    }
    EXPECT_EQ(tokenizer.ScriptName(), "fixture.res");
}

// Every text of up to three characters from the ones the rules look at: each reading ends,
// stays inside the text (the sanitizers watch), keeps lines within the text's line feeds
// and survives put back.
TEST(ResourceScriptTokenizer, AnyShortTextReadsSafely) {
    // The s suffix keeps the NUL and the x after it. These 14 characters give 1 + 14 + 196 + 2744
    // = 2955 texts, so a character added here makes the test noticeably longer.
    const std::string alphabet = "\"-.1Aa;\n\r ,S\0x"s;
    std::vector<std::string> texts = {""};
    for (int length = 0; length < 3; ++length) {
        // The size is taken before the loop because texts grows while it runs. Each pass extends
        // just the texts of the current length, so no text is produced twice.
        const std::size_t shorter = texts.size();
        for (std::size_t i = 0; i < shorter; ++i)
            if (texts[i].size() == static_cast<std::size_t>(length))
                for (const char c : alphabet)
                    texts.push_back(texts[i] + c);
    }
    for (const std::string& text : texts) {
        const std::vector<Token> tokens = ReadAll(text, true);
        const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        for (const Token& token : tokens)
            EXPECT_LE(token.line, lines) << "in " << testing::PrintToString(text);
        // Stopping at the first text that fails keeps one broken rule from filling the output with
        // thousands of reports. HasFailure also sees the failures recorded inside ReadAll.
        if (HasFailure())
            return;
    }
}

} // namespace
