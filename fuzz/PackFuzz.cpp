// Zip packs: the central directory, every entry read with and without the data pack's
// password, and the same pack attached to the resource files and read by entry name.
#include "support/FuzzSupport.h"
#include "host/zip/ArchiveSettings.h"
#include "host/zip/ZipReader.h"
#include "platform/ResourceFiles.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr size_t kMaxEntriesRead = 64;

const std::string& Password() {
    static const std::string password = host::ReadDataPackPasswordFile(PELORIN_ARCHIVE_SETTINGS).value_or("");
    return password;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzsupport::MemoryFile file(data, size);
    std::vector<std::string> names;
    if (const auto zip = host::ZipReader::Open(file.Path())) {
        std::vector<uint8_t> bytes;
        const auto& entries = zip->Entries();
        for (size_t i = 0; i < std::min(entries.size(), kMaxEntriesRead); ++i) {
            zip->Read(entries[i], Password(), bytes);
            zip->Read(entries[i], "", bytes);
            names.push_back(entries[i].name);
        }
    }

    static ResourceFiles* const files = [] {
        ResourceFiles::SetAppFolderForTests(fuzzsupport::ScratchFolder().string());
        return new ResourceFiles;
    }();
    if (files->AttachPack(file.Path().c_str(), Password().c_str())) {
        for (const std::string& name : names) {
            uint32_t loaded = 0;
            if (void* buffer = files->Load(name.c_str(), &loaded))
                ResourceFiles::Free(buffer);
        }
        files->RemoveAllPacks();
    }
    return 0;
}
