#pragma once
// Writes script archives for tests: each entry holds a script text enciphered with the
// secrets of the test programs' archive settings, under a zip password.

#include "host/zip/ZipWriter.h"
#include "script/ScriptArchive.h"
#include "script/archive/ScriptArchiveSecrets.h"
#include "script/archive/ScriptCipher.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ScriptEntry {
    std::string name;
    std::string text;
};

inline std::unique_ptr<PelorinEngine::ScriptArchiveSecrets> TestArchiveSecrets() {
    std::string error;
    auto secrets = PelorinEngine::ScriptArchiveSecrets::Read(PelorinEngine::GetScriptArchiveSettings(), error);
    if (!secrets)
        throw std::runtime_error(error);
    return secrets;
}

// Entries are written in the given order, as they are.
inline void WriteScriptArchive(const std::string& path, const std::vector<ScriptEntry>& entries) {
    const auto secrets = TestArchiveSecrets();
    const PelorinEngine::ScriptCipher cipher(*secrets);
    host::ZipWriter writer(path);
    for (const ScriptEntry& entry : entries) {
        const std::string data = cipher.Encrypt(entry.text);
        if (!writer.Add(entry.name, data.data(), data.size(), secrets->ZipPassword()))
            throw std::runtime_error(writer.Error());
    }
    if (!writer.Commit())
        throw std::runtime_error(writer.Error());
}

} // namespace testsupport
