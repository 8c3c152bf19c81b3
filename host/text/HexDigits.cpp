/*
 * Turns a character into its hexadecimal value by three range checks, so 'b' gives 1 + 10 = 11.
 */
#include "host/text/HexDigits.h"

namespace host {

int HexDigit(char32_t c) {
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A') + 10;
    return -1;
}

} // namespace host
