/*
 * Mixes the password into three keys, then masks data byte by byte with a value drawn from them.
 * Both directions feed the plain byte back into the keys, so one object carries one stream, in
 * order.
 */
#include "host/zip/ZipCrypto.h"

#include <zlib.h>

namespace host {
namespace {

uint32_t Crc32Step(uint32_t crc, uint8_t byte) {
    static const z_crc_t* const table = get_crc_table();
    return (crc >> 8) ^ static_cast<uint32_t>(table[(crc ^ byte) & 0xFF]);
}

} // namespace

ZipCrypto::ZipCrypto(const std::string& password) {
    for (char c : password)
        Update(static_cast<uint8_t>(c));
}

void ZipCrypto::Update(uint8_t plain) {
    key0_ = Crc32Step(key0_, plain);
    key1_ = (key1_ + (key0_ & 0xFF)) * 134775813u + 1u;
    key2_ = Crc32Step(key2_, static_cast<uint8_t>(key1_ >> 24));
}

uint8_t ZipCrypto::KeyStream() const {
    // Both factors stay below 65536, so the product fits in 32 bits.
    const uint32_t temp = (key2_ & 0xFFFF) | 2u;
    return static_cast<uint8_t>(((temp * (temp ^ 1u)) >> 8) & 0xFF);
}

uint8_t ZipCrypto::Decrypt(uint8_t cipher) {
    // The mask must be taken before Update moves the keys.
    const uint8_t plain = cipher ^ KeyStream();
    Update(plain);
    return plain;
}

uint8_t ZipCrypto::Encrypt(uint8_t plain) {
    const uint8_t cipher = plain ^ KeyStream();
    Update(plain);
    return cipher;
}

void ZipCrypto::Decrypt(uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        data[i] = Decrypt(data[i]);
}

void ZipCrypto::Encrypt(uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        data[i] = Encrypt(data[i]);
}

} // namespace host
