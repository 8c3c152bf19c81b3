#pragma once
// The ciphers of script text: AES-128-CBC with PKCS #7 padding under a PBKDF2-HMAC-SHA256
// key for the archive's entries, and the pass-phrase encryptor with a MAC (DES-EDE2,
// HMAC-SHA1) for short texts that scripts pack into hexadecimal.

#include "script/archive/ScriptArchiveSecrets.h"

#include <cryptopp/secblock.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace PelorinEngine {

class ScriptCipher {
public:
    // Derives the key from the secrets' pass phrase, salt and iteration count.
    explicit ScriptCipher(const ScriptArchiveSecrets& secrets);

    // How many keys this process has derived: the derivation is slow on purpose, and a
    // caller that keeps its cipher shows it here.
    static std::uint64_t KeysDerived();

    // Throws CryptoPP::Exception when the data is not a whole number of blocks or its
    // padding is invalid.
    std::string Decrypt(const uint8_t* data, std::size_t size) const;
    std::string Encrypt(const std::string& text) const;

private:
    CryptoPP::SecByteBlock key_;
    CryptoPP::SecByteBlock iv_;
};

// Upper-case hexadecimal digits, no grouping; a fresh salt each call.
std::string PackText(const std::string& passPhrase, const std::string& text);
// Throws std::invalid_argument for text that is not hexadecimal and CryptoPP::Exception when
// it does not decipher under the pass phrase or fails its MAC check.
std::string UnpackText(const std::string& passPhrase, const std::string& packed);

} // namespace PelorinEngine
