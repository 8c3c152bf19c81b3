#include "host/image/ImageDecoder.h"

#include <FreeImage.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace host {
namespace {

// No format the image library reads packs more than a few thousand pixels into one byte of
// file (a one-colour GIF comes closest); a header that claims more is damaged, and decoding
// it would take hundreds of megabytes for a few bytes.
constexpr uint64_t kMaxPixelsPerByte = 4096;

// The image library trusts a TGA's ID field and colour map to lie within the file; one that
// reaches past the end makes it read from before its buffer and hand back a broken bitmap.
bool TargaCutShort(const uint8_t* bytes, std::size_t size) {
    constexpr std::size_t kHeader = 18;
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

bool ImageDecoder::TooLarge(unsigned width, unsigned height, std::size_t size) const {
    return width > maxSide_ || height > maxSide_ || uint64_t{width} * height > uint64_t{size} * kMaxPixelsPerByte;
}

DecodedImage ImageDecoder::Decode(const uint8_t* bytes, std::size_t size) const {
    DecodedImage result;
    // The image library counts the bytes of a memory stream in a 32-bit word.
    if (!bytes || size == 0 || size > std::numeric_limits<DWORD>::max())
        return result;
    Memory memory(FreeImage_OpenMemory(const_cast<BYTE*>(bytes), static_cast<DWORD>(size)));
    const FREE_IMAGE_FORMAT format = memory ? FreeImage_GetFileTypeFromMemory(memory.get(), 0) : FIF_UNKNOWN;
    if (format == FIF_UNKNOWN || (format == FIF_TARGA && TargaCutShort(bytes, size)))
        return result;
    result.jpeg = format == FIF_JPEG;
    // Where the format allows, the size is read without the pixels and a picture too large
    // is refused before any pixel memory is asked for.
    if (FreeImage_FIFSupportsNoPixels(format)) {
        const Bitmap header(FreeImage_LoadFromMemory(format, memory.get(), FIF_LOAD_NOPIXELS));
        FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
        if (header && TooLarge(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get()), size)) {
            result.status = ImageStatus::TooLarge;
            return result;
        }
    }
    Bitmap image(FreeImage_LoadFromMemory(format, memory.get(), result.jpeg ? JPEG_ACCURATE : 0));
    if (!image)
        return result;
    // Only plain 8-bit-per-channel pictures are copied as they are.
    if (FreeImage_GetImageType(image.get()) != FIT_BITMAP || FreeImage_GetBPP(image.get()) != 32) {
        result.converted = true;
        image.reset(FreeImage_ConvertTo32Bits(image.get()));
        if (!image) {
            result.status = ImageStatus::NotConverted;
            return result;
        }
    }
    const unsigned width = FreeImage_GetWidth(image.get());
    const unsigned height = FreeImage_GetHeight(image.get());
    if (width == 0 || height == 0 || TooLarge(width, height, size)) {
        result.status = ImageStatus::TooLarge;
        return result;
    }
    // The image library keeps rows bottom-up.
    result.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (unsigned y = 0; y < height; ++y)
        std::copy_n(FreeImage_GetScanLine(image.get(), static_cast<int>(height - 1 - y)), std::size_t{width} * 4,
                    result.pixels.data() + static_cast<std::size_t>(y) * width * 4);
    result.width = width;
    result.height = height;
    result.status = ImageStatus::Ok;
    return result;
}

} // namespace host
