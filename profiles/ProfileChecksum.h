#pragma once
// The checksum stored beside a profile's data, so that a file edited by hand is noticed.

#include "foundation/XMLElement.h"

#include <cstdint>
#include <string>

namespace PelorinEngine {

// The zip/PNG CRC-32 of the bytes.
uint32_t Crc32Of(const std::string& bytes);

// The CRC-32 of the element's text form (GetString(""), lines ending in a bare "\n") as a
// signed number; -1 for no element.
int32_t ProfileChecksum(const XMLElement* element);

// The checksum as the file stores it: signed decimal.
std::string ChecksumText(int32_t checksum);

} // namespace PelorinEngine
