/*
 * Splits text and turns it into numbers and back. Apart from HexStringToInt, which does its own
 * digit arithmetic, the number readers rest on library parsers, with code around them that fixes
 * the locale, the accepted prefix or the range. StringToNumber hands text after "0x" to
 * HexStringToInt, and both ReadLeading functions start where NumberStart points.
 */
#include "foundation/StringHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

#include <locale.h>

namespace PelorinEngine {
namespace {

locale_t CLocale() {
    // Made once on first use and kept for the life of the process, so repeated parses allocate no
    // further locale.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

} // namespace

bool IsAsciiSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::vector<std::string> ExplodeString(const std::string& delimiters, const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t at = delimiters.empty() ? std::string::npos : text.find_first_of(delimiters);
         at != std::string::npos; at = text.find_first_of(delimiters, from)) {
        if (at > from)
            pieces.push_back(text.substr(from, at - from));
        // At most text.size(), so the final substr is valid even when the text ends in a
        // delimiter; it then yields the empty last piece.
        from = at + 1;
    }
    pieces.push_back(text.substr(from));
    return pieces;
}

std::vector<std::string> SplitStringBySeparators(const std::string& text, const std::vector<std::string>& separators) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsAsciiSpace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && IsAsciiSpace(static_cast<unsigned char>(text[end - 1])))
        --end;
    const std::string trimmed = text.substr(begin, end - begin);

    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        std::size_t best = std::string::npos, bestLength = 0;
        for (const std::string& separator : separators) {
            // An empty separator would match at `from` with length 0, and the outer loop would
            // never advance.
            if (separator.empty())
                continue;
            const std::size_t at = trimmed.find(separator, from);
            // npos is the largest size_t, so a first match beats "none yet". With "." and "..." on
            // "Hi... Yes" both match at 2 and the longer wins, giving "Hi..." and " Yes"; the
            // inner blank stays because only the whole text is trimmed.
            if (at < best || (at == best && at != std::string::npos && separator.size() > bestLength)) {
                best = at;
                bestLength = separator.size();
            }
        }
        if (best == std::string::npos)
            break;
        pieces.push_back(trimmed.substr(from, best + bestLength - from));
        from = best + bestLength;
    }
    if (from < trimmed.size())
        pieces.push_back(trimmed.substr(from));
    return pieces;
}

uint32_t HexStringToInt(const std::string& text) {
    uint32_t value = 0;
    for (const char c : text) {
        // The signed cast gives bytes above 127 the same negative value on platforms where plain
        // char is unsigned.
        int n = static_cast<signed char>(c);
        // 'f' goes 102, 63, 15 and 'F' goes 70, 63, 15, so both cases meet before 48 is taken off.
        if (n > 96)
            n -= 39;
        if (n > 64)
            n -= 7;
        n -= 48;
        if (n > 15)
            n = 15;
        value = value * 16u + static_cast<uint32_t>(n);
    }
    return value;
}

std::string ToHexString(uint32_t value) {
    char buffer[11];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(value));
    return buffer;
}

int CountTextLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

int ParseDecimalInt(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // strtol saturates at the range of long, which can be wider than int; without the clamp the
    // cast could wrap. Where long has 64 bits, "3000000000" gives 2147483647.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

double ParseDecimalFloat(const std::string& text) { return strtod_l(text.c_str(), nullptr, CLocale()); }

namespace {

// Where the number starts: after blanks and a '+' that a '-' does not follow.
const char* NumberStart(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsAsciiSpace(static_cast<unsigned char>(text[i])))
        ++i;
    // from_chars takes a '-' but neither blanks nor a '+'. In "+-5" the '+' is left in place, so
    // the parse fails instead of giving -5.
    if (i + 1 < text.size() && text[i] == '+' && text[i + 1] != '-')
        ++i;
    return text.data() + i;
}

} // namespace

std::optional<float> ReadLeadingFloat(std::string_view text) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(NumberStart(text), text.data() + text.size(), value);
    (void)end;
    // from_chars also accepts "inf" and "nan", hence the second test.
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int32_t> ReadLeadingInt32(std::string_view text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(NumberStart(text), text.data() + text.size(), value);
    (void)end;
    if (error != std::errc())
        return std::nullopt;
    return value;
}

uint32_t StringToNumber(const std::string& text) {
    if (text.compare(0, 2, "0x") == 0)
        return HexStringToInt(text.substr(2));
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    int64_t value = 0;
    if (!(in >> value))
        return 0;
    // Reading 64 bits first lets both signed and unsigned 32-bit values through; the cast keeps
    // the low 32 bits, so "-1" gives 4294967295.
    return static_cast<uint32_t>(value);
}

} // namespace PelorinEngine
