/*
 * Checks the signature and version, then walks the blocks, each a type byte, a 32-bit size and its
 * contents, and passes every block to the reader for its type. Those readers decode packed
 * little-endian records and feed the base class's setters in file order. A broken block structure
 * ends the load, while leftover bytes inside a block are ignored.
 */
#include "platform/FontLoaderBinaryFormat.h"

#include <algorithm>

namespace acGraphics {
namespace {

const uint8_t* Bytes(std::string_view block) { return reinterpret_cast<const uint8_t*>(block.data()); }
// Values are put together byte by byte, since the records are packed and a field may lie at an
// unaligned address.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Reinterprets the 16 bits as signed: 0xFFFE becomes -2.
int16_t S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

constexpr size_t kCharRecord = 20;
constexpr size_t kKerningRecord = 10;

} // namespace

bool CFontLoaderBinaryFormat::Fail(const std::string& message) {
    NoteError(message);
    return false;
}

bool CFontLoaderBinaryFormat::Load() {
    const std::string_view head = Take(4);
    if (head.size() != 4 || head.substr(0, 3) != "BMF")
        return Fail("not a binary BMFont file");
    const uint8_t version = Bytes(head)[3];
    if (version != 3)
        return Fail("binary version " + std::to_string(version) + " is not 3");

    while (BytesLeft() > 0) {
        // The loop condition guarantees this byte; the four size bytes after it may be missing and
        // are checked.
        const int type = Bytes(Take(1))[0];
        const std::string_view sizeBytes = Take(4);
        if (sizeBytes.size() != 4)
            return Fail("block " + std::to_string(type) + " is cut short");
        // Block sizes come from the file: none may claim more than the file still holds.
        const int32_t size = static_cast<int32_t>(U32(Bytes(sizeBytes)));
        // A size with the top bit set reads as negative and is refused too. With 10 bytes left, a
        // size of 10 passes and 11 fails.
        if (size < 0 || static_cast<size_t>(size) > BytesLeft())
            return Fail("block " + std::to_string(type) + " runs past the end of the file");
        // Taking the whole block moves the cursor to the next one, however little of it the reader
        // uses.
        const std::string_view block = Take(static_cast<size_t>(size));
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
    return true;
}

void CFontLoaderBinaryFormat::ReadInfo(std::string_view block) {
    // The outline thickness is the byte at offset 13; a shorter block leaves outline_ unchanged.
    if (block.size() > 13)
        outline_ = Bytes(block)[13];
}

bool CFontLoaderBinaryFormat::ReadCommon(std::string_view block) {
    // Five 16-bit values and the flag byte at offset 10 are needed; anything after them is
    // ignored.
    if (block.size() < 11)
        return false;
    const uint8_t* p = Bytes(block);
    SetCommon(U16(p), U16(p + 2), U16(p + 4), U16(p + 6), U16(p + 8), (p[10] & 1) != 0);
    return true;
}

// Pages carry no ids here: the position in the list of zero-terminated names is the id.
void CFontLoaderBinaryFormat::ReadPages(std::string_view block) {
    int id = 0;
    for (size_t at = 0; at < block.size(); ++id) {
        // A last name without its terminator runs to the end of the block. For "a", 0, "b", 0 the
        // stops are 1 and 3, giving pages 0 and 1.
        const size_t stop = std::min(block.find('\0', at), block.size());
        SetPage(id, std::string(block.substr(at, stop - at)));
        at = stop + 1;
    }
}

void CFontLoaderBinaryFormat::ReadChars(std::string_view block) {
    // Only whole records are read: a 45-byte block gives two characters and its last 5 bytes are
    // ignored.
    for (size_t at = 0; at + kCharRecord <= block.size(); at += kCharRecord) {
        const uint8_t* p = Bytes(block) + at;
        // The id is unsigned in the file; 0xFFFFFFFF becomes -1, which AddChar stores as the
        // default character.
        AddChar(static_cast<int32_t>(U32(p)), U16(p + 4), U16(p + 6), U16(p + 8), U16(p + 10), S16(p + 12),
                S16(p + 14), S16(p + 16), p[18], p[19]);
    }
}

void CFontLoaderBinaryFormat::ReadKerningPairs(std::string_view block) {
    for (size_t at = 0; at + kKerningRecord <= block.size(); at += kKerningRecord) {
        const uint8_t* p = Bytes(block) + at;
        AddKerning(static_cast<int32_t>(U32(p)), static_cast<int32_t>(U32(p + 4)), S16(p + 8));
    }
}

} // namespace acGraphics
