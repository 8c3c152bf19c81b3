#pragma once
// Resource files: names beside the executable, loose files on disk and attached packs.

#include <cstdint>
#include <string>

class ResourceFiles {
public:
    ResourceFiles();

    // The executable's folder with a trailing separator.
    const std::string& AppFolder() const { return appFolder_; }

    // A name made absolute beside the executable (null: the folder itself).
    std::string MakePath(const char* name) const;
    // The whole file, from disk or else from the packs; null when it cannot be read.
    // The buffer is released with Free.
    void* Load(const char* name, uint32_t* size);
    static void Free(void* buffer);

    bool AttachPack(const char* name, const char* password);
    void RemovePack(const char* name);
    void RemoveAllPacks();
    const char* EnumFiles(const char* wildcard);
    const char* EnumFolders(const char* wildcard);

private:
    std::string appFolder_;
};
