#pragma once
// Which typed characters a text field takes. The sets are defined on the bytes of the
// Windows code pages (Windows-1252 for Latin letters, Windows-1251 for Cyrillic ones), while
// the platform delivers Unicode characters: a character is mapped to its byte first.

namespace PelorinEngine {

struct TypedCharacterSets {
    // "()-[]_ ." and the space.
    bool separators = true;
    // ä å ö Ä Å Ö: the bytes 0xE4, 0xE5, 0xF6, 0xC4, 0xC5, 0xD6 of Windows-1252.
    bool european = false;
    // The bytes 0xC0 to 0xFF: the 64 Cyrillic letters of Windows-1251, and the Latin letters
    // that share those bytes in Windows-1252.
    bool cyrillic = false;
};

// The byte of a character in Windows-1252 or Windows-1251 where the sets look for it: ASCII,
// and 0xC0-0xFF for Latin and Cyrillic letters. -1 for any other character.
int Windows1252Byte(char32_t c);
int Windows1251Byte(char32_t c);

// ASCII letters and digits always; the rest by the sets. Control characters never.
bool IsAcceptedCharacter(char32_t c, const TypedCharacterSets& sets);

} // namespace PelorinEngine
