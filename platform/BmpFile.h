#pragma once
// Writing 24-bit BMP image files, the format screenshots are saved in.

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a 24-bit BMP file, laid out as WriteBmp24 writes them; false (and `file`
// empty) for an empty size or too few pixels.
bool EncodeBmp24(int width, int height, const std::vector<uint8_t>& bgr, std::vector<uint8_t>& file);

// Writes a 24-bit BMP; pixels are rows top first, 3 bytes B,G,R each. Never replaces an
// existing file; one it could not complete is removed again.
bool WriteBmp24(const std::string& path, int width, int height, const std::vector<uint8_t>& bgr);
