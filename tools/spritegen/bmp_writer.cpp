/*
 * Builds complete BMP files in memory. Both encoders work out the padded row length, let
 * PutHeaders write the 54 header bytes from it, and then append pixel rows from the bottom up; the
 * 8-bit one puts its color table in between.
 */
#include "bmp_writer.h"

#include "byte_output.h"

// File header and info header; pixel data follows the color table.
static void PutHeaders(std::vector<uint8_t>& out, int width, int height, int bpp, uint32_t tableBytes,
                       uint32_t rowBytes)
{
    // Where the pixels start: 54 without a table, 1078 with the 1024-byte one.
    uint32_t offset = 14 + 40 + tableBytes;
    uint32_t imageBytes = rowBytes * (uint32_t)height;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageBytes);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, (uint32_t)width);
    Put32(out, (uint32_t)height);  // positive: rows stored bottom-up
    Put16(out, 1);
    Put16(out, (uint32_t)bpp);
    Put32(out, 0);  // no compression
    Put32(out, imageBytes);
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, bpp == 8 ? 256 : 0);
    Put32(out, 0);
}

std::vector<uint8_t> EncodeBmp24(const Image& image)
{
    // Rows are padded to a multiple of 4 bytes: a width of 35 takes 105 bytes, rounded up to 108.
    uint32_t rowBytes = ((uint32_t)image.Width * 3 + 3) & ~3u;
    std::vector<uint8_t> out;
    PutHeaders(out, image.Width, image.Height, 24, 0, rowBytes);
    for (int y = image.Height - 1; y >= 0; y--) {
        for (int x = 0; x < image.Width; x++) {
            uint8_t rgb[3];
            PixelColor(image, x, y, rgb);
            // BMP stores blue first, so the red, green, blue triple goes out reversed.
            out.push_back(rgb[2]);
            out.push_back(rgb[1]);
            out.push_back(rgb[0]);
        }
        for (uint32_t pad = (uint32_t)image.Width * 3; pad < rowBytes; pad++)
            out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> EncodeBmp8(int width, int height, const uint8_t table[256][3], const std::vector<uint8_t>& indices)
{
    uint32_t rowBytes = ((uint32_t)width + 3) & ~3u;
    std::vector<uint8_t> out;
    PutHeaders(out, width, height, 8, 1024, rowBytes);
    for (int i = 0; i < 256; i++) {
        out.push_back(table[i][2]);
        out.push_back(table[i][1]);
        out.push_back(table[i][0]);
        // The fourth byte of a table entry is reserved; 256 entries of 4 bytes make the 1024 given
        // to PutHeaders.
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; y--) {
        for (int x = 0; x < width; x++)
            out.push_back(indices[(size_t)y * width + x]);
        for (uint32_t pad = (uint32_t)width; pad < rowBytes; pad++)
            out.push_back(0);
    }
    return out;
}
