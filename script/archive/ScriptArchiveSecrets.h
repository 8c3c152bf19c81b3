#pragma once
// The key material of the script archive: the zip password of its entries, the pass phrase,
// salt and IV of their cipher and the key derivation's iteration count. It is read from the
// archive settings file whenever it is needed and wiped from memory when dropped; no value
// ever reaches a log line or a message.

#include <cryptopp/secblock.h>

#include <memory>
#include <string>

namespace PelorinEngine {

class ScriptArchiveSecrets {
public:
    static constexpr std::size_t kBlockSize = 16;

    // Reads section "ARCHIVES" of the settings file: "ScriptPackPassword",
    // "ScriptPassPhrase", "ScriptSalt" and "ScriptIV" (hexadecimal, at least 32 digits, the
    // first 16 bytes used) and "ScriptIterations" (decimal, 1 to kMaxScriptIterations). Null when a key is
    // missing or malformed; `error` then names the file and the key, never a value.
    static std::unique_ptr<ScriptArchiveSecrets> Read(const std::string& settingsPath, std::string& error);

    ~ScriptArchiveSecrets();
    ScriptArchiveSecrets(const ScriptArchiveSecrets&) = delete;
    ScriptArchiveSecrets& operator=(const ScriptArchiveSecrets&) = delete;

    const std::string& ZipPassword() const { return zipPassword_; }
    const std::string& PassPhrase() const { return passPhrase_; }
    const CryptoPP::SecByteBlock& Salt() const { return salt_; }
    const CryptoPP::SecByteBlock& Iv() const { return iv_; }
    unsigned Iterations() const { return iterations_; }

private:
    ScriptArchiveSecrets() = default;

    std::string zipPassword_;
    std::string passPhrase_;
    CryptoPP::SecByteBlock salt_;
    CryptoPP::SecByteBlock iv_;
    unsigned iterations_ = 0;
};

// Overwrites the whole buffer of the string (its spare capacity included) with zeros.
void WipeString(std::string& text);

} // namespace PelorinEngine
