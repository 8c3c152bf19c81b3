#pragma once
// Hexadecimal digits, read the same in the archive's settings, packed texts and font files.

namespace host {

// The value of an ASCII hexadecimal digit of either case, or -1 for any other character,
// whatever its width: a wide character is never cut down to a byte that reads as a digit.
int HexDigit(char32_t c);

} // namespace host
