// Textures: decoded with the image library into 32-bit B,G,R,A pixels.
#include "platform/PGE_Impl.h"

#include <FreeImage.h>

#include <algorithm>
#include <memory>

namespace {

// The code the original device layer answers for image data it cannot read.
constexpr long kInvalidData = -2005529767;

// No format the image library reads packs more than a few thousand pixels into one byte of
// file (a one-colour GIF comes closest); a header that claims more is damaged, and decoding
// it would take hundreds of megabytes for a few bytes.
constexpr uint64_t kMaxPixelsPerByte = 4096;

// The image library trusts a TGA's ID field and colour map to lie within the file; one that
// reaches past the end makes it read from before its buffer and hand back a broken bitmap.
bool TargaCutShort(const uint8_t* bytes, uint32_t size) {
    constexpr uint32_t kHeader = 18;
    if (size < kHeader)
        return true;
    const uint64_t idLength = bytes[0];
    const bool hasColourMap = bytes[1] != 0;
    const uint64_t mapEntries = bytes[5] | (bytes[6] << 8);
    const uint64_t mapEntryBytes = (bytes[7] + 7u) / 8u;
    return kHeader + idLength + (hasColourMap ? mapEntries * mapEntryBytes : 0) > size;
}

struct MemoryDeleter {
    void operator()(FIMEMORY* m) const { FreeImage_CloseMemory(m); }
};
struct BitmapDeleter {
    void operator()(FIBITMAP* b) const { FreeImage_Unload(b); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryDeleter>;
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

} // namespace

pgeTexture PGE_Impl::Texture_Create(int width, int height) {
    const pgeTexture texture = renderer_.CreateTexture(width, height, nullptr);
    if (!texture)
        PostError("Can't create texture");
    return texture;
}

pgeTexture PGE_Impl::Texture_Load(const char* filename, uint32_t size, bool) {
    if (!filename)
        return 0;
    if (size != 0)
        return DecodeTexture("(memory)", reinterpret_cast<const uint8_t*>(filename), size, false);
    uint32_t length = 0;
    void* bytes = Resource_Load(filename, &length);
    if (!bytes)
        return 0;
    const pgeTexture texture = DecodeTexture(filename, static_cast<const uint8_t*>(bytes), length, true);
    Resource_Free(bytes);
    return texture;
}

pgeTexture PGE_Impl::DecodeTexture(const char* name, const uint8_t* bytes, uint32_t size, bool fromFile) {
    Memory memory(FreeImage_OpenMemory(const_cast<BYTE*>(bytes), size));
    const FREE_IMAGE_FORMAT format = memory ? FreeImage_GetFileTypeFromMemory(memory.get(), 0) : FIF_UNKNOWN;
    const unsigned limit = static_cast<unsigned>(std::max(renderer_.MaxTextureSize(), 0));
    const auto tooLarge = [limit, size](unsigned width, unsigned height) {
        return width > limit || height > limit || uint64_t{width} * height > uint64_t{size} * kMaxPixelsPerByte;
    };
    // A few header bytes can claim a picture of many gigabytes: where the format allows, the
    // size is read without the pixels and a texture the device cannot hold is refused first.
    if (format != FIF_UNKNOWN && FreeImage_FIFSupportsNoPixels(format)) {
        const Bitmap header(FreeImage_LoadFromMemory(format, memory.get(), FIF_LOAD_NOPIXELS));
        FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
        if (header && tooLarge(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get()))) {
            PostError("Can't create texture");
            return 0;
        }
    }
    Bitmap image;
    if (format != FIF_UNKNOWN && !(format == FIF_TARGA && TargaCutShort(bytes, size)))
        image.reset(FreeImage_LoadFromMemory(format, memory.get(), format == FIF_JPEG ? JPEG_ACCURATE : 0));
    if (!image) {
        // There is no second decoder to fall back on: the bytes are not an image we read.
        if (fromFile)
            System_Log("FreeImage can't create bitmap for %s", name);
        PostError("Can't create texture, HRESULT = " + std::to_string(kInvalidData) + "\nFileName: " + name);
        return 0;
    }
    // Only plain 8-bit-per-channel pictures are copied as they are.
    if (FreeImage_GetImageType(image.get()) != FIT_BITMAP || FreeImage_GetBPP(image.get()) != 32) {
        if (format != FIF_JPEG)
            System_Log("Non-JPEG file %s is not 32 BPP. Force converting", name);
        image.reset(FreeImage_ConvertTo32Bits(image.get()));
        if (!image) {
            PostError("Can't create texture");
            return 0;
        }
    }
    const unsigned width = FreeImage_GetWidth(image.get());
    const unsigned height = FreeImage_GetHeight(image.get());
    if (width == 0 || height == 0 || tooLarge(width, height)) {
        PostError("Can't create texture");
        return 0;
    }
    // The image library keeps rows bottom-up; textures are top row first.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (unsigned y = 0; y < height; ++y)
        std::copy_n(FreeImage_GetScanLine(image.get(), static_cast<int>(height - 1 - y)), width * 4,
                    pixels.data() + static_cast<size_t>(y) * width * 4);
    const pgeTexture texture = renderer_.CreateTexture(static_cast<int>(width), static_cast<int>(height), pixels.data());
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
