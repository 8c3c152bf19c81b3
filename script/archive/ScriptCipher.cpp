/*
 * Two independent ways to encipher text, both built as Crypto++ filter chains. ScriptCipher
 * derives its key once, in the constructor, and then serves many entries with it; its methods
 * build a new CBC object per call, so calls leave no chaining state behind. PackText and
 * UnpackText keep nothing between calls and take the pass phrase each time.
 */
#include "script/archive/ScriptCipher.h"

#include "script/archive/HexText.h"

#include <cryptopp/aes.h>
#include <cryptopp/default.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/modes.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include <atomic>
#include <stdexcept>

namespace PelorinEngine {
namespace {

// The legacy encryptor and decryptor with MAC, constructible from a pass phrase (the
// library's own Legacy*WithMAC names only have default constructors).
using PackEncryptor = CryptoPP::DataEncryptorWithMAC<CryptoPP::LegacyBlockCipher, CryptoPP::LegacyHashModule,
                                                     CryptoPP::LegacyMAC, CryptoPP::LegacyParametersInfo>;
using PackDecryptor = CryptoPP::DataDecryptorWithMAC<CryptoPP::LegacyBlockCipher, CryptoPP::LegacyHashModule,
                                                     CryptoPP::LegacyMAC, CryptoPP::LegacyParametersInfo>;

const CryptoPP::byte* Bytes(const std::string& text) { return reinterpret_cast<const CryptoPP::byte*>(text.data()); }

// Shared by the ciphers of the whole process; atomic so that constructors on different threads
// don't lose a count.
std::atomic<std::uint64_t> g_keysDerived{0};

} // namespace

std::uint64_t ScriptCipher::KeysDerived() { return g_keysDerived.load(); }

ScriptCipher::ScriptCipher(const ScriptArchiveSecrets& secrets)
    : key_(CryptoPP::AES::DEFAULT_KEYLENGTH), iv_(secrets.Iv()) {
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> derivation;
    // The first 0 is a purpose byte that PBKDF2 ignores. The final 0.0 sets no time limit, so the
    // iteration count alone decides the work; a time limit would make the key depend on the
    // machine's speed.
    derivation.DeriveKey(key_.data(), key_.size(), 0, Bytes(secrets.PassPhrase()), secrets.PassPhrase().size(),
                         secrets.Salt().data(), secrets.Salt().size(), secrets.Iterations(), 0.0);
    ++g_keysDerived;
}

std::string ScriptCipher::Decrypt(const uint8_t* data, std::size_t size) const {
    CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption aes(key_.data(), key_.size(), iv_.data());
    std::string text;
    // With true the source pumps all its data while it is constructed, so the text is complete
    // when this statement ends. The source owns the filters made with new and deletes them.
    CryptoPP::StringSource(data, size, true,
                           new CryptoPP::StreamTransformationFilter(aes, new CryptoPP::StringSink(text)));
    return text;
}

std::string ScriptCipher::Encrypt(const std::string& text) const {
    CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption aes(key_.data(), key_.size(), iv_.data());
    std::string data;
    // Padding is added even to whole blocks: 5 bytes of text become 16, and 16 become 32.
    CryptoPP::StringSource(text, true, new CryptoPP::StreamTransformationFilter(aes, new CryptoPP::StringSink(data)));
    return data;
}

std::string PackText(const std::string& passPhrase, const std::string& text) {
    std::string packed;
    CryptoPP::StringSource(
        text, true,
        new PackEncryptor(Bytes(passPhrase), passPhrase.size(),
                          new CryptoPP::HexEncoder(new CryptoPP::StringSink(packed))));
    return packed;
}

std::string UnpackText(const std::string& passPhrase, const std::string& packed) {
    // The hex decoder skips what is not a digit; a packed text has nothing else.
    if (packed.size() % 2 != 0 || !IsHexText(packed))
        throw std::invalid_argument("the packed text is not hexadecimal");
    std::string text;
    // Digits turn into bytes first, then the decryptor checks them. When it throws, the partly
    // filled text is dropped with the stack frame and no caller sees it.
    CryptoPP::StringSource(
        packed, true,
        new CryptoPP::HexDecoder(
            new PackDecryptor(Bytes(passPhrase), passPhrase.size(), new CryptoPP::StringSink(text))));
    return text;
}

} // namespace PelorinEngine
