#pragma once
// Traditional PKWARE zip encryption: a stream cipher keyed by the password through three
// CRC-32-driven keys, updated with each plain byte.

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

class ZipCrypto {
public:
    explicit ZipCrypto(const std::string& password);

    uint8_t Decrypt(uint8_t cipher);
    uint8_t Encrypt(uint8_t plain);
    void Decrypt(uint8_t* data, std::size_t size);
    void Encrypt(uint8_t* data, std::size_t size);

private:
    void Update(uint8_t plain);
    uint8_t KeyStream() const;

    uint32_t key0_ = 0x12345678;
    uint32_t key1_ = 0x23456789;
    uint32_t key2_ = 0x34567890;
};

} // namespace host
