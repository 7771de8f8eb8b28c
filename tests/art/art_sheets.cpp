/*
 * Holds the expected layout of the sprite sheets and reads BMP files through fixed header offsets.
 * LoadBmp keeps the whole file in memory beside its parsed fields, and the pixel and palette
 * lookups then index those bytes directly, counting from byte 54. Their callers therefore have to
 * pass a file of the matching depth: 24-bit for pixels, 8-bit for the palette.
 */
#include "art_sheets.h"

#include <cstdio>

const SheetSpec Sheets[] = {
    {"star.bmp", 16, 16, 3, 0.015, 0, 0, 0, 0},        {"ship.bmp", 200, 100, 3, 0.2, 70, 20, 60, 40},
    {"enemy-01.bmp", 80, 59, 1, 0.35, 28, 15, 24, 40}, {"enemy-02.bmp", 77, 48, 1, 0.35, 26, 0, 28, 40},
    {"enemy-03.bmp", 48, 85, 1, 0.35, 15, 5, 19, 75},  {"enemy-04.bmp", 112, 56, 1, 0.35, 36, 10, 40, 40},
    {"boss-1.bmp", 240, 190, 1, 0.4, 85, 20, 70, 120}, {"box.bmp", 135, 90, 1, 0.35, 25, 20, 80, 50},
    {"fire.bmp", 128, 100, 2, 0.05, 0, 0, 0, 0},       {"shot.bmp", 24, 25, 3, 0.2, 0, 0, 0, 0},
    {"shot-01.bmp", 35, 53, 1, 0.15, 0, 0, 0, 0},      {"shot-02.bmp", 48, 33, 1, 0.15, 0, 0, 0, 0},
    {"shot-03.bmp", 60, 32, 1, 0.15, 0, 0, 0, 0},      {"explo-01.bmp", 32, 32, 9, 0.06, 0, 0, 0, 0},
    {"explo-02.bmp", 64, 64, 9, 0.06, 0, 0, 0, 0},     {"power.bmp", 48, 48, 4, 0.3, 0, 0, 0, 0},
};
const int SheetCount = sizeof Sheets / sizeof Sheets[0];

void PrintTo(const SheetSpec& sheet, std::ostream* out)
{
    *out << sheet.Name;
}

std::vector<SheetSpec> BodySheets()
{
    std::vector<SheetSpec> bodies;
    for (int i = 0; i < SheetCount; i++)
        if (Sheets[i].HitW > 0)
            bodies.push_back(Sheets[i]);
    return bodies;
}

uint32_t ReadLe32(const std::vector<uint8_t>& b, size_t at)
{
    // A field that would run past the end reads as 0, so a truncated file gives LoadBmp zero
    // fields instead of an out-of-range read.
    if (at + 4 > b.size())
        return 0;
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

uint16_t ReadLe16(const std::vector<uint8_t>& b, size_t at)
{
    if (at + 2 > b.size())
        return 0;
    return (uint16_t)(b[at] | b[at + 1] << 8);
}

std::string DataPath(const std::string& name)
{
    return std::string(KELMAR_SOURCE_DIR) + "/data/" + name;
}

BmpFile LoadBmp(const std::string& name)
{
    BmpFile bmp;
    bmp.Bytes = ReadFileBytes(DataPath(name));
    bmp.Width = (int32_t)ReadLe32(bmp.Bytes, 18);
    bmp.Height = (int32_t)ReadLe32(bmp.Bytes, 22);
    bmp.Bpp = ReadLe16(bmp.Bytes, 28);
    bmp.PixelOffset = ReadLe32(bmp.Bytes, 10);
    return bmp;
}

void BmpPixel(const BmpFile& bmp, int x, int y, uint8_t rgb[3])
{
    // Rows are padded to a multiple of 4 bytes: 35 pixels take 105 bytes, stored as 108.
    size_t row = ((size_t)bmp.Width * 3 + 3) & ~(size_t)3;
    // Rows are stored bottom up, so y = 0 is the last one; in a 35 x 53 file it starts at 54 + 52
    // * 108 = 5670.
    size_t at = 54 + (size_t)(bmp.Height - 1 - y) * row + (size_t)x * 3;
    if (at + 3 > bmp.Bytes.size()) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    rgb[0] = bmp.Bytes[at + 2];
    rgb[1] = bmp.Bytes[at + 1];
    rgb[2] = bmp.Bytes[at];
}

bool BmpIsKey(const BmpFile& bmp, int x, int y)
{
    // A pixel past the end of the file comes back black, so it counts as opaque, not as the key.
    uint8_t rgb[3];
    BmpPixel(bmp, x, y, rgb);
    return rgb[0] == 255 && rgb[1] == 0 && rgb[2] == 255;
}

int NearestPaletteEntry(const BmpFile& palette, const uint8_t rgb[3])
{
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 256; i++) {
        // Palette entries take 4 bytes each, blue first. There is no bounds check here, so the
        // file must hold all 256 entries, which end at byte 1078.
        const uint8_t* e = &palette.Bytes[54 + i * 4];
        int dr = e[2] - rgb[0], dg = e[1] - rgb[1], db = e[0] - rgb[2];
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
