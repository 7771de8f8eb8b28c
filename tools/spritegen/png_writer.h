// PNG files for the desktop icons: 8-bit RGBA, no interlace, the image data in
// stored (uncompressed) deflate blocks, so the writer needs no compression
// library and its bytes depend on nothing but the pixels.
#pragma once

#include <cstdint>
#include <vector>

// The bytes of a PNG file; rgba holds 4 bytes a pixel (straight alpha), rows top to bottom.
std::vector<uint8_t> EncodePngRgba(int width, int height, const std::vector<uint8_t>& rgba);
