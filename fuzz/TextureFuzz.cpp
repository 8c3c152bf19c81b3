// Images: decoded from memory into a texture as the platform does for packed and loose files.
#include "support/FuzzPlatform.h"

// The image library asks malloc for whatever some damaged headers imply (terabytes for a
// 38-byte colour-mapped TGA) and copes when it gets null, as it does outside the sanitizer.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PGE* pge = fuzzsupport::OpenPlatform();
    if (size == 0)
        return 0;
    if (const pgeTexture texture = pge->Texture_Load(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size)))
        pge->Texture_Free(texture);
    return 0;
}
