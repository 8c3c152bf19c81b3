#include "platform/FontLoaderBinaryFormat.h"

#include <cstring>

namespace acGraphics {
namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

constexpr size_t kCharRecord = 20;
constexpr size_t kKerningRecord = 10;

} // namespace

int CFontLoaderBinaryFormat::Fail(const std::string& message) {
    NoteError(message);
    return -1;
}

int CFontLoaderBinaryFormat::Load() {
    std::FILE* f = file_.get();
    uint8_t head[4];
    if (std::fread(head, 1, 4, f) != 4 || std::memcmp(head, "BMF", 3) != 0)
        return Fail("not a binary BMFont file");
    if (head[3] != 3)
        return Fail("binary version " + std::to_string(head[3]) + " is not 3");

    // Block sizes come from the file: none may claim more than the file still holds.
    const long start = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    const long end = std::ftell(f);
    std::fseek(f, start, SEEK_SET);

    std::vector<uint8_t> block;
    for (;;) {
        const int type = std::fgetc(f);
        if (type == EOF)
            return 0;
        uint8_t sizeBytes[4];
        if (std::fread(sizeBytes, 1, 4, f) != 4)
            return Fail("block " + std::to_string(type) + " is cut short");
        const int32_t size = static_cast<int32_t>(U32(sizeBytes));
        if (size < 0 || size > end - std::ftell(f))
            return Fail("block " + std::to_string(type) + " runs past the end of the file");
        block.resize(static_cast<size_t>(size));
        if (size > 0 && std::fread(block.data(), 1, block.size(), f) != block.size())
            return Fail("block " + std::to_string(type) + " is cut short");
        switch (type) {
        case 1: ReadInfo(block); break;
        case 2:
            if (!ReadCommon(block))
                return Fail("the common block is too short");
            break;
        case 3: ReadPages(block); break;
        case 4: ReadChars(block); break;
        case 5: ReadKerningPairs(block); break;
        default: return Fail("unknown block type " + std::to_string(type));
        }
    }
}

void CFontLoaderBinaryFormat::ReadInfo(const std::vector<uint8_t>& block) {
    if (block.size() > 13)
        outline_ = block[13];
}

bool CFontLoaderBinaryFormat::ReadCommon(const std::vector<uint8_t>& block) {
    if (block.size() < 11)
        return false;
    const uint8_t* p = block.data();
    SetCommon(U16(p), U16(p + 2), U16(p + 4), U16(p + 6), U16(p + 8), (p[10] & 1) != 0);
    return true;
}

void CFontLoaderBinaryFormat::ReadPages(const std::vector<uint8_t>& block) {
    int id = 0;
    for (size_t at = 0; at < block.size(); ++id) {
        const void* nul = std::memchr(block.data() + at, 0, block.size() - at);
        const size_t stop = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - block.data()) : block.size();
        SetPage(id, std::string(reinterpret_cast<const char*>(block.data()) + at, stop - at));
        at = stop + 1;
    }
}

void CFontLoaderBinaryFormat::ReadChars(const std::vector<uint8_t>& block) {
    for (size_t at = 0; at + kCharRecord <= block.size(); at += kCharRecord) {
        const uint8_t* p = block.data() + at;
        AddChar(static_cast<int32_t>(U32(p)), U16(p + 4), U16(p + 6), U16(p + 8), U16(p + 10), S16(p + 12),
                S16(p + 14), S16(p + 16), p[18], p[19]);
    }
}

void CFontLoaderBinaryFormat::ReadKerningPairs(const std::vector<uint8_t>& block) {
    for (size_t at = 0; at + kKerningRecord <= block.size(); at += kKerningRecord) {
        const uint8_t* p = block.data() + at;
        AddKerning(static_cast<int32_t>(U32(p)), static_cast<int32_t>(U32(p + 4)), S16(p + 8));
    }
}

} // namespace acGraphics
