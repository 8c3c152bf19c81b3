// Textures: decoded with the image library into 32-bit B,G,R,A pixels.
#include "platform/PGE_Impl.h"

#include "host/image/ImageDecoder.h"

#include <algorithm>
#include <string>

namespace {

// The code the original device layer answers for image data it cannot read.
constexpr long kInvalidData = -2005529767;

} // namespace

// Null stands for no initial pixels. A result of 0 means failure, with the error already posted.
pgeTexture PGE_Impl::Texture_Create(int width, int height) {
    const pgeTexture texture = renderer_.CreateTexture(width, height, nullptr);
    if (!texture)
        PostError("Can't create texture");
    return texture;
}

// With a nonzero size, filename is not a name but the address of that many bytes of image data,
// which stay the caller's. With size 0 it names a resource. The last argument is ignored.
pgeTexture PGE_Impl::Texture_Load(const char* filename, uint32_t size, bool) {
    if (!filename)
        return 0;
    if (size != 0)
        return DecodeTexture("(memory)", reinterpret_cast<const uint8_t*>(filename), size, false);
    uint32_t length = 0;
    void* bytes = Resource_Load(filename, &length);
    // Resource_Load has posted the error by now, so nothing is added here.
    if (!bytes)
        return 0;
    const pgeTexture texture = DecodeTexture(filename, static_cast<const uint8_t*>(bytes), length, true);
    // The file's bytes are needed only for decoding, so they are freed whether or not a texture
    // came out of them.
    Resource_Free(bytes);
    return texture;
}

// Decodes the bytes and hands the pixels to the renderer, answering 0 with a posted error at each
// point of failure. The name serves the messages only.
pgeTexture PGE_Impl::DecodeTexture(const char* name, const uint8_t* bytes, uint32_t size, bool fromFile) {
    // A negative limit is raised to 0 before the cast, because -1 as unsigned would turn into a
    // huge one.
    const host::ImageDecoder decoder(static_cast<unsigned>(std::max(renderer_.MaxTextureSize(), 0)));
    const host::DecodedImage image = decoder.Decode(bytes, size);
    if (image.status == host::ImageStatus::Unreadable) {
        // There is no second decoder to fall back on: the bytes are not an image we read.
        if (fromFile)
            System_Log("FreeImage can't create bitmap for %s", name);
        PostError("Can't create texture, HRESULT = " + std::to_string(kInvalidData) + "\nFileName: " + name);
        return 0;
    }
    // Stands before the status check, so a converted image is noted even if it is then turned
    // down.
    if (image.converted && !image.jpeg)
        System_Log("Non-JPEG file %s is not 32 BPP. Force converting", name);
    if (image.status != host::ImageStatus::Ok) {
        PostError("Can't create texture");
        return 0;
    }
    const pgeTexture texture =
        renderer_.CreateTexture(static_cast<int>(image.width), static_cast<int>(image.height), image.pixels.data());
    if (!texture)
        PostError("Can't create texture");
    return texture;
}

void PGE_Impl::Texture_Free(pgeTexture tex) { renderer_.FreeTexture(tex); }
int PGE_Impl::Texture_GetWidth(pgeTexture tex, bool imageSize) { return renderer_.TextureWidth(tex, imageSize); }
int PGE_Impl::Texture_GetHeight(pgeTexture tex, bool imageSize) { return renderer_.TextureHeight(tex, imageSize); }
int PGE_Impl::Texture_GetSize(pgeTexture tex, bool imageSize) { return renderer_.TextureSize(tex, imageSize); }
uint32_t* PGE_Impl::Texture_Lock(pgeTexture tex, bool readOnly, int left, int top, int width, int height) {
    return renderer_.LockTexture(tex, readOnly, left, top, width, height);
}
void PGE_Impl::Texture_Unlock(pgeTexture tex) { renderer_.UnlockTexture(tex); }
