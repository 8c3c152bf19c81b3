#include "platform/ResourceFiles.h"

#include "host/desktop/Process.h"

#include <cstdio>
#include <cstdlib>

ResourceFiles::ResourceFiles() {
    std::string exe;
    int error = 0;
    appFolder_ = host::ExecutablePath(exe, error) ? exe.substr(0, exe.find_last_of('/') + 1) : "./";
}

std::string ResourceFiles::MakePath(const char* name) const {
    if (!name)
        return appFolder_;
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    const bool absolute = (!path.empty() && path[0] == '/') || (path.size() > 1 && path[1] == ':');
    return absolute ? path : appFolder_ + path;
}

void* ResourceFiles::Load(const char* name, uint32_t* size) {
    if (size)
        *size = 0;
    if (!name)
        return nullptr;
    FILE* file = std::fopen(MakePath(name).c_str(), "rb");
    if (!file)
        return nullptr;
    void* buffer = nullptr;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        buffer = std::malloc(static_cast<size_t>(length) + 1);
        if (buffer && std::fread(buffer, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
            std::free(buffer);
            buffer = nullptr;
        }
    }
    std::fclose(file);
    if (buffer) {
        static_cast<char*>(buffer)[length] = 0;
        if (size)
            *size = static_cast<uint32_t>(length);
    }
    return buffer;
}

void ResourceFiles::Free(void* buffer) { std::free(buffer); }
bool ResourceFiles::AttachPack(const char*, const char*) { return false; }
void ResourceFiles::RemovePack(const char*) {}
void ResourceFiles::RemoveAllPacks() {}
const char* ResourceFiles::EnumFiles(const char*) { return nullptr; }
const char* ResourceFiles::EnumFolders(const char*) { return nullptr; }
