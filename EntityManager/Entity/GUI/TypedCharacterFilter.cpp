/*
 * Decides for one character at a time whether typed input is taken. ASCII letters and digits pass
 * at once; then each enabled set is tried, the letter sets on the code page byte. A character
 * without such a byte maps to -1, which no letter set matches.
 */
#include "EntityManager/Entity/GUI/TypedCharacterFilter.h"

namespace PelorinEngine {
namespace {

bool IsAsciiLetterOrDigit(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
}

bool IsSeparator(char32_t c) {
    // The array includes the literal's terminating null; skipping it keeps character 0 from
    // passing as a separator.
    for (const char32_t s : U"()-[]_ .")
        if (s != 0 && c == s)
            return true;
    return false;
}

bool IsEuropeanByte(int b) {
    return b == 0xE4 || b == 0xE5 || b == 0xF6 || b == 0xC4 || b == 0xC5 || b == 0xD6;
}

constexpr char32_t kCyrillicCapitalA = 0x0410;
constexpr char32_t kCyrillicSmallYa = 0x044F;
constexpr int kFirstLetterByte = 0xC0;

} // namespace

int Windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xC0 && c <= 0xFF))
        return static_cast<int>(c);
    return -1;
}

int Windows1251Byte(char32_t c) {
    if (c < 0x80)
        return static_cast<int>(c);
    // U+0410 maps to 0xC0 and U+044F to 0xC0 + 0x3F = 0xFF; U+0401 lies outside and gives -1.
    if (c >= kCyrillicCapitalA && c <= kCyrillicSmallYa)
        return static_cast<int>(c - kCyrillicCapitalA) + kFirstLetterByte;
    return -1;
}

bool IsAcceptedCharacter(char32_t c, const TypedCharacterSets& sets) {
    if (IsAsciiLetterOrDigit(c))
        return true;
    if (sets.separators && IsSeparator(c))
        return true;
    const int latin = Windows1252Byte(c);
    if (sets.european && IsEuropeanByte(latin))
        return true;
    return sets.cyrillic && (latin >= kFirstLetterByte || Windows1251Byte(c) >= kFirstLetterByte);
}

} // namespace PelorinEngine
