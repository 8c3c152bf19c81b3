#pragma once
// The one way every picture is decoded, textures and the window icon alike: the image
// library's header is checked before it is trusted with the pixels, because a few damaged
// header bytes can make it ask for gigabytes or read before its buffer.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

enum class ImageStatus {
    Ok,
    // The header (or the decoded picture) claims more pixels than the caller takes, or more
    // than the file's size can hold.
    TooLarge,
    // No format the image library reads, or the bytes are damaged.
    Unreadable,
    // Decoded, but not convertible to 32-bit pixels.
    NotConverted,
};

struct DecodedImage {
    ImageStatus status = ImageStatus::Unreadable;
    // The picture was not 8-bit B,G,R,A and was converted to it.
    bool converted = false;
    bool jpeg = false;
    unsigned width = 0;
    unsigned height = 0;
    // B,G,R,A bytes, top row first; empty unless Ok.
    std::vector<uint8_t> pixels;
};

class ImageDecoder {
public:
    // No side may exceed `maxSide` pixels.
    explicit ImageDecoder(unsigned maxSide) : maxSide_(maxSide) {}

    DecodedImage Decode(const uint8_t* bytes, std::size_t size) const;

private:
    bool TooLarge(unsigned width, unsigned height, std::size_t size) const;

    unsigned maxSide_;
};

} // namespace host
