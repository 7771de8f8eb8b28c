// StretchDIBits: copies a device-independent bitmap (1, 4, 8 bits through its
// color table; 16 bits 5-5-5 or with bit masks; 24 and 32 bits) into a surface,
// one to one or scaled to the nearest pixel, converting its colors into the
// surface's format. Only the destination pixels on the surface are written.
#include "gdi_dc.h"

#include <algorithm>
#include <cstring>
#include <vector>

#define BI_BITFIELDS 3

namespace {

// Source column of every destination column, and source pixels of one row
// already in the surface's format; kept between calls.
std::vector<int32_t> ColumnMap;
std::vector<uint32_t> RowPixels;

// The surface's pixel value of each 8-bit color, with a small memory of the
// colors seen before (an 8-bit surface asks for the nearest palette entry).
struct ColorConverter {
    IDirectDrawSurface7* Surface;
    const PALETTEENTRY* Palette = nullptr;
    uint32_t Keys[1024];
    uint8_t Values[1024];

    explicit ColorConverter(IDirectDrawSurface7* surface)
        : Surface(surface)
    {
        if (surface->BytesPerPixel == 1) {
            Palette = GdiSurfacePalette(surface);
            std::fill(Keys, Keys + 1024, 0xFFFFFFFFu);
        }
    }

    uint32_t Pixel(int red, int green, int blue, int preferredIndex = -1)
    {
        switch (Surface->BytesPerPixel) {
        case 2: return (uint32_t)(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
        case 4: return (uint32_t)((red << 16) | (green << 8) | blue);
        default: break;
        }
        if (preferredIndex >= 0)
            return GdiNearestIndex(Palette, red, green, blue, preferredIndex);
        uint32_t rgb = (uint32_t)((red << 16) | (green << 8) | blue);
        uint32_t slot = (rgb * 2654435761u) >> 22;
        if (Keys[slot] != rgb) {
            Keys[slot] = rgb;
            Values[slot] = GdiNearestIndex(Palette, red, green, blue);
        }
        return Values[slot];
    }
};

// A channel of `bits` bits widened to 8 bits by repeating its high bits.
inline int Widen(uint32_t value, int bits)
{
    if (bits <= 0)
        return 0;
    if (bits >= 8)
        return (int)(value >> (bits - 8));
    uint32_t out = 0;
    int have = 0;
    while (have < 8) {
        out = (out << bits) | value;
        have += bits;
    }
    return (int)(out >> (have - 8));
}

struct Mask {
    uint32_t Bits = 0;
    int Shift = 0;
    int Width = 0;

    void Set(uint32_t bits)
    {
        Bits = bits;
        Shift = 0;
        Width = 0;
        if (!bits)
            return;
        while (!(bits & 1)) {
            bits >>= 1;
            Shift++;
        }
        while (bits & 1) {
            bits >>= 1;
            Width++;
        }
    }
    // Masks are meant to be one run of bits; anything above the run is ignored.
    int Channel(uint32_t pixel) const
    {
        uint32_t value = (uint32_t)(((uint64_t)(pixel & Bits) >> Shift) & ((1ull << Width) - 1));
        return Widen(value, Width);
    }
};

}  // namespace

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    if (!dc || !dc->Surface || !dc->Surface->Pixels || !bits || !info || usage != DIB_RGB_COLORS || rop != SRCCOPY)
        return 0;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biWidth <= 0 || header.biHeight == 0
        || header.biHeight == INT32_MIN || header.biPlanes != 1)
        return 0;
    int bitCount = header.biBitCount;
    bool bitfields = header.biCompression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32);
    if (header.biCompression != BI_RGB && !bitfields)
        return 0;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return 0;
    if (destWidth == 0 || destHeight == 0 || srcWidth == 0 || srcHeight == 0)
        return 0;

    IDirectDrawSurface7* surface = dc->Surface;
    int64_t dibWidth = header.biWidth;
    bool topDown = header.biHeight < 0;
    int64_t dibHeight = topDown ? -(int64_t)header.biHeight : header.biHeight;
    int64_t stride = (dibWidth * bitCount + 31) / 32 * 4;
    const uint8_t* pixels = (const uint8_t*)bits;
    ColorConverter convert(surface);

    // Colors of a paletted bitmap, converted once.
    uint32_t table[256] = {};
    if (bitCount <= 8) {
        uint32_t entries = 1u << bitCount;
        uint32_t used = header.biClrUsed ? std::min<uint32_t>(header.biClrUsed, entries) : entries;
        const RGBQUAD* colors = (const RGBQUAD*)((const uint8_t*)info + header.biSize);
        for (uint32_t i = 0; i < used; i++)
            table[i] = convert.Pixel(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, (int)i);
        for (uint32_t i = used; i < entries; i++)
            table[i] = convert.Pixel(0, 0, 0);
    }
    Mask red, green, blue;
    if (bitCount == 16 || bitCount == 32) {
        if (bitfields) {
            const uint32_t* masks = (const uint32_t*)((const uint8_t*)info + sizeof(BITMAPINFOHEADER));
            red.Set(masks[0]);
            green.Set(masks[1]);
            blue.Set(masks[2]);
        } else if (bitCount == 16) {
            red.Set(0x7C00);
            green.Set(0x03E0);
            blue.Set(0x001F);
        } else {
            red.Set(0xFF0000);
            green.Set(0x00FF00);
            blue.Set(0x0000FF);
        }
    }

    // Negative extents mirror; a mirror on one side only flips the picture.
    bool flipX = false, flipY = false;
    int64_t dx = xDest, dy = yDest, dw = destWidth, dh = destHeight;
    int64_t sx = xSrc, sy = ySrc, sw = srcWidth, sh = srcHeight;
    if (dw < 0) {
        dx += dw;
        dw = -dw;
        flipX = !flipX;
    }
    if (dh < 0) {
        dy += dh;
        dh = -dh;
        flipY = !flipY;
    }
    if (sw < 0) {
        sx += sw;
        sw = -sw;
        flipX = !flipX;
    }
    if (sh < 0) {
        sy += sh;
        sh = -sh;
        flipY = !flipY;
    }

    // Destination columns and rows on the surface.
    int64_t c0 = std::max<int64_t>(0, -dx), c1 = std::min<int64_t>(dw, surface->Width - dx);
    int64_t r0 = std::max<int64_t>(0, -dy), r1 = std::min<int64_t>(dh, surface->Height - dy);
    if (c0 >= c1 || r0 >= r1)
        return (int)dh;

    // Source column of each destination column (-1: outside the bitmap); only the
    // span of source columns in use is converted per row.
    int64_t columns = c1 - c0;
    if ((int64_t)ColumnMap.size() < columns)
        ColumnMap.resize(columns);
    int64_t first = dibWidth, last = -1;
    for (int64_t c = c0; c < c1; c++) {
        int64_t k = c * sw / dw;
        int64_t column = sx + (flipX ? sw - 1 - k : k);
        if (column < 0 || column >= dibWidth) {
            ColumnMap[c - c0] = -1;
            continue;
        }
        ColumnMap[c - c0] = (int32_t)column;
        first = std::min(first, column);
        last = std::max(last, column);
    }
    if (last < first)
        return (int)dh;
    if ((int64_t)RowPixels.size() < last - first + 1)
        RowPixels.resize(last - first + 1);

    int bpp = surface->BytesPerPixel;
    int64_t convertedRow = -1;
    for (int64_t r = r0; r < r1; r++) {
        // Row r of the destination shows source row k of the rectangle, counted
        // from the rectangle's top. A bottom-up bitmap's rectangle is measured
        // from its bottom row, a top-down one's from its top row.
        int64_t k = r * sh / dh;
        if (flipY)
            k = sh - 1 - k;
        int64_t stored = topDown ? sy + k : sy + sh - 1 - k;
        if (stored < 0 || stored >= dibHeight)
            continue;
        const uint8_t* row = pixels + stored * stride;
        if (stored != convertedRow) {
            convertedRow = stored;
            for (int64_t x = first; x <= last; x++) {
                uint32_t value;
                switch (bitCount) {
                case 1: value = table[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
                case 4: value = table[(row[x >> 1] >> (x & 1 ? 0 : 4)) & 15]; break;
                case 8: value = table[row[x]]; break;
                case 16: {
                    uint32_t p = (uint32_t)row[2 * x] | ((uint32_t)row[2 * x + 1] << 8);
                    value = convert.Pixel(red.Channel(p), green.Channel(p), blue.Channel(p));
                    break;
                }
                case 24: value = convert.Pixel(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
                default: {
                    uint32_t p;
                    memcpy(&p, row + 4 * x, 4);
                    value = convert.Pixel(red.Channel(p), green.Channel(p), blue.Channel(p));
                    break;
                }
                }
                RowPixels[x - first] = value;
            }
        }
        uint8_t* out = surface->Pixels + (size_t)(dy + r) * surface->Pitch;
        for (int64_t c = c0; c < c1; c++) {
            int32_t column = ColumnMap[c - c0];
            if (column < 0)
                continue;
            uint32_t value = RowPixels[column - first];
            int64_t x = dx + c;
            if (bpp == 1)
                out[x] = (uint8_t)value;
            else if (bpp == 2)
                ((uint16_t*)out)[x] = (uint16_t)value;
            else
                ((uint32_t*)out)[x] = value;
        }
    }
    surface->Generation++;
    return (int)dh;
}
