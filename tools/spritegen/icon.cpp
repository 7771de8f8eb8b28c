/*
 * Frames one drawing of the ship for any square size and turns it into two kinds of output.
 * DesktopIconPng keeps full color and partial coverage as alpha. The window icon instead goes
 * through IconImage and QuantizeIcon, which picks up to 15 colors by median cut, refines them by
 * averaging and maps the pixels to them. IconSource and IconFile each call QuantizeIcon afresh and
 * only lay out its table, as C++ text and as icon bytes, so both show the same picture. No state
 * is shared, so the calls can come in any order.
 */
#include "icon.h"

#include "png_writer.h"
#include "ships.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

// The tables in IconColorTable, the text in IconSource and the mask row in IconFile spell out 32
// on their own, so a new size must be changed there too.
static const int IconSize = 32;
static const int IconColors = 15;  // entry 0 is transparent

// The ship framed as in the 32 x 32 icon, scaled to size x size pixels.
static Canvas ShipIconCanvas(int size)
{
    Canvas c = MakeCanvas(size, size);
    double unit = size / 32.0;
    // The ship spans about x 42..158 and y 1..92 of its frame.
    c.Scale = 0.272 * unit;
    // Puts design point (100, 47), about the middle of the ship, at (16, 16.5) on the 32-unit
    // grid. At size 32 the origin x is 16 - 27.2 = -11.2, so the ship's sides at 42 and 158 land
    // near 0.2 and 31.8, just inside the icon.
    c.Origin = {16 * unit - 100 * c.Scale, 16.5 * unit - 47 * c.Scale};
    DrawPlayerShip(c, -1);
    return c;
}

Image IconImage()
{
    return Resolve(ShipIconCanvas(IconSize), 24.0 / 255.0);
}

// Must list DesktopIconCount sizes: with fewer, the rest would silently be 0, and main would ask
// for icons of size 0.
const int DesktopIconSizes[DesktopIconCount] = {16, 22, 24, 32, 48, 64, 128, 256};

std::vector<uint8_t> DesktopIconPng(int size)
{
    // A desktop draws the icon over any background: keep the coverage as alpha
    // instead of compositing over the game's background.
    Canvas c = ShipIconCanvas(size);
    // Starts as all zeros, so the pixels skipped below stay fully transparent.
    std::vector<uint8_t> rgba((size_t)size * size * 4);
    for (size_t k = 0; k < c.Pixels.size(); k++) {
        const Rgba& px = c.Pixels[k];
        double a = Clamp01(px.a);
        uint8_t alpha = (uint8_t)std::lround(a * 255);
        // Also keeps the divisions below away from a zero coverage.
        if (alpha == 0)
            continue;
        // Canvas colors are weighted by coverage while PNG wants them unweighted: red 0.25 at
        // coverage 0.5 becomes 0.5, stored as 128. The clamp catches quotients that rounding
        // pushes past 1.
        rgba[k * 4] = (uint8_t)std::lround(Clamp01(px.r / a) * 255);
        rgba[k * 4 + 1] = (uint8_t)std::lround(Clamp01(px.g / a) * 255);
        rgba[k * 4 + 2] = (uint8_t)std::lround(Clamp01(px.b / a) * 255);
        rgba[k * 4 + 3] = alpha;
    }
    return EncodePngRgba(size, size, rgba);
}

struct ColorBox {
    std::vector<int> Members;  // pixel indices
};

static int Channel(const Image& im, int pixel, int channel)
{
    return im.Rgb[(size_t)pixel * 3 + channel];
}

// Median cut: split the box with the widest channel range at its median until there are enough boxes.
static std::vector<ColorBox> MedianCut(const Image& im, std::vector<int> pixels, int count)
{
    std::vector<ColorBox> boxes = {{std::move(pixels)}};
    while ((int)boxes.size() < count) {
        int bestBox = -1, bestChannel = 0, bestRange = 0;
        for (int b = 0; b < (int)boxes.size(); b++) {
            // A box of one pixel cannot be split into two filled halves.
            if (boxes[b].Members.size() < 2)
                continue;
            for (int ch = 0; ch < 3; ch++) {
                int lo = 255, hi = 0;
                for (int p : boxes[b].Members) {
                    lo = std::min(lo, Channel(im, p, ch));
                    hi = std::max(hi, Channel(im, p, ch));
                }
                // Strictly greater, so the first of equal ranges wins and a box of a single color
                // is not chosen.
                if (hi - lo > bestRange) {
                    bestRange = hi - lo;
                    bestBox = b;
                    bestChannel = ch;
                }
            }
        }
        // Every box is down to one color, so an image with few colors yields fewer boxes than
        // asked for.
        if (bestBox < 0)
            break;
        std::vector<int>& m = boxes[bestBox].Members;
        // Stable, so pixels of equal value keep their order and the split comes out the same with
        // any standard library.
        std::stable_sort(m.begin(), m.end(),
                         [&](int a, int b) { return Channel(im, a, bestChannel) < Channel(im, b, bestChannel); });
        // Splits by pixel count, not by value: of 5 pixels 2 stay and 3 move. The upper half is
        // copied before the resize drops it, and m is not used after push_back, which may move the
        // boxes and leave the reference dangling.
        std::vector<int> upper(m.begin() + m.size() / 2, m.end());
        m.resize(m.size() / 2);
        boxes.push_back({upper});
    }
    return boxes;
}

// Smallest squared distance; a tie goes to the lower index. An empty list would give 0, but
// MedianCut returns at least one box, so callers have a color.
static int Nearest(const std::vector<std::array<int, 3>>& colors, const uint8_t* rgb)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < (int)colors.size(); i++) {
        long d = 0;
        for (int ch = 0; ch < 3; ch++)
            d += (long)(rgb[ch] - colors[i][ch]) * (rgb[ch] - colors[i][ch]);
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

IconColorTable QuantizeIcon()
{
    Image im = IconImage();
    std::vector<int> opaque;
    for (int i = 0; i < IconSize * IconSize; i++)
        if (im.Opaque[i])
            opaque.push_back(i);
    std::vector<ColorBox> boxes = MedianCut(im, opaque, IconColors);
    std::vector<std::array<int, 3>> colors;
    for (const ColorBox& box : boxes) {
        long sum[3] = {0, 0, 0};
        for (int p : box.Members)
            for (int ch = 0; ch < 3; ch++)
                sum[ch] += Channel(im, p, ch);
        // With no opaque pixels the single box is empty; dividing by 1 then gives black instead of
        // a division by zero.
        long n = std::max<long>(1, (long)box.Members.size());
        // Adding n / 2 rounds to nearest: a sum of 7 over 2 pixels gives 4, not 3.
        colors.push_back({(int)((sum[0] + n / 2) / n), (int)((sum[1] + n / 2) / n), (int)((sum[2] + n / 2) / n)});
    }
    // A few rounds of k-means settle the colors on the pixels they stand for.
    std::vector<int> assigned(IconSize * IconSize, 0);
    for (int round = 0; round < 4; round++) {
        std::vector<std::array<long, 4>> sums(colors.size(), {0, 0, 0, 0});
        for (int p : opaque) {
            int k = Nearest(colors, &im.Rgb[(size_t)p * 3]);
            assigned[p] = k;
            for (int ch = 0; ch < 3; ch++)
                sums[k][ch] += Channel(im, p, ch);
            sums[k][3]++;
        }
        // A color that attracted no pixels keeps its value, since it has no average to move to.
        for (size_t k = 0; k < colors.size(); k++)
            if (sums[k][3] > 0)
                for (int ch = 0; ch < 3; ch++)
                    colors[k][ch] = (int)((sums[k][ch] + sums[k][3] / 2) / sums[k][3]);
    }
    // The last round moved the colors after assigning the pixels, so assign once more to match the
    // final palette.
    for (int p : opaque)
        assigned[p] = Nearest(colors, &im.Rgb[(size_t)p * 3]);

    IconColorTable table;
    // Entry 0 stays 0, and its zero alpha is what IconFile's mask tests. Colors shift up by one:
    // color 0 = {255, 128, 0} becomes entry 1, 0xFFFF8000. Entries left over are opaque black.
    for (int i = 0; i < 16; i++) {
        uint32_t value = 0;
        if (i > 0 && i - 1 < (int)colors.size())
            value = 0xFF000000u | (uint32_t)colors[i - 1][0] << 16 | (uint32_t)colors[i - 1][1] << 8
                | (uint32_t)colors[i - 1][2];
        else if (i > 0)
            value = 0xFF000000u;
        table.Palette[i] = value;
    }
    // The highest index is 14 + 1 = 15, which still fits the 4 bits IconFile gives a pixel.
    for (int p = 0; p < IconSize * IconSize; p++)
        table.Indices[p] = (uint8_t)(im.Opaque[p] ? assigned[p] + 1 : 0);
    return table;
}

std::string IconSource()
{
    IconColorTable table = QuantizeIcon();
    std::string out;
    char line[160];
    out += "// The window icon (resource 101): the ship, 32 x 32 in 16 colors.\n";
    out += "// Written by tools/spritegen: change the generator and run it, not this file.\n";
    out += "#include \"resource.h\"\n\n";
    out += "// clang-format off\n";
    out += "static const uint32_t IconPalette[16] = {\n";
    for (int i = 0; i < 16; i++) {
        uint32_t value = table.Palette[i];
        // Four entries a line: the first of each group brings the indent, the last the line break.
        std::snprintf(line, sizeof line, "%s0x%08X,%s", i % 4 == 0 ? "    " : " ", value, i % 4 == 3 ? "\n" : "");
        out += line;
    }
    out += "};\n\n";
    out += "static const uint8_t IconIndices[32 * 32] = {\n";
    // Rows go top to bottom here, unlike in IconFile.
    for (int y = 0; y < IconSize; y++) {
        out += "   ";
        for (int x = 0; x < IconSize; x++) {
            int p = y * IconSize + x;
            std::snprintf(line, sizeof line, " %d,", table.Indices[p]);
            out += line;
        }
        out += "\n";
    }
    out += "};\n";
    out += "// clang-format on\n\n";
    out += "const IconResource ProgramIcons[] = {{101, 32, 32, IconPalette, IconIndices}};\n";
    out += "const int ProgramIconCount = 1;\n";
    return out;
}

// Appends value as count little-endian bytes.
static void PutLittle(std::vector<uint8_t>* out, uint32_t value, int count)
{
    // 744 in 4 bytes comes out as E8 02 00 00. Count must not exceed 4, or the shift would pass
    // the width of value.
    for (int i = 0; i < count; i++)
        out->push_back((uint8_t)(value >> (8 * i)));
}

std::vector<uint8_t> IconFile()
{
    IconColorTable table = QuantizeIcon();
    // 32 pixels take 16 bytes of color and 4 of mask, both already multiples of 4, so the rows
    // need no padding.
    const int xorRow = IconSize / 2, andRow = 4;  // 4 bits a pixel; 1 bit a pixel, rows of 4-byte units
    // Header, palette and both bitmaps: 40 + 64 + 20 * 32 = 744 bytes. Must equal what is appended
    // after the directory.
    const int imageBytes = 40 + 16 * 4 + (xorRow + andRow) * IconSize;
    std::vector<uint8_t> out;
    PutLittle(&out, 0, 2);  // the directory: reserved, type 1 (icon), one image
    PutLittle(&out, 1, 2);
    PutLittle(&out, 1, 2);
    out.push_back(IconSize);  // its entry: width, height, colors, reserved
    out.push_back(IconSize);
    out.push_back(16);
    out.push_back(0);
    PutLittle(&out, 1, 2);  // planes, bits a pixel
    PutLittle(&out, 4, 2);
    PutLittle(&out, imageBytes, 4);
    // 6 bytes of directory plus 16 of this single entry.
    PutLittle(&out, 22, 4);  // where the image starts
    // The image: an info header whose height counts the color rows and the mask's.
    for (uint32_t value : {40u, (uint32_t)IconSize, 2u * IconSize})
        PutLittle(&out, value, 4);
    PutLittle(&out, 1, 2);
    PutLittle(&out, 4, 2);
    // No compression, 640 bytes of bitmaps, no resolution given, 16 palette entries, none marked
    // important.
    for (uint32_t value : {0u, (uint32_t)(xorRow + andRow) * IconSize, 0u, 0u, 16u, 0u})
        PutLittle(&out, value, 4);
    for (uint32_t color : table.Palette) {  // blue, green, red, 0; the mask shows the transparent pixels
        out.push_back((uint8_t)color);
        out.push_back((uint8_t)(color >> 8));
        out.push_back((uint8_t)(color >> 16));
        out.push_back(0);
    }
    // Indices 3 and 12 side by side make the byte 0x3C.
    for (int y = IconSize - 1; y >= 0; y--)  // rows bottom-up, two pixels a byte, the left one high
        for (int x = 0; x < IconSize; x += 2)
            out.push_back((uint8_t)(table.Indices[y * IconSize + x] << 4 | table.Indices[y * IconSize + x + 1]));
    // Same bottom-up order as the colors, leftmost pixel in the top bit. Masked pixels have color
    // entry 0, black, so combining them by XOR leaves the desktop unchanged.
    for (int y = IconSize - 1; y >= 0; y--)  // the mask: 1 where the desktop shows through
        for (int x = 0; x < IconSize; x += 8) {
            uint8_t bits = 0;
            for (int i = 0; i < 8; i++)
                if (table.Palette[table.Indices[y * IconSize + x + i]] >> 24 == 0)
                    bits |= (uint8_t)(0x80 >> i);
            out.push_back(bits);
        }
    return out;
}
