// Device contexts of surfaces, object selection, the text and background
// state, and the conversion of GDI colors into a surface's pixel format.
#include "gdi_dc.h"

#include <memory>
#include <vector>

// Device contexts are handed out for every GetDC (twice a frame for the labels):
// released ones are kept and reused instead of being freed, until the process ends.
static std::vector<std::unique_ptr<GdiDC>> FreeDCs;

// The caller holds a raw pointer until GdiDeleteSurfaceDC puts it back under the free list's
// ownership.
HDC GdiCreateSurfaceDC(IDirectDrawSurface7* surface)
{
    GdiDC* dc;
    if (!FreeDCs.empty()) {
        // Ownership is released before the pop, which would otherwise destroy the context being
        // handed out.
        dc = FreeDCs.back().release();
        FreeDCs.pop_back();
    } else {
        dc = new GdiDC;
    }
    *dc = GdiDC{};
    dc->Surface = surface;
    return dc;
}

void GdiDeleteSurfaceDC(HDC dc)
{
    if (!dc)
        return;
    // Without this the font's selection count would stay above zero and the cache could never
    // evict it.
    if (dc->Font)
        GdiFontSelected(dc->Font, -1);
    *dc = GdiDC{};
    FreeDCs.emplace_back(dc);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (!dc || !object)
        return nullptr;
    // Tested before GdiIsFont, which also accepts the stock font. Selecting it is stored as null
    // and not counted, yet callers still receive a real handle as the old object, which they can
    // select again later.
    if (object == GdiStockFont()) {
        HGDIOBJ old = dc->Font ? dc->Font : GdiStockFont();
        if (dc->Font)
            GdiFontSelected(dc->Font, -1);
        dc->Font = nullptr;
        return old;
    }
    if (!GdiIsFont(object))
        return nullptr;  // only fonts are ever selected here
    HGDIOBJ old = dc->Font ? dc->Font : GdiStockFont();
    // The new font is counted in before the old one is counted out, so reselecting the same font
    // goes 1, 2, 1 and never touches zero.
    GdiFontSelected(object, +1);
    if (dc->Font)
        GdiFontSelected(dc->Font, -1);
    dc->Font = object;
    return old;
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (!object)
        return FALSE;
    // This only lowers the handle count, so a font still selected into a context remains usable
    // there.
    if (GdiIsFont(object))
        GdiDeleteFont(object);
    return TRUE;  // stock objects are never deleted; deleting them is harmless
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->TextColor;
    dc->TextColor = color;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->BkColor;
    dc->BkColor = color;
    return old;
}

int SetBkMode(HDC dc, int mode)
{
    // Zero can signal failure because the valid modes are 1 and 2.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int old = dc->BkMode;
    dc->BkMode = mode;
    return old;
}

const PALETTEENTRY* GdiSurfacePalette(IDirectDrawSurface7* surface)
{
    if (surface && surface->Palette)
        return surface->Palette->Entries;
    if (surface && surface->Owner && surface->Owner->Primary && surface->Owner->Primary->Palette)
        return surface->Owner->Primary->Palette->Entries;
    static const PALETTEENTRY Black[256] = {};
    const PALETTEENTRY* newest = NewestPaletteEntries();
    return newest ? newest : Black;
}

uint8_t GdiNearestIndex(const PALETTEENTRY* palette, int red, int green, int blue, int preferred)
{
    // If entries 5 and 9 hold the same color, preferred 9 returns 9, where the search below would
    // return 5.
    if (preferred >= 0 && preferred < 256) {
        const PALETTEENTRY& p = palette[preferred];
        if (p.peRed == red && p.peGreen == green && p.peBlue == blue)
            return (uint8_t)preferred;
    }
    int best = 0;
    // Larger than the greatest possible squared distance, 3 * 255 * 255 = 195075, so entry 0
    // always replaces it.
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; i++) {
        int dr = palette[i].peRed - red, dg = palette[i].peGreen - green, db = palette[i].peBlue - blue;
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0)
                break;
        }
    }
    return (uint8_t)best;
}

uint32_t GdiColorToPixel(IDirectDrawSurface7* surface, COLORREF color)
{
    // For example, 0x0080FF is red 255, green 128, blue 0: it gives 0xFC00 at 16 bits and 0xFF8000
    // at 32.
    int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    switch (surface->BytesPerPixel) {
    case 1: return GdiNearestIndex(GdiSurfacePalette(surface), red, green, blue);
    case 2: return (uint32_t)(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
    default: return (uint32_t)((red << 16) | (green << 8) | blue);
    }
}
