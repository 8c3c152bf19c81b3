// Wide formatting: "%s" takes UTF-16 text, numbers format as printf does, and the result
// is cut at the limit.
#include "foundation/TextConvert.h"
#include "foundation/WideFormat.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cfloat>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace PelorinEngine;

namespace {

// Turns variadic arguments into the va_list that FormatWide takes. The output starts with old
// text, so a call that appended to it or left it alone would show up in every comparison.
std::u16string Format(size_t limit, const char16_t* format, ...) {
    std::u16string out = u"left over";
    va_list args;
    va_start(args, format);
    FormatWide(out, format, args, limit);
    va_end(args);
    return out;
}

TEST(WideFormat, ConversionsFollowTheWideRules) {
    // The address goes in for %n, which must not store a count there; the check after the loop
    // expects the 7 to be unchanged.
    int written = 7;
    // All the formatting happens while this array is built, before the loop compares anything.
    // Short lengths keep the low bits only: 300 as %hhd is 300 - 256 = 44, and 0x12345 as %hx is
    // 2345. A rejected conversion such as %Ld is copied as text and takes no argument, so the
    // single 5 still reaches the final %d. With a limit of 3, 0.9999 at a huge precision gives
    // "0.9", not the "1.0" that a shortened precision would round to. The expected texts need a
    // 64-bit long and size_t, and a long double with a range up to about 1.19e+4932.
    const struct {
        const char* name;
        std::u16string got, expected;
    } cases[] = {
        {"plain text and %%", Format(100, u"100%% sure"), u"100% sure"},
        {"a UTF-16 string", Format(100, u"<%s>", u"\u4E2D%d"), u"<\u4E2D%d>"},
        {"width, left and precision", Format(100, u"[%5s|%-4s|%.2s]", u"ab", u"c", u"xyz"), u"[   ab|c   |xy]"},
        {"star width and precision", Format(100, u"[%*.*s]", 4, 1, u"pq"), u"[   p]"},
        {"a null string", Format(100, u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
        {"a narrow UTF-8 string", Format(100, u"%hs", "\xC3\xA4"), u"\u00E4"},
        {"numbers", Format(100, u"%d %05.1f %x %lld %u", -3, 2.25, 255u, 1LL << 40, 7u),
         u"-3 002.2 ff 1099511627776 7"},
        {"a code unit", Format(100, u"%c%3c", u'\u4E2D', u'x'), u"\u4E2D  x"},
        {"%n writes nothing", Format(100, u"a%nb", &written), u"ab"},
        {"an unknown conversion stays", Format(100, u"%y%"), u"%y%"},
        {"cut at the limit", Format(3, u"%s and more", u"abcdef"), u"abc"},
        {"padding is cut too", Format(4, u"%10s", u"a"), u"    "},
        {"a negative star precision is no precision", Format(100, u"%.*f|%.*d", -1, 2.5, -3, 7), u"2.500000|7"},
        {"a star width of INT_MIN left-justifies", Format(6, u"%*d|", INT_MIN, 7), u"7     "},
        {"a star width of INT_MAX pads to the limit", Format(600, u"%*d", INT_MAX, 7), std::u16string(600, u' ')},
        {"zero padding up to the limit keeps the sign", Format(6, u"%0*d", INT_MAX, -7), u"-00000"},
        {"a huge integer precision", Format(6, u"%.*x", INT_MAX, 7u), u"000000"},
        {"a huge float precision rounds as the whole number would", Format(3, u"%.*f", INT_MAX, 0.9999), u"0.9"},
        {"numbers longer than 511 characters", Format(1000, u"%.600f", 1.0), u"1." + std::u16string(600, u'0')},
        {"widths beyond 511 characters", Format(2000, u"%*d|", 1000, 7), std::u16string(999, u' ') + u"7|"},
        {"short lengths truncate as C does", Format(100, u"%hhd %hd %hhu %hx", 300, -1, 257, 0x12345), u"44 -1 1 2345"},
        {"every integer length",
         Format(100, u"%ld %lld %jd %zd %td", LONG_MIN + 1, LLONG_MIN, INTMAX_MIN, static_cast<ssize_t>(-5),
                static_cast<ptrdiff_t>(-6)),
         u"-9223372036854775807 -9223372036854775808 -9223372036854775808 -5 -6"},
        {"every unsigned length",
         Format(100, u"%lu %llx %ju %zu %tu", ULONG_MAX, ULLONG_MAX, UINTMAX_MAX, SIZE_MAX, static_cast<size_t>(7)),
         u"18446744073709551615 ffffffffffffffff 18446744073709551615 18446744073709551615 7"},
        {"floating lengths", Format(100, u"%Lf %lf %.3Le %a", 2.5L, 1.5, LDBL_MAX, 1.0),
         u"2.500000 1.500000 1.190e+4932 0x1p+0"},
        {"a length that does not fit is no conversion", Format(100, u"%Ld|%llf|%hf|%Lx|%hhs|%lp|%d", 5),
         u"%Ld|%llf|%hf|%Lx|%hhs|%lp|5"},
    };
    // Both sides are compared as UTF-8, so a failure prints readable text and the name of its
    // case.
    for (const auto& c : cases)
        EXPECT_EQ(WideToUtf8(c.got), WideToUtf8(c.expected)) << c.name;
    EXPECT_EQ(written, 7);
}

} // namespace
