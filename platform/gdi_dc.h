// The device context of a surface and the color conversions that the GDI
// stand-in's files (gdi.cpp, gdi_text.cpp, gdi_dib.cpp) share.
#pragma once

#include "ddraw.h"
#include "gdi.h"

struct GdiDC {
    IDirectDrawSurface7* Surface = nullptr;
    HGDIOBJ Font = nullptr;         // the selected font; null: the stock font
    COLORREF TextColor = 0x000000;  // black, as a new device context has it
    COLORREF BkColor = 0xFFFFFF;    // white
    int BkMode = OPAQUE;
};

// The surface's pixel value for a COLORREF (red in the low byte): the nearest
// palette entry at 8 bits, 5-6-5 by truncation at 16, 0x00RRGGBB at 32.
uint32_t GdiColorToPixel(IDirectDrawSurface7* surface, COLORREF color);
// The 256 colors an 8-bit surface is shown with: its own palette, the primary's, the
// palette made last, or all black when there is none.
const PALETTEENTRY* GdiSurfacePalette(IDirectDrawSurface7* surface);
// The index of the palette entry closest to the color (the first of equals;
// `preferred` wins when it matches exactly, so identical tables map one to one).
uint8_t GdiNearestIndex(const PALETTEENTRY* palette, int red, int green, int blue, int preferred = -1);
// Counts a font in or out of a device context (fonts in use are kept).
void GdiFontSelected(HGDIOBJ font, int delta);
// True when the object is a font made by CreateFontA.
bool GdiIsFont(HGDIOBJ object);
// The stock font a device context uses while no font is selected.
HGDIOBJ GdiStockFont();
// Gives back a CreateFontA handle (the font stays cached).
void GdiDeleteFont(HGDIOBJ font);
// Whether TextOutA keeps the layouts of the texts it paints (on by default); off,
// every text is painted glyph by glyph. Tests compare the two.
void GdiSetTextCache(bool on);
