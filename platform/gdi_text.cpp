// Fonts and text output: CreateFontA matches its face (font_match.h),
// FreeType renders the glyphs, TextOutA paints Windows-1251 text into a surface.
// Realized fonts and their rendered glyphs stay cached, as GDI keeps them, so a
// font created and deleted around every call costs a lookup after its first use.
#include "gdi_dc.h"

#include "codepage.h"
#include "host/font_match.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Glyph {
    bool Ready = false;
    bool Missing = false;  // the font has no glyph for the character (its box is drawn)
    int Advance = 0;       // pixels to the next character
    int Left = 0;          // bitmap's left edge from the pen (pixels)
    int Top = 0;           // bitmap's top row above the baseline (pixels)
    int Width = 0;
    int Rows = 0;
    std::vector<uint8_t> Coverage;  // Width x Rows, 0..255
};

struct Font : GdiObject {
    // As asked for.
    char FaceName[32] = {};
    int Height = 0;
    int Weight = 0;
    bool Italic = false;
    bool Cyrillic = false;  // the face must cover the Cyrillic letters
    int Handles = 0;        // CreateFontA results not deleted yet
    int Selected = 0;       // device contexts it is selected into
    uint64_t LastUse = 0;
    // As realized.
    bool Realized = false;
    FT_Face Face = nullptr;  // null when no font file could be had: text then paints only cells
    bool Embolden = false;   // bold asked for, regular face found
    int Ascent = 0;          // pixels above the baseline, the cell's top included
    int Descent = 0;         // pixels below it; Ascent + Descent is the cell height
    Glyph Glyphs[256];       // by Windows-1251 byte
};

// More fonts than this are cached only while in use; unused ones are dropped, oldest first.
const size_t MaxCachedFonts = 32;

std::vector<Font*> Fonts;
uint64_t UseClock = 0;
FT_Library Library = nullptr;
bool LibraryTried = false;
Font* Stock = nullptr;

bool EndsWithCyr(const char* name, size_t* stem)
{
    size_t n = strlen(name);
    if (n < 4)
        return false;
    const char* tail = name + n - 4;
    if (tail[0] != ' ' || tolower((unsigned char)tail[1]) != 'c' || tolower((unsigned char)tail[2]) != 'y'
        || tolower((unsigned char)tail[3]) != 'r')
        return false;
    *stem = n - 4;
    return true;
}

void Free(Font* font);

// At exit: every cached font with its glyphs, then FreeType.
void ReleaseLibraries()
{
    for (Font* font : Fonts)
        Free(font);
    Fonts.clear();
    Stock = nullptr;
    if (Library)
        FT_Done_FreeType(Library);
    Library = nullptr;
}

void ReleaseAtExit()
{
    static bool registered = false;
    if (!registered)
        atexit(ReleaseLibraries);
    registered = true;
}

void InitLibraries()
{
    if (LibraryTried)
        return;
    LibraryTried = true;
    if (FT_Init_FreeType(&Library) != 0)
        Library = nullptr;
    ReleaseAtExit();
}

// The font file for the face. A face name ending in " Cyr" is the base face
// with the Cyrillic character set (as Windows names them): the font matchers
// know the base face's metric-compatible replacements, not the Cyr name.
bool MatchFace(const Font& font, std::vector<char>* file, int* index, int* weight)
{
    char family[32];
    strncpy(family, font.FaceName, sizeof family - 1);
    family[sizeof family - 1] = 0;
    size_t stem;
    bool cyrillic = font.Cyrillic;
    if (EndsWithCyr(family, &stem)) {
        family[stem] = 0;
        cyrillic = true;
    }
    if (!family[0] || strcmp(family, "System") == 0)
        strcpy(family, "sans-serif");
    return MatchFontFile(family, font.Weight > 0 ? font.Weight : FW_NORMAL, font.Italic, cyrillic, file, index, weight);
}

// Sets the font's size and cell. A positive height is the cell height (the face's
// Windows ascent plus descent), a negative one the em height, zero a 16-pixel cell.
void Realize(Font& font)
{
    if (font.Realized)
        return;
    font.Realized = true;
    InitLibraries();
    std::vector<char> file;
    int index = 0, weight = FW_NORMAL;
    if (Library && MatchFace(font, &file, &index, &weight)) {
        if (FT_New_Face(Library, file.data(), index, &font.Face) != 0)
            font.Face = nullptr;
    }
    int cell = font.Height > 0 ? font.Height : font.Height == 0 ? 16 : 0;
    if (font.Face) {
        FT_Select_Charmap(font.Face, FT_ENCODING_UNICODE);
        double units = font.Face->units_per_EM > 0 ? font.Face->units_per_EM : 2048;
        double ascent = font.Face->ascender, descent = -font.Face->descender;
        TT_OS2* os2 = (TT_OS2*)FT_Get_Sfnt_Table(font.Face, FT_SFNT_OS2);
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        }
        if (ascent + descent <= 0) {
            ascent = units * 0.9;
            descent = units * 0.2;
        }
        double em = cell > 0 ? cell * units / (ascent + descent) : -(double)font.Height;
        if (cell == 0)
            cell = (int)lround(em * (ascent + descent) / units);
        if (FT_Set_Char_Size(font.Face, 0, (FT_F26Dot6)lround(em * 64), 72, 72) != 0) {
            FT_Done_Face(font.Face);
            font.Face = nullptr;
        } else {
            font.Ascent = (int)lround(cell * ascent / (ascent + descent));
            font.Descent = cell - font.Ascent;
            font.Embolden = font.Weight >= 600 && weight < 600;
        }
    }
    if (!font.Face) {
        if (cell == 0)
            cell = (int)lround(-font.Height * 1.15);
        font.Ascent = (int)lround(cell * 0.8);
        font.Descent = cell - font.Ascent;
    }
}

const Glyph& GlyphOf(Font& font, uint8_t byte)
{
    Glyph& glyph = font.Glyphs[byte];
    if (glyph.Ready)
        return glyph;
    glyph.Ready = true;
    int cell = font.Ascent + font.Descent;
    if (!font.Face) {
        glyph.Advance = cell / 2;
        return glyph;
    }
    uint32_t code = Cp1251ToUnicode(byte);
    FT_UInt index = code ? FT_Get_Char_Index(font.Face, code) : 0;
    glyph.Missing = index == 0;
    if (FT_Load_Glyph(font.Face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
        glyph.Advance = cell / 2;
        return glyph;
    }
    FT_GlyphSlot slot = font.Face->glyph;
    if (font.Embolden)
        FT_GlyphSlot_Embolden(slot);
    glyph.Advance = (int)((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.Left = slot->bitmap_left;
    glyph.Top = slot->bitmap_top;
    glyph.Width = (int)bitmap.width;
    glyph.Rows = (int)bitmap.rows;
    glyph.Coverage.resize((size_t)glyph.Width * glyph.Rows);
    for (int r = 0; r < glyph.Rows; r++) {
        const uint8_t* row = bitmap.pitch >= 0 ? bitmap.buffer + (size_t)r * bitmap.pitch
                                               : bitmap.buffer + (size_t)(glyph.Rows - 1 - r) * -bitmap.pitch;
        memcpy(glyph.Coverage.data() + (size_t)r * glyph.Width, row, glyph.Width);
    }
    return glyph;
}

void Free(Font* font)
{
    if (font->Face)
        FT_Done_Face(font->Face);
    delete font;
}

Font* Find(const char* face, int height, int weight, bool italic, bool cyrillic)
{
    for (Font* font : Fonts) {
        if (font->Height == height && font->Weight == weight && font->Italic == italic && font->Cyrillic == cyrillic
            && strncmp(font->FaceName, face, sizeof font->FaceName - 1) == 0)
            return font;
    }
    if (Fonts.size() >= MaxCachedFonts) {
        auto unused = Fonts.end();
        for (auto it = Fonts.begin(); it != Fonts.end(); ++it) {
            if ((*it)->Handles == 0 && (*it)->Selected == 0 && *it != Stock
                && (unused == Fonts.end() || (*it)->LastUse < (*unused)->LastUse))
                unused = it;
        }
        if (unused != Fonts.end()) {
            Free(*unused);
            Fonts.erase(unused);
        }
    }
    ReleaseAtExit();
    Font* font = new Font;
    strncpy(font->FaceName, face, sizeof font->FaceName - 1);
    font->Height = height;
    font->Weight = weight;
    font->Italic = italic;
    font->Cyrillic = cyrillic;
    Fonts.push_back(font);
    return font;
}

// Blends the text color into the surface by the glyph's coverage, clipped to the surface.
void PaintGlyph(IDirectDrawSurface7* surface, const Glyph& glyph, int64_t left, int64_t top, COLORREF color)
{
    int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(left + glyph.Width, surface->Width);
    int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(top + glyph.Rows, surface->Height);
    if (x0 >= x1 || y0 >= y1)
        return;
    int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    uint32_t pixel = GdiColorToPixel(surface, color);
    int bpp = surface->BytesPerPixel;
    for (int64_t y = y0; y < y1; y++) {
        const uint8_t* coverage = glyph.Coverage.data() + (size_t)(y - top) * glyph.Width + (x0 - left);
        uint8_t* row = surface->Pixels + (size_t)y * surface->Pitch;
        for (int64_t x = x0; x < x1; x++) {
            int a = *coverage++;
            if (a == 0)
                continue;
            if (bpp == 1) {
                // A palette has no shades between two colors: half coverage decides.
                if (a >= 128)
                    row[x] = (uint8_t)pixel;
            } else if (bpp == 2) {
                uint16_t* p = (uint16_t*)row + x;
                if (a == 255) {
                    *p = (uint16_t)pixel;
                    continue;
                }
                int r5 = *p >> 11, g6 = (*p >> 5) & 63, b5 = *p & 31;
                int r = (r5 << 3) | (r5 >> 2), g = (g6 << 2) | (g6 >> 4), b = (b5 << 3) | (b5 >> 2);
                r = (red * a + r * (255 - a) + 127) / 255;
                g = (green * a + g * (255 - a) + 127) / 255;
                b = (blue * a + b * (255 - a) + 127) / 255;
                *p = (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            } else {
                uint32_t* p = (uint32_t*)row + x;
                if (a == 255) {
                    *p = pixel;
                    continue;
                }
                int r = (*p >> 16) & 0xFF, g = (*p >> 8) & 0xFF, b = *p & 0xFF;
                r = (red * a + r * (255 - a) + 127) / 255;
                g = (green * a + g * (255 - a) + 127) / 255;
                b = (blue * a + b * (255 - a) + 127) / 255;
                *p = (uint32_t)((r << 16) | (g << 8) | b);
            }
        }
    }
}

void FillCells(IDirectDrawSurface7* surface, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t pixel)
{
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, surface->Width);
    bottom = std::min<int64_t>(bottom, surface->Height);
    int bpp = surface->BytesPerPixel;
    for (int64_t y = top; y < bottom; y++) {
        uint8_t* row = surface->Pixels + (size_t)y * surface->Pitch;
        for (int64_t x = left; x < right; x++) {
            if (bpp == 1)
                row[x] = (uint8_t)pixel;
            else if (bpp == 2)
                ((uint16_t*)row)[x] = (uint16_t)pixel;
            else
                ((uint32_t*)row)[x] = pixel;
        }
    }
}

}  // namespace

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD charSet, DWORD, DWORD, DWORD,
                  DWORD, LPCSTR faceName)
{
    Font* font = Find(faceName ? faceName : "", height, weight, italic != 0, charSet == RUSSIAN_CHARSET);
    font->Handles++;
    font->LastUse = ++UseClock;
    return font;
}

// Other handles (the stock objects) are tokens that must not be looked into.
bool GdiIsFont(HGDIOBJ object)
{
    return object
        && std::find_if(Fonts.begin(), Fonts.end(), [&](Font* font) { return (HGDIOBJ)font == object; }) != Fonts.end();
}

void GdiDeleteFont(HGDIOBJ object)
{
    Font* font = (Font*)object;
    if (font->Handles > 0 && font != Stock)
        font->Handles--;
}

void GdiFontSelected(HGDIOBJ object, int delta)
{
    if (GdiIsFont(object))
        ((Font*)object)->Selected += delta;
}

// The stock font stands for GDI's system font: a bold sans of 16-pixel cells.
HGDIOBJ GdiStockFont()
{
    if (!Stock) {
        Stock = Find("System", 16, FW_BOLD, false, false);
        Stock->Handles++;
    }
    return Stock;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    if (!dc || !dc->Surface || !dc->Surface->Pixels || length < 0 || (length > 0 && !text))
        return FALSE;
    IDirectDrawSurface7* surface = dc->Surface;
    Font& font = *(Font*)(dc->Font ? dc->Font : GdiStockFont());
    font.LastUse = ++UseClock;
    Realize(font);
    const uint8_t* bytes = (const uint8_t*)text;
    int64_t width = 0;
    for (int i = 0; i < length; i++)
        width += GlyphOf(font, bytes[i]).Advance;
    // The text's top left corner is at (x, y); its baseline lies the ascent below.
    if (dc->BkMode == OPAQUE && length > 0)
        FillCells(surface, x, y, x + width, (int64_t)y + font.Ascent + font.Descent,
                  GdiColorToPixel(surface, dc->BkColor));
    int64_t pen = x, baseline = (int64_t)y + font.Ascent;
    for (int i = 0; i < length; i++) {
        const Glyph& glyph = GlyphOf(font, bytes[i]);
        if (!glyph.Coverage.empty())
            PaintGlyph(surface, glyph, pen + glyph.Left, baseline - glyph.Top, dc->TextColor);
        pen += glyph.Advance;
    }
    surface->Generation++;
    return TRUE;
}
