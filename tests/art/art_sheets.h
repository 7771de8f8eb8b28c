// The sprite sheets the game reads, as the art tests see them: the expected
// layout of every file, and a small reader of the committed BMP files.
#pragma once

#include "tests/support/test_files.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct SheetSpec {
    const char* Name;  // file name in data/
    int FrameWidth;    // pixels
    int FrameHeight;
    int Frames;                  // side by side from the left edge
    double MinOpaque;            // least share of opaque pixels in every frame
    int HitX, HitY, HitW, HitH;  // hitbox of a craft or crate on its frame; HitW 0 for none
};

// Test output names a sheet by its file.
void PrintTo(const SheetSpec& sheet, std::ostream* out);

// Every sheet of the game, in the order the world setup loads them.
extern const SheetSpec Sheets[];
extern const int SheetCount;
// The sheets of craft and of the crate, which carry a hitbox on their body.
std::vector<SheetSpec> BodySheets();

// A BMP file as read from disk.
struct BmpFile {
    std::vector<uint8_t> Bytes;
    int Width = 0;
    int Height = 0;
    int Bpp = 0;
    uint32_t PixelOffset = 0;
};

uint32_t ReadLe32(const std::vector<uint8_t>& bytes, size_t at);
uint16_t ReadLe16(const std::vector<uint8_t>& bytes, size_t at);
// The path of a committed data file.
std::string DataPath(const std::string& name);
// Reads a committed data file and its header fields.
BmpFile LoadBmp(const std::string& name);
// The color of pixel (x, y), y counted from the top, of a 24-bit file.
void BmpPixel(const BmpFile& bmp, int x, int y, uint8_t rgb[3]);
// Whether a 24-bit file's pixel is the color key (pure magenta).
bool BmpIsKey(const BmpFile& bmp, int x, int y);
// The entry of an 8-bit file's palette nearest to a color (least squared distance, first on ties).
int NearestPaletteEntry(const BmpFile& palette, const uint8_t rgb[3]);
