// The one hexadecimal digit reader behind the archive's settings, packed texts and fonts.
#include "host/text/HexDigits.h"

#include <gtest/gtest.h>

namespace {

TEST(HexDigits, DigitsOfEitherCaseAndNothingBesideThem) {
    const struct {
        char32_t c;
        int value;
    } cases[] = {
        {U'0', 0}, {U'9', 9}, {U'a', 10}, {U'f', 15}, {U'A', 10}, {U'F', 15},
        // The neighbours of each range.
        {U'/', -1}, {U':', -1}, {U'`', -1}, {U'g', -1}, {U'@', -1}, {U'G', -1},
        // Wide characters whose low byte is a digit, and a fullwidth digit.
        {U'\u0130', -1}, {U'\u0141', -1}, {U'\uFF10', -1},
        {0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::HexDigit(c.c), c.value) << static_cast<unsigned>(c.c);
    // A narrow byte above 127 is no digit either, whatever the sign of char.
    EXPECT_EQ(host::HexDigit(static_cast<char>(0xB0)), -1);
}

} // namespace
