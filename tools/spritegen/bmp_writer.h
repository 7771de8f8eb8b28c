// Windows BMP files as the game reads them: bottom-up rows, the 40-byte info
// header, no compression, 24 bits a pixel, or 8 bits with a full color table.
#pragma once

#include "canvas.h"

#include <cstdint>
#include <vector>

// The bytes of a 24-bit file of the image; transparent pixels are pure magenta.
std::vector<uint8_t> EncodeBmp24(const Image& image);
// The bytes of an 8-bit file: 256 table entries (red, green, blue each), one index a pixel.
std::vector<uint8_t> EncodeBmp8(int width, int height, const uint8_t table[256][3],
                                const std::vector<uint8_t>& indices);
