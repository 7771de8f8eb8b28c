#include "palette.h"

#include "bmp_writer.h"

// Layout: 0..249 a 6 x 7 x 6 color cube (red and blue in six levels, green in
// seven) without its magenta and white corners, 250..253 greys that the cube
// lacks (the background among them), 254 the key, 255 white.
static const int CubeRed = 6, CubeGreen = 7, CubeBlue = 6;
static const uint8_t ExtraGreys[4] = {15, 68, 136, 204};

static uint8_t Level(int i, int levels)
{
    return (uint8_t)((i * 255 + (levels - 1) / 2) / (levels - 1));
}

static void ComputeEntry(int index, uint8_t rgb[3])
{
    if (index == KeyIndex) {
        rgb[0] = 255;
        rgb[1] = 0;
        rgb[2] = 255;
        return;
    }
    if (index == 255) {
        rgb[0] = rgb[1] = rgb[2] = 255;
        return;
    }
    if (index >= 250) {
        rgb[0] = rgb[1] = rgb[2] = ExtraGreys[index - 250];
        return;
    }
    int n = 0;
    for (int r = 0; r < CubeRed; r++)
        for (int g = 0; g < CubeGreen; g++)
            for (int b = 0; b < CubeBlue; b++) {
                bool magenta = r == CubeRed - 1 && g == 0 && b == CubeBlue - 1;
                bool white = r == CubeRed - 1 && g == CubeGreen - 1 && b == CubeBlue - 1;
                if (magenta || white)
                    continue;
                if (n == index) {
                    rgb[0] = Level(r, CubeRed);
                    rgb[1] = Level(g, CubeGreen);
                    rgb[2] = Level(b, CubeBlue);
                    return;
                }
                n++;
            }
}

void PaletteEntry(int index, uint8_t rgb[3])
{
    static uint8_t table[256][3];
    static bool built = false;
    if (!built) {
        for (int i = 0; i < 256; i++)
            ComputeEntry(i, table[i]);
        built = true;
    }
    for (int c = 0; c < 3; c++)
        rgb[c] = table[index & 255][c];
}

int NearestPaletteIndex(const uint8_t rgb[3])
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; i++) {
        uint8_t e[3];
        PaletteEntry(i, e);
        long d = 0;
        for (int c = 0; c < 3; c++)
            d += (long)(rgb[c] - e[c]) * (rgb[c] - e[c]);
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

static bool IsKeyLike(const uint8_t rgb[3])
{
    // The key's neighbours in the table lie within 51 levels of it, so nothing
    // this far from magenta can have the key as its nearest entry.
    if (rgb[0] < 200 || rgb[2] < 200 || rgb[1] > 60)
        return false;
    if (rgb[0] == 255 && rgb[1] == 0 && rgb[2] == 255)
        return true;
    if ((rgb[0] >> 3) == 31 && (rgb[1] >> 2) == 0 && (rgb[2] >> 3) == 31)
        return true;
    return NearestPaletteIndex(rgb) == KeyIndex;
}

void MakeKeySafe(uint8_t rgb[3])
{
    // Raising green walks any magenta-like color toward grey, away from the key.
    while (IsKeyLike(rgb))
        rgb[1] = (uint8_t)(rgb[1] + 8 > 255 ? 255 : rgb[1] + 8);
}

std::vector<uint8_t> PaletteFile()
{
    const int cell = 8, size = 16 * cell;
    uint8_t table[256][3];
    for (int i = 0; i < 256; i++)
        PaletteEntry(i, table[i]);
    std::vector<uint8_t> indices((size_t)size * size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++)
            indices[(size_t)y * size + x] = (uint8_t)((y / cell) * 16 + x / cell);
    return EncodeBmp8(size, size, table, indices);
}
