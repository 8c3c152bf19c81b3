#pragma once
// Small string helpers: splitting on delimiters or sentence separators, hexadecimal and
// decimal conversion, line counting.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PelorinEngine {

// The six ASCII white-space bytes (blank, tab, line feed, carriage return, vertical tab,
// form feed), whatever locale the process runs in.
bool IsAsciiSpace(unsigned char c);

// The pieces of `text` between any of the delimiter characters. Empty pieces are dropped,
// except the last one: "a,,b" gives a, b; "a,b," gives a, b, ""; "" gives one "".
std::vector<std::string> ExplodeString(const std::string& delimiters, const std::string& text);

// Sentence-like pieces of the text trimmed of ASCII white space, each ending with its
// separator, then the rest when not empty. Where several separators match first, the
// longest wins; of equal length, the earlier in the list. Empty separators are ignored.
std::vector<std::string> SplitStringBySeparators(const std::string& text, const std::vector<std::string>& separators);

// Hexadecimal digits (no "0x") to a 32-bit value, per character c taken as a signed byte:
// n = c; if n > 96, n -= 39; if n > 64, n -= 7; n -= 48; n above 15 counts as 15; then
// value = value * 16 + n, modulo 2^32. Any letter gives at most 15 ("zz" is 255); a
// character below '0' or above 127 adds its negative n, also modulo 2^32.
uint32_t HexStringToInt(const std::string& text);

// A colour or number from a script's text: after a "0x" prefix hexadecimal (as
// HexStringToInt), otherwise a decimal integer (a sign allowed); 0 for anything else.
uint32_t StringToNumber(const std::string& text);

// "0x" and exactly eight upper-case hexadecimal digits.
std::string ToHexString(uint32_t value);

// Line feeds plus one; an empty text has one line.
int CountTextLines(const std::string& text);

// A decimal integer as strtol reads it (blanks and a sign first, up to the first non-digit,
// 0 without digits), held within the int range.
int ParseDecimalInt(const std::string& text);
// A decimal number as strtod reads it in the C locale, whatever locale the process runs in.
double ParseDecimalFloat(const std::string& text);
// The number at the start of the text, as a stream reads one in the C locale: blanks, a
// sign, then digits up to the first character that cannot continue it ("1d5" gives 1).
// Empty when there is none, when it is out of range, or for an infinity or NaN.
std::optional<float> ReadLeadingFloat(std::string_view text);
std::optional<int32_t> ReadLeadingInt32(std::string_view text);

} // namespace PelorinEngine
