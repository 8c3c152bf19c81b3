/*
 * Turns five settings of one section into a key material object, or into an error text that names
 * the setting at fault. Read loads the whole file text, finds the values as views into it, checks
 * and decodes salt, IV and count, and copies the two pass texts last. The views are valid only
 * while that text lives, so whatever is kept must be copied before Read returns.
 */
#include "script/archive/ScriptArchiveSecrets.h"

#include "host/fs/PathResolver.h"
#include "host/ini/IniFile.h"
#include "script/archive/HexText.h"
#include "script/archive/ScriptArchiveLimits.h"

#include <cryptopp/misc.h>

#include <optional>
#include <string_view>
#include <utility>

namespace PelorinEngine {
namespace {

constexpr char kSection[] = "ARCHIVES";

// The first kBlockSize bytes of a text of hexadecimal digits only, at least 2 per byte.
bool DecodeBlock(std::string_view hex, CryptoPP::SecByteBlock& out) {
    // Digits past the 32nd are not used, yet they must be hexadecimal too: 32 good digits followed
    // by "x" are refused.
    if (hex.size() < 2 * ScriptArchiveSecrets::kBlockSize || !IsHexText(hex))
        return false;
    out.New(ScriptArchiveSecrets::kBlockSize);
    // Two digits make one byte, high half first: "4F" gives 4 * 16 + 15 = 79.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<CryptoPP::byte>(host::HexDigit(hex[2 * i]) * 16 + host::HexDigit(hex[2 * i + 1]));
    return true;
}

const std::string kIterationsRange = "a count from 1 to " + std::to_string(kMaxScriptIterations);

bool ParseIterations(std::string_view text, unsigned& out) {
    // Eight digits reach at most 99,999,999, so the sum below can't overflow even a 32-bit
    // unsigned long. Leading zeros count towards the eight.
    if (text.empty() || text.size() > 8)
        return false;
    unsigned long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value == 0 || value > kMaxScriptIterations)
        return false;
    out = static_cast<unsigned>(value);
    return true;
}

} // namespace

void WipeString(std::string& text) {
    // This comes before clear(), which resets the length but leaves the characters in the buffer.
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
    // The file's text is the one copy of the values besides this object's, and is wiped.
    struct WipedText {
        // Declared before the views and the result, so it is destroyed after them, on the early
        // returns as well.
        std::string text;
        ~WipedText() { WipeString(text); }
    } file;
    if (!host::IniFile::Load(host::ResolvePath(settingsPath), file.text)) {
        error = settingsPath + ": can't be read";
        return nullptr;
    }
    std::string_view password, phrase, salt, iv, iterations;
    const std::pair<const char*, std::string_view*> fields[] = {
        {"ScriptPackPassword", &password}, {"ScriptPassPhrase", &phrase}, {"ScriptSalt", &salt},
        {"ScriptIV", &iv},                 {"ScriptIterations", &iterations},
    };
    // The array's order decides which key is reported when several are missing; an empty value
    // counts as missing.
    for (const auto& [key, value] : fields) {
        const std::optional<std::string_view> found = host::IniFile::Find(file.text, kSection, key);
        if (!found || found->empty()) {
            error = settingsPath + ": " + key + " is missing";
            return nullptr;
        }
        *value = *found;
    }
    auto malformed = [&](const char* key, const char* what) {
        error = settingsPath + ": " + key + " is not " + what;
        return nullptr;
    };

    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<ScriptArchiveSecrets> secrets(new ScriptArchiveSecrets());
    if (!DecodeBlock(salt, secrets->salt_))
        return malformed("ScriptSalt", "at least 32 hexadecimal digits");
    if (!DecodeBlock(iv, secrets->iv_))
        return malformed("ScriptIV", "at least 32 hexadecimal digits");
    if (!ParseIterations(iterations, secrets->iterations_))
        return malformed("ScriptIterations", kIterationsRange.c_str());
    secrets->zipPassword_.assign(password);
    secrets->passPhrase_.assign(phrase);
    return secrets;
}

} // namespace PelorinEngine
