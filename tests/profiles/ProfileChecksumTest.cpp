// The checksum stored with a profile: zip CRC-32 of the element's text form, as signed decimal.
#include "profiles/ProfileChecksum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

using namespace PelorinEngine;

namespace {

TEST(ProfileChecksumTest, Crc32OfBytesIsTheZipCrc) {
    const struct {
        std::string bytes;
        uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {std::string("a\0b", 3), 0x15E87871u},  // a NUL is a byte like any other, not the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Crc32Of(c.bytes), c.crc);
    }
}

TEST(ProfileChecksumTest, TextIsSignedDecimal) {
    const struct {
        int32_t checksum;
        const char* text;
    } cases[] = {
        {static_cast<int32_t>(0xCBF43926u), "-873187034"},
        {-1, "-1"},
        {0, "0"},
        {0x7FFFFFFF, "2147483647"},
        {static_cast<int32_t>(0x80000000u), "-2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChecksumText(c.checksum), c.text);
}

TEST(ProfileChecksumTest, NoElementGivesAllBitsSet) { EXPECT_EQ(ProfileChecksum(nullptr), -1); }

TEST(ProfileChecksumTest, ElementsGiveTheReferenceValues) {
    const XMLElement data("Data");
    EXPECT_EQ(ProfileChecksum(&data), -1140738619);

    const XMLElement list("ProfilesList");
    EXPECT_EQ(ProfileChecksum(&list), -2044941582);

    XMLElement withState("Data");
    auto group = std::make_shared<XMLElement>("GameStates");
    group->AddAttribute("Key", "Main");
    auto entry = std::make_shared<XMLElement>("GameState");
    entry->AddAttribute("Key", "k");
    entry->AddAttribute("Value", "v");
    group->AddChild(entry);
    withState.AddChild(group);
    EXPECT_EQ(ProfileChecksum(&withState), -1895080673);
    // The sum covers the text form, so an element that serialises the same sums the same.
    EXPECT_EQ(ProfileChecksum(&withState), static_cast<int32_t>(Crc32Of(withState.GetString(""))));

    entry->attributes.back()->value = "w";
    EXPECT_NE(ProfileChecksum(&withState), -1895080673);
}

} // namespace
