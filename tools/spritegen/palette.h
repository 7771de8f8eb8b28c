// The 256-color table of the 8-bit display mode, and the guard that keeps
// opaque pixels away from the color key in every display depth.
#pragma once

#include <cstdint>
#include <vector>

// Index of the color key in the table: pure magenta.
const int KeyIndex = 254;

// Entry i of the table as red, green, blue.
void PaletteEntry(int index, uint8_t rgb[3]);
// The entry nearest to a color (squared distance; the lower index on a tie).
int NearestPaletteIndex(const uint8_t rgb[3]);
// Moves an opaque color off everything that would turn it into the color key:
// exact magenta, the 5-6-5 key 0xF81F, and colors whose nearest table entry is the key.
void MakeKeySafe(uint8_t rgb[3]);
// palette.bmp: an 8-bit file whose color table is the table above; its pixels show the table as a 16 x 16 grid.
std::vector<uint8_t> PaletteFile();
