// Resource files: paths beside the executable and loose files on disk.
#include "platform/PGE_Impl.h"

#include <cstdio>
#include <cstdlib>

const char* PGE_Impl::Resource_MakePath(const char* filename) {
    if (!filename) {
        makePathBuffer_ = appPath_;
        return makePathBuffer_.c_str();
    }
    std::string name = filename;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    const bool absolute = (!name.empty() && name[0] == '/') || (name.size() > 1 && name[1] == ':');
    makePathBuffer_ = absolute ? name : appPath_ + name;
    return makePathBuffer_.c_str();
}

void* PGE_Impl::Resource_Load(const char* filename, uint32_t* size) {
    if (size)
        *size = 0;
    if (!filename)
        return nullptr;
    FILE* file = std::fopen(Resource_MakePath(filename), "rb");
    if (!file)
        return nullptr;
    void* buffer = nullptr;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        buffer = std::malloc(length > 0 ? static_cast<size_t>(length) : 1);
        if (buffer && std::fread(buffer, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
            std::free(buffer);
            buffer = nullptr;
        }
    }
    std::fclose(file);
    if (buffer && size)
        *size = static_cast<uint32_t>(length);
    return buffer;
}

void PGE_Impl::Resource_Free(void* res) { std::free(res); }
bool PGE_Impl::Resource_AttachPack(const char*, const char*) { return false; }
void PGE_Impl::Resource_RemovePack(const char*) {}
void PGE_Impl::Resource_RemoveAllPacks() {}
const char* PGE_Impl::Resource_EnumFiles(const char*) { return nullptr; }
const char* PGE_Impl::Resource_EnumFolders(const char*) { return nullptr; }
