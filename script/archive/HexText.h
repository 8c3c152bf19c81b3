#pragma once
// Texts of hexadecimal digits in the archive's settings and packed texts.

#include "host/text/HexDigits.h"

#include <string_view>

namespace PelorinEngine {

inline bool IsHexText(std::string_view text) {
    for (char c : text)
        if (host::HexDigit(c) < 0)
            return false;
    return true;
}

} // namespace PelorinEngine
