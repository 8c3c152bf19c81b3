// Resource files: forwarded to the resource area, failures kept as the last error.
#include "platform/PGE_Impl.h"

// Forwards file and pack requests to the resource area, adding an error text for failed loads and
// a buffer for built paths. The pointer from Resource_MakePath points into that buffer, so the
// next call overwrites it, and System_Snapshot makes such calls too.
const char* PGE_Impl::Resource_MakePath(const char* filename) {
    makePathBuffer_ = resources_.MakePath(filename);
    return makePathBuffer_.c_str();
}

// A null name fails without touching the last error. The caller owns the buffer and gives it back
// through Resource_Free.
void* PGE_Impl::Resource_Load(const char* filename, uint32_t* size) {
    void* buffer = resources_.Load(filename, size);
    if (!buffer && filename)
        PostError(std::string("Can't load resource: ") + filename);
    return buffer;
}

void PGE_Impl::Resource_Free(void* res) { ResourceFiles::Free(res); }
bool PGE_Impl::Resource_AttachPack(const char* filename, const char* password) {
    return resources_.AttachPack(filename, password);
}
void PGE_Impl::Resource_RemovePack(const char* filename) { resources_.RemovePack(filename); }
void PGE_Impl::Resource_RemoveAllPacks() { resources_.RemoveAllPacks(); }
const char* PGE_Impl::Resource_EnumFiles(const char* wildcard) { return resources_.EnumFiles(wildcard); }
const char* PGE_Impl::Resource_EnumFolders(const char* wildcard) { return resources_.EnumFolders(wildcard); }
