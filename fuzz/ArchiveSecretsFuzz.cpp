// archives.cfg as the engine reads it: the script archive's secrets and the data pack's
// password from the same file.
#include "support/FuzzSupport.h"
#include "host/zip/ArchiveSettings.h"
#include "script/archive/ScriptArchiveSecrets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzsupport::MemoryFile file(data, size);
    std::string error;
    const auto secrets = PelorinEngine::ScriptArchiveSecrets::Read(file.Path(), error);
    // Secrets read are whole; a refusal says why and names the file.
    if (secrets) {
        if (secrets->Salt().size() != PelorinEngine::ScriptArchiveSecrets::kBlockSize ||
            secrets->Iv().size() != PelorinEngine::ScriptArchiveSecrets::kBlockSize || secrets->Iterations() < 1)
            std::abort();
    } else if (error.find(file.Path()) == std::string::npos) {
        std::abort();
    }
    if (const auto password = host::ReadDataPackPasswordFile(file.Path()); password && password->empty())
        std::abort();
    return 0;
}
