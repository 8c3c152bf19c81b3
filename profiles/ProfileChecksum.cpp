/*
 * Computes the CRC-32 of an element's text with zlib and turns it into the signed decimal number
 * that profile and list files store.
 */
#include "profiles/ProfileChecksum.h"

#include <zlib.h>

#include <limits>

namespace PelorinEngine {

uint32_t Crc32Of(const std::string& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
    // zlib takes lengths as uInt: feed long texts in pieces.
    std::size_t left = bytes.size();
    while (left > 0) {
        const uInt piece = left > std::numeric_limits<uInt>::max() ? std::numeric_limits<uInt>::max()
                                                                   : static_cast<uInt>(left);
        crc = crc32(crc, data, piece);
        data += piece;
        left -= piece;
    }
    return static_cast<uint32_t>(crc);
}

int32_t ProfileChecksum(const XMLElement* element) {
    if (!element)
        return -1;
    // The same 32 bits are read as signed: the text "123456789" has the CRC 0xCBF43926, which is
    // stored as -873187034.
    return static_cast<int32_t>(Crc32Of(element->GetString("")));
}

std::string ChecksumText(int32_t checksum) { return std::to_string(checksum); }

} // namespace PelorinEngine
