#include "script/archive/ScriptArchiveSecrets.h"

#include "host/fs/PathResolver.h"
#include "host/ini/IniFile.h"

#include <cryptopp/misc.h>

#include <optional>

namespace PelorinEngine {
namespace {

constexpr char kSection[] = "ARCHIVES";
// Enough for any sensible derivation; a larger count would stall every script load.
constexpr unsigned long kMaxIterations = 10'000'000;

// Wipes the value it holds on every path out of Read.
struct SettingValue {
    std::optional<std::string> value;
    ~SettingValue() {
        if (value)
            WipeString(*value);
    }
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The first kBlockSize bytes of a text of hexadecimal digits only, at least 2 per byte.
bool DecodeBlock(const std::string& hex, CryptoPP::SecByteBlock& out) {
    if (hex.size() < 2 * ScriptArchiveSecrets::kBlockSize)
        return false;
    for (char c : hex)
        if (HexDigit(c) < 0)
            return false;
    out.New(ScriptArchiveSecrets::kBlockSize);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<CryptoPP::byte>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
    return true;
}

bool ParseIterations(const std::string& text, unsigned& out) {
    if (text.empty() || text.size() > 8)
        return false;
    unsigned long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value == 0 || value > kMaxIterations)
        return false;
    out = static_cast<unsigned>(value);
    return true;
}

} // namespace

void WipeString(std::string& text) {
    if (text.capacity() > 0)
        CryptoPP::SecureWipeBuffer(&text[0], text.capacity());
    text.clear();
}

ScriptArchiveSecrets::~ScriptArchiveSecrets() {
    WipeString(zipPassword_);
    WipeString(passPhrase_);
    // The blocks wipe themselves.
}

std::unique_ptr<ScriptArchiveSecrets> ScriptArchiveSecrets::Read(const std::string& settingsPath, std::string& error) {
    const std::string path = host::ResolvePath(settingsPath);
    auto read = [&](const char* key, SettingValue& into) {
        into.value = host::IniFile::Read(path, kSection, key);
        if (!into.value || into.value->empty()) {
            error = settingsPath + ": " + key + " is missing";
            return false;
        }
        return true;
    };
    auto malformed = [&](const char* key, const char* what) {
        error = settingsPath + ": " + key + " is not " + what;
        return nullptr;
    };

    std::unique_ptr<ScriptArchiveSecrets> secrets(new ScriptArchiveSecrets());
    SettingValue password, phrase, salt, iv, iterations;
    if (!read("ScriptPackPassword", password) || !read("ScriptPassPhrase", phrase) || !read("ScriptSalt", salt) ||
        !read("ScriptIV", iv) || !read("ScriptIterations", iterations))
        return nullptr;
    if (!DecodeBlock(*salt.value, secrets->salt_))
        return malformed("ScriptSalt", "at least 32 hexadecimal digits");
    if (!DecodeBlock(*iv.value, secrets->iv_))
        return malformed("ScriptIV", "at least 32 hexadecimal digits");
    if (!ParseIterations(*iterations.value, secrets->iterations_))
        return malformed("ScriptIterations", "a count from 1 to 10000000");
    secrets->zipPassword_ = *password.value;
    secrets->passPhrase_ = *phrase.value;
    return secrets;
}

} // namespace PelorinEngine
