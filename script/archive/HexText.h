#pragma once
// Hexadecimal digits of the archive's settings and packed texts.

#include <string_view>

namespace PelorinEngine {

// The digit's value, or -1 for anything else.
inline int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline bool IsHexText(std::string_view text) {
    for (char c : text)
        if (HexDigit(c) < 0)
            return false;
    return true;
}

} // namespace PelorinEngine
