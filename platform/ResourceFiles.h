#pragma once
// Resource files: names beside the executable, loose files on disk and attached packs.

#include "host/fs/PathResolver.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ResourceFiles {
public:
    ResourceFiles();
    ~ResourceFiles();
    ResourceFiles(const ResourceFiles&) = delete;
    ResourceFiles& operator=(const ResourceFiles&) = delete;

    // The executable's folder with a trailing '/'.
    const std::string& AppFolder() const;
    // Test seam: every instance uses this folder instead (empty restores the executable's).
    static void SetAppFolderForTests(const std::string& folder);

    // '\' folded to '/'; a name starting with a separator or with ':' as its second
    // character is taken as it is, any other is appended to AppFolder (null: AppFolder).
    std::string MakePath(const char* name) const;
    // The whole file from disk, or else from the most recently attached pack that holds
    // it, in a buffer of size + 1 bytes ending in 0; null when it cannot be read whole and
    // intact. Released with Free.
    void* Load(const char* name, uint32_t* size);
    static void Free(void* buffer);

    // False when the pack is attached already (same path ignoring case) or is not a
    // readable zip file.
    bool AttachPack(const char* name, const char* password);
    void RemovePack(const char* name);
    void RemoveAllPacks();

    // One search shared by both: a wildcard starts it, null continues. Names only, sorted
    // ignoring case; null at the end.
    const char* EnumFiles(const char* wildcard);
    const char* EnumFolders(const char* wildcard);

private:
    struct Pack;

    void* LoadFromPacks(const std::string& name, uint32_t* size);
    const char* Enumerate(const char* wildcard, bool folders);

    std::string appFolder_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Pack>> packs_; // oldest first
    std::vector<host::FolderEntry> search_;
    std::size_t searchAt_ = 0;
    std::string found_;
};
