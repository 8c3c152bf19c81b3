#pragma once
// printf-style formatting into UTF-16 wide text, as the fonts' formatted printing needs it.

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace PelorinEngine {

// printf into UTF-16 under the wide rules: "%s" (and "%ls") takes a null-terminated
// char16_t string, "%c" one UTF-16 code unit, "%hs" a UTF-8 string; the number
// conversions are the narrow ones. "%n" writes nothing. A length modifier the conversion
// does not take ("%Ld", "%llf") makes it no conversion: it stays as written. The result
// replaces `out` and keeps at most `maxUnits` code units.
void FormatWide(std::u16string& out, std::u16string_view format, va_list args, size_t maxUnits);

} // namespace PelorinEngine
