// The characters a text field takes under each set of flags, with Unicode characters
// mapped to the Windows code-page bytes the sets are defined on.
#include "EntityManager/Entity/GUI/TypedCharacterFilter.h"

#include <gtest/gtest.h>

using PelorinEngine::IsAcceptedCharacter;
using PelorinEngine::TypedCharacterSets;

namespace {

TEST(TypedCharacterFilterTest, CodePageBytesOfLatinAndCyrillicLetters) {
    const struct {
        char32_t c;
        int latin, cyrillic;
    } cases[] = {
        {U'a', 'a', 'a'},       {U'\t', 9, 9},         {0x7F, 0x7F, 0x7F},     {U'ä', 0xE4, -1},
        {U'À', 0xC0, -1},       {U'ÿ', 0xFF, -1},      {U'€', -1, -1},         {0xBF, -1, -1},
        {U'А', -1, 0xC0},       {U'д', -1, 0xE4},      {U'я', -1, 0xFF},       {U'Ё', -1, -1},
        {0x40F, -1, -1},        {0x450, -1, -1},       {0x1F600, -1, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<unsigned>(k.c));
        EXPECT_EQ(PelorinEngine::Windows1252Byte(k.c), k.latin);
        EXPECT_EQ(PelorinEngine::Windows1251Byte(k.c), k.cyrillic);
    }
}

TEST(TypedCharacterFilterTest, WhatEachSetAdmits) {
    const TypedCharacterSets none{false, false, false};
    const TypedCharacterSets defaults;
    const TypedCharacterSets european{false, true, false};
    const TypedCharacterSets cyrillic{false, false, true};
    const struct {
        char32_t c;
        bool none, defaults, european, cyrillic;
    } cases[] = {
        // Letters and digits of ASCII always.
        {U'A', true, true, true, true},
        {U'z', true, true, true, true},
        {U'0', true, true, true, true},
        {U'9', true, true, true, true},
        // Separators only with their flag, which is on by default.
        {U'(', false, true, false, false},
        {U')', false, true, false, false},
        {U'-', false, true, false, false},
        {U'[', false, true, false, false},
        {U']', false, true, false, false},
        {U'_', false, true, false, false},
        {U' ', false, true, false, false},
        {U'.', false, true, false, false},
        // Other punctuation and control characters never.
        {U'%', false, false, false, false},
        {U'|', false, false, false, false},
        {U',', false, false, false, false},
        {U'\t', false, false, false, false},
        {U'\n', false, false, false, false},
        {0, false, false, false, false},
        // The six European letters; the Cyrillic set takes them too, as their bytes lie in
        // 0xC0-0xFF.
        {U'ä', false, false, true, true},
        {U'å', false, false, true, true},
        {U'ö', false, false, true, true},
        {U'Ä', false, false, true, true},
        {U'Å', false, false, true, true},
        {U'Ö', false, false, true, true},
        {U'é', false, false, false, true},
        {U'ü', false, false, false, true},
        // Cyrillic letters, even those sharing a byte with a European letter (д is 0xE4).
        {U'А', false, false, false, true},
        {U'д', false, false, false, true},
        {U'я', false, false, false, true},
        {U'Ё', false, false, false, false},
        // Outside both code pages' letters.
        {U'€', false, false, false, false},
        {U'¿', false, false, false, false},
        {0x1F600, false, false, false, false},
        {0x110000, false, false, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<unsigned>(k.c));
        EXPECT_EQ(IsAcceptedCharacter(k.c, none), k.none);
        EXPECT_EQ(IsAcceptedCharacter(k.c, defaults), k.defaults);
        EXPECT_EQ(IsAcceptedCharacter(k.c, european), k.european);
        EXPECT_EQ(IsAcceptedCharacter(k.c, cyrillic), k.cyrillic);
    }
}

} // namespace
