// The enciphered script archive: "Scripts.pak" in the working folder, each entry looked up
// by name, read under the archive's password and deciphered, as the script loader does.
#include "support/FuzzSupport.h"
#include "host/zip/ZipReader.h"
#include "script/ScriptArchive.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr size_t kMaxEntriesRead = 16;

void ReadScript(const std::string& name) {
    std::string text;
    try {
        PelorinEngine::ReadScriptFromArch(name, text);
    } catch (const std::runtime_error&) {
        // An entry that does not decipher: the loader lets the script see the error.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The archive's secrets are those the tests and the sample game use.
    PelorinEngine::SetScriptArchiveSettings(PELORIN_ARCHIVE_SETTINGS);
    fuzzsupport::KeepArtifactsInStartFolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The archive is read from the working folder.
    fuzzsupport::InFolder(fuzzsupport::ScratchFolder(), [&] {
        fuzzsupport::WriteFile(PelorinEngine::kScriptArchiveName, data, size);
        ReadScript("Data/Scripts/InitGame.asc");
        if (const auto archive = host::ZipReader::Open(PelorinEngine::kScriptArchiveName)) {
            const auto& entries = archive->Entries();
            for (size_t i = 0; i < std::min(entries.size(), kMaxEntriesRead); ++i)
                ReadScript(entries[i].name);
        }
    });
    return 0;
}
