/*
 * Builds an uncompressed 24-bit BMP in memory and hands the finished bytes to a write that only
 * creates new files. Input that cannot be encoded therefore never touches the disk.
 */
#include "platform/BmpFile.h"

#include "host/fs/FileIO.h"

namespace {

// BMP fields are little-endian, so the low byte goes first whatever the host's byte order.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

bool EncodeBmp24(int width, int height, const std::vector<uint8_t>& bgr, std::vector<uint8_t>& file) {
    file.clear();
    if (width <= 0 || height <= 0 || bgr.size() < static_cast<size_t>(width) * height * 3)
        return false;
    // Each row is padded to a multiple of 4 bytes: width 5 needs 15 bytes and takes 16, width 4
    // needs 12 and stays at 12.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    // The pixels start after a 14-byte file header and a 40-byte info header, 54 bytes together.
    file.reserve(54 + imageBytes);
    file.push_back('B');
    file.push_back('M');
    Put32(file, 54 + imageBytes);
    Put32(file, 0);
    Put32(file, 54);
    Put32(file, 40);
    Put32(file, static_cast<uint32_t>(width));
    // A positive height declares the rows bottom first, matching the loop below.
    Put32(file, static_cast<uint32_t>(height));
    Put16(file, 1);
    Put16(file, 24);
    Put32(file, 0);
    Put32(file, imageBytes);
    Put32(file, 2835);
    Put32(file, 2835);
    Put32(file, 0);
    Put32(file, 0);
    // BMP rows go bottom first.
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = bgr.data() + static_cast<size_t>(y) * width * 3;
        file.insert(file.end(), row, row + static_cast<size_t>(width) * 3);
        // The source rows have no padding, so the gap up to rowBytes is filled with zeros here.
        file.resize(file.size() + (rowBytes - static_cast<uint32_t>(width) * 3), 0);
    }
    return true;
}

bool WriteBmp24(const std::string& path, int width, int height, const std::vector<uint8_t>& bgr) {
    std::vector<uint8_t> file;
    // Never replace an existing file or follow a planted link.
    return EncodeBmp24(width, height, bgr, file) && host::WriteNewFile(path, file.data(), file.size(), 0644);
}
