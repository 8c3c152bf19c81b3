// UTF-8 to UTF-16 and back: valid text converts exactly, malformed input of every kind
// becomes U+FFFD instead of an exception.
#include "foundation/TextConvert.h"

#include <gtest/gtest.h>

#include <string>

using PelorinEngine::Utf8ToWide;
using PelorinEngine::WideToUtf8;

namespace {

// Each pair is converted in both directions. The rows cover sequences of one to four bytes, the
// longest of which becomes a surrogate pair. The text with a NUL inside is built with an explicit
// length, because a plain literal would end at the NUL.
TEST(TextConvert, ValidTextConvertsBothWays) {
    const struct {
        std::string utf8;
        std::u16string wide;
    } cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA4", u"\u00E4"},
        {"\xD0\xB4\xD0\xB0", u"\u0434\u0430"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.utf8);
        EXPECT_EQ(Utf8ToWide(k.utf8), k.wide);
        EXPECT_EQ(WideToUtf8(k.wide), k.utf8);
    }
}

// One malformed sequence gives one U+FFFD, however many bytes it has: the four bytes beyond
// U+10FFFF become a single mark. A valid character after a truncated sequence is not swallowed, so
// the "z" survives.
TEST(TextConvert, MalformedInputIsReplacedNotThrown) {
    const struct {
        const char* name;
        std::string utf8;
        std::u16string wide;
    } cases[] = {
        {"a Windows-1252 byte", "a\xE4z", u"a\uFFFDz"},
        {"a stray continuation byte", "\x80z", u"\uFFFDz"},
        {"a truncated sequence at the end", "a\xC3", u"a\uFFFD"},
        {"a truncated sequence in the middle", "\xE2\x82z", u"\uFFFDz"},
        {"an overlong form", "\xC0\xAF", u"\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"an invalid lead byte", "\xFF", u"\uFFFD"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::u16string wide;
        EXPECT_NO_THROW(wide = Utf8ToWide(k.utf8));
        EXPECT_EQ(wide, k.wide);
    }
    // Lone surrogates on the way back.
    EXPECT_EQ(WideToUtf8(std::u16string(1, u'\xD800') + u"a"), "\xEF\xBF\xBD" "a");
    // A low surrogate with nothing before it is replaced as well; the three bytes are U+FFFD in
    // UTF-8.
    EXPECT_EQ(WideToUtf8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
}

} // namespace
