/*
 * Converts between UTF-8 and UTF-16, replacing malformed parts on the way because the utf8
 * library's checked functions throw on them.
 */
#include "foundation/TextConvert.h"

#include <utf8.h>

#include <iterator>

namespace PelorinEngine {

std::u16string Utf8ToWide(const std::string& text) {
    std::string valid;
    valid.reserve(text.size());
    // Has to run first: utf8to16 throws on an invalid sequence.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
    std::u16string wide;
    wide.reserve(valid.size());
    utf8::utf8to16(valid.begin(), valid.end(), std::back_inserter(wide));
    return wide;
}

std::string WideToUtf8(const std::u16string& text) {
    std::string narrow;
    narrow.reserve(text.size());
    auto it = text.begin();
    while (it != text.end()) {
        char32_t cp = *it++;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. Without a low half the next unit
            // is not consumed and is judged by itself.
            if (it != text.end() && *it >= 0xDC00 && *it <= 0xDFFF)
                cp = 0x10000 + ((cp - 0xD800) << 10) + (*it++ - 0xDC00);
            else
                cp = 0xFFFD;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            // A low half with no high half before it; append would throw on a surrogate.
            cp = 0xFFFD;
        }
        utf8::append(static_cast<uint32_t>(cp), std::back_inserter(narrow));
    }
    return narrow;
}

} // namespace PelorinEngine
