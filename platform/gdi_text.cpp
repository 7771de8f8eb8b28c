// Fonts and text output: CreateFontA matches its face (font_match.h),
// FreeType renders the glyphs, TextOutA paints Windows-1251 text into a surface.
// Realized fonts and their rendered glyphs stay cached, as GDI keeps them, so a
// font created and deleted around every call costs a lookup after its first use;
// so do the layouts of the texts each font painted last, so that a text painted
// every frame is not taken apart into its glyphs' coverage again each time.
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
#include <string>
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

// A text as its font lays it out, kept so that the same text in the same font is
// painted again without walking its glyphs' boxes: per glyph, its runs of full
// coverage and its pixels of partial coverage, relative to the pen's start and the
// baseline. Glyphs stay in their order, so a pixel two glyphs cover is blended twice
// in the same order as glyph by glyph. Only coverage is held: what lies under the
// text changes from frame to frame.
struct TextFill {
    int32_t Dx, Dy, Length;
};

struct TextDot {
    int32_t Dx, Dy, Alpha;  // Alpha 1..254
};

struct GlyphPart {
    uint32_t FillsEnd, DotsEnd;  // one past the glyph's last fill and dot
};

struct TextLayout {
    std::string Text;
    uint64_t LastUse = 0;
    int64_t Width = 0;                                 // the advances' sum
    int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // the box of what is painted; Right and Bottom one past
    std::vector<TextFill> Fills;
    std::vector<TextDot> Dots;
    std::vector<GlyphPart> Parts;
    // The same, placed on surfaces of one pitch and depth: byte offsets from the
    // box's top left corner, and the fills' lengths in bytes.
    size_t Pitch = 0;
    int BytesPerPixel = 0;
    std::vector<uint32_t> FillAt, FillBytes, DotAt;
    std::vector<uint8_t> DotAlpha;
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
    FT_Face Face = nullptr;            // null when no font file could be had: text then paints only cells
    bool Embolden = false;             // bold asked for, regular face found
    int Ascent = 0;                    // pixels above the baseline, the cell's top included
    int Descent = 0;                   // pixels below it; Ascent + Descent is the cell height
    Glyph Glyphs[256];                 // by Windows-1251 byte
    std::vector<TextLayout*> Layouts;  // texts painted lately, most recent last
};

// Texts kept per font; the least recently painted one makes room.
const size_t MaxLayoutsPerFont = 16;
bool TextCache = true;

// A 5-6-5 surface's blends for one text color: each channel's result by coverage and
// the channel's old value (the channels blend apart).
struct ColorBlends {
    COLORREF Color = 0;
    uint64_t LastUse = 0;
    uint8_t Red[256 * 32], Green[256 * 64], Blue[256 * 32];
};

const size_t MaxColorBlends = 4;
std::vector<ColorBlends*> Blends;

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
    for (ColorBlends* blends : Blends)
        delete blends;
    Blends.clear();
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
    for (TextLayout* layout : font->Layouts)
        delete layout;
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

// The text color laid over one pixel by a coverage of 1..254, as 5-6-5 and as 0x00RRGGBB.
inline uint16_t Blend16(uint16_t p, int a, int red, int green, int blue)
{
    int r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
    int r = (r5 << 3) | (r5 >> 2), g = (g6 << 2) | (g6 >> 4), b = (b5 << 3) | (b5 >> 2);
    r = (red * a + r * (255 - a) + 127) / 255;
    g = (green * a + g * (255 - a) + 127) / 255;
    b = (blue * a + b * (255 - a) + 127) / 255;
    return (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

inline uint32_t Blend32(uint32_t p, int a, int red, int green, int blue)
{
    int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    r = (red * a + r * (255 - a) + 127) / 255;
    g = (green * a + g * (255 - a) + 127) / 255;
    b = (blue * a + b * (255 - a) + 127) / 255;
    return (uint32_t)((r << 16) | (g << 8) | b);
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
                *p = a == 255 ? (uint16_t)pixel : Blend16(*p, a, red, green, blue);
            } else {
                uint32_t* p = (uint32_t*)row + x;
                *p = a == 255 ? pixel : Blend32(*p, a, red, green, blue);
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

// The text's layout in the font, made on its first use.
TextLayout& LayoutOf(Font& font, const uint8_t* bytes, int length)
{
    for (size_t i = 0; i < font.Layouts.size(); i++) {
        TextLayout* layout = font.Layouts[i];
        if (layout->Text.size() == (size_t)length && memcmp(layout->Text.data(), bytes, length) == 0) {
            layout->LastUse = ++UseClock;
            return *layout;
        }
    }
    TextLayout* layout;
    if (font.Layouts.size() >= MaxLayoutsPerFont) {
        // The least recently painted one is made anew in place: its vectors keep their room, so
        // that a new text (a label whose number changed) allocates nothing once the game has run.
        auto oldest = std::min_element(font.Layouts.begin(), font.Layouts.end(),
                                       [](TextLayout* a, TextLayout* b) { return a->LastUse < b->LastUse; });
        layout = *oldest;
        font.Layouts.erase(oldest);
        layout->Width = layout->Left = layout->Top = layout->Right = layout->Bottom = 0;
        layout->Fills.clear();
        layout->Dots.clear();
        layout->Parts.clear();
        layout->Pitch = 0;
        layout->BytesPerPixel = 0;
    } else {
        layout = new TextLayout;
    }
    font.Layouts.push_back(layout);
    layout->Text.assign((const char*)bytes, length);
    layout->LastUse = ++UseClock;
    bool empty = true;
    int64_t pen = 0;
    for (int i = 0; i < length; i++) {
        const Glyph& glyph = GlyphOf(font, bytes[i]);
        int64_t left = pen + glyph.Left, top = -(int64_t)glyph.Top;
        for (int r = 0; r < glyph.Rows; r++) {
            const uint8_t* coverage = glyph.Coverage.data() + (size_t)r * glyph.Width;
            for (int c = 0; c < glyph.Width;) {
                int a = coverage[c];
                if (a == 0) {
                    c++;
                    continue;
                }
                int start = c;
                if (a == 255) {
                    while (c < glyph.Width && coverage[c] == 255)
                        c++;
                    layout->Fills.push_back(TextFill{(int32_t)(left + start), (int32_t)(top + r), c - start});
                } else {
                    layout->Dots.push_back(TextDot{(int32_t)(left + start), (int32_t)(top + r), a});
                    c++;
                }
                if (empty || left + start < layout->Left)
                    layout->Left = left + start;
                if (empty || left + c > layout->Right)
                    layout->Right = left + c;
                if (empty || top + r < layout->Top)
                    layout->Top = top + r;
                if (empty || top + r + 1 > layout->Bottom)
                    layout->Bottom = top + r + 1;
                empty = false;
            }
        }
        layout->Parts.push_back(GlyphPart{(uint32_t)layout->Fills.size(), (uint32_t)layout->Dots.size()});
        pen += glyph.Advance;
    }
    layout->Width = pen;
    // Where no two glyphs cover one pixel the order between glyphs changes nothing:
    // the text is then painted row by row, from the top, as memory lies.
    int64_t boxWidth = layout->Right - layout->Left;
    static std::vector<uint8_t> covered;  // kept between layouts for its room
    covered.assign((size_t)(boxWidth * (layout->Bottom - layout->Top)), 0);
    bool shared = false;
    auto mark = [&](int32_t dx, int32_t dy, int32_t n) {
        uint8_t* at = covered.data() + (size_t)((dy - layout->Top) * boxWidth + (dx - layout->Left));
        for (int32_t i = 0; i < n; i++)
            shared |= at[i]++ != 0;
    };
    size_t fill = 0, dot = 0;
    for (const GlyphPart& part : layout->Parts) {
        for (size_t i = fill; i < part.FillsEnd; i++)
            mark(layout->Fills[i].Dx, layout->Fills[i].Dy, layout->Fills[i].Length);
        for (size_t i = dot; i < part.DotsEnd; i++)
            mark(layout->Dots[i].Dx, layout->Dots[i].Dy, 1);
        fill = part.FillsEnd;
        dot = part.DotsEnd;
    }
    if (!shared) {
        auto rowMajor = [](const auto& a, const auto& b) { return a.Dy != b.Dy ? a.Dy < b.Dy : a.Dx < b.Dx; };
        std::sort(layout->Fills.begin(), layout->Fills.end(), rowMajor);
        std::sort(layout->Dots.begin(), layout->Dots.end(), rowMajor);
        layout->Parts.assign(1, GlyphPart{(uint32_t)layout->Fills.size(), (uint32_t)layout->Dots.size()});
    }
    return *layout;
}

const ColorBlends& BlendsFor(COLORREF color)
{
    for (ColorBlends* blends : Blends) {
        if (blends->Color == color) {
            blends->LastUse = ++UseClock;
            return *blends;
        }
    }
    ColorBlends* blends;
    if (Blends.size() >= MaxColorBlends) {
        blends = *std::min_element(Blends.begin(), Blends.end(),
                                   [](ColorBlends* a, ColorBlends* b) { return a->LastUse < b->LastUse; });
    } else {
        ReleaseAtExit();
        blends = new ColorBlends;
        Blends.push_back(blends);
    }
    blends->Color = color;
    blends->LastUse = ++UseClock;
    int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    for (int a = 0; a < 256; a++) {
        for (int v = 0; v < 32; v++) {
            blends->Red[a * 32 + v] = (uint8_t)(Blend16((uint16_t)(v << 11), a, red, green, blue) >> 11);
            blends->Blue[a * 32 + v] = (uint8_t)(Blend16((uint16_t)v, a, red, green, blue) & 31);
        }
        for (int v = 0; v < 64; v++)
            blends->Green[a * 64 + v] = (uint8_t)((Blend16((uint16_t)(v << 5), a, red, green, blue) >> 5) & 63);
    }
    return *blends;
}

// Fills `bytes` bytes with a pattern of 4 bytes that repeats every pixel, by
// stores from both ends that may overlap: runs are short and of every length.
inline void FillPattern(uint8_t* d, size_t bytes, uint32_t pattern)
{
    if (bytes >= 16) {
        typedef uint32_t V16 __attribute__((vector_size(16)));
        V16 v = V16{} + pattern;
        for (size_t i = 0; i + 16 < bytes; i += 16)
            memcpy(d + i, &v, 16);
        memcpy(d + bytes - 16, &v, 16);
    } else if (bytes >= 8) {
        uint64_t v = pattern * 0x100000001ull;
        memcpy(d, &v, 8);
        memcpy(d + bytes - 8, &v, 8);
    } else if (bytes >= 4) {
        memcpy(d, &pattern, 4);
        memcpy(d + bytes - 4, &pattern, 4);
    } else {
        for (size_t i = 0; i < bytes; i++)
            d[i] = (uint8_t)(pattern >> (8 * (i & 3)));
    }
}

// Places the layout on surfaces of the pitch and depth; false when its box is too
// large for the offsets.
bool Place(TextLayout& layout, size_t pitch, int bpp)
{
    if (layout.Pitch == pitch && layout.BytesPerPixel == bpp)
        return true;
    if ((uint64_t)(layout.Bottom - layout.Top) * pitch >= UINT32_MAX)
        return false;
    layout.Pitch = pitch;
    layout.BytesPerPixel = bpp;
    auto at = [&](int32_t dx, int32_t dy) {
        return (uint32_t)((size_t)(dy - layout.Top) * pitch + (size_t)(dx - layout.Left) * bpp);
    };
    layout.FillAt.clear();
    layout.FillBytes.clear();
    layout.DotAt.clear();
    layout.DotAlpha.clear();
    for (const TextFill& f : layout.Fills) {
        layout.FillAt.push_back(at(f.Dx, f.Dy));
        layout.FillBytes.push_back((uint32_t)f.Length * bpp);
    }
    for (const TextDot& d : layout.Dots) {
        layout.DotAt.push_back(at(d.Dx, d.Dy));
        layout.DotAlpha.push_back((uint8_t)d.Alpha);
    }
    return true;
}

// Blends the text color into 5-6-5 pixels at byte offsets from `corner`, by their coverage:
// sixteen pixels at a time in 16-bit lanes, with Blend16's arithmetic (no sum exceeds 65407,
// and (x + 1 + (x >> 8)) >> 8 is x / 255 for every x up to 65152), the rest one by one through
// the color's tables. The pixels are different ones: all sixteen are read before any is written.
__attribute__((noinline)) void BlendDots16(uint8_t* corner, const uint32_t* at, const uint8_t* alpha, size_t count,
                                           const ColorBlends& blends)
{
    typedef uint16_t U16x16 __attribute__((vector_size(32)));
    const U16x16 red = U16x16{} + (uint16_t)(blends.Color & 0xFF),
                 green = U16x16{} + (uint16_t)((blends.Color >> 8) & 0xFF),
                 blue = U16x16{} + (uint16_t)((blends.Color >> 16) & 0xFF);
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        uint16_t old[16], coverage[16];
        for (int k = 0; k < 16; k++) {
            memcpy(&old[k], corner + at[i + k], 2);
            coverage[k] = alpha[i + k];
        }
        U16x16 p, a;
        memcpy(&p, old, sizeof p);
        memcpy(&a, coverage, sizeof a);
        U16x16 rest = 255 - a;
        U16x16 r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
        U16x16 r = (red * a + ((r5 << 3) | (r5 >> 2)) * rest + 127);
        U16x16 g = (green * a + ((g6 << 2) | (g6 >> 4)) * rest + 127);
        U16x16 b = (blue * a + ((b5 << 3) | (b5 >> 2)) * rest + 127);
        r = (r + 1 + (r >> 8)) >> 8;
        g = (g + 1 + (g >> 8)) >> 8;
        b = (b + 1 + (b >> 8)) >> 8;
        U16x16 blended = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        memcpy(old, &blended, sizeof blended);
        for (int k = 0; k < 16; k++)
            memcpy(corner + at[i + k], &old[k], 2);
    }
    const uint8_t *redOf = blends.Red, *greenOf = blends.Green, *blueOf = blends.Blue;
    for (; i < count; i++) {
        uint16_t v;
        memcpy(&v, corner + at[i], 2);
        int a = alpha[i];
        v = (uint16_t)((redOf[a * 32 + (v >> 11)] << 11) | (greenOf[a * 64 + ((v >> 5) & 63)] << 5)
                       | blueOf[a * 32 + (v & 31)]);
        memcpy(corner + at[i], &v, 2);
    }
}

// Paints a laid out and placed text whose box lies inside the surface, pixel for
// pixel as PaintGlyph paints its glyphs one after the other.
void PaintLayout(IDirectDrawSurface7* surface, const TextLayout& layout, int64_t pen, int64_t baseline, COLORREF color)
{
    int bpp = surface->BytesPerPixel;
    uint8_t* corner =
        surface->Pixels + (size_t)(baseline + layout.Top) * surface->Pitch + (size_t)(pen + layout.Left) * bpp;
    uint32_t pixel = GdiColorToPixel(surface, color);
    uint32_t pattern = bpp == 1 ? pixel * 0x01010101u : bpp == 2 ? pixel * 0x00010001u : pixel;
    int red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    const uint32_t* fillAt = layout.FillAt.data();
    const uint32_t* fillBytes = layout.FillBytes.data();
    const uint32_t* dotAt = layout.DotAt.data();
    const uint8_t* dotAlpha = layout.DotAlpha.data();
    const ColorBlends* blends = bpp == 2 && !layout.Dots.empty() ? &BlendsFor(color) : nullptr;
    uint32_t fill = 0, dot = 0;
    for (const GlyphPart& part : layout.Parts) {
        for (; fill < part.FillsEnd; fill++)
            FillPattern(corner + fillAt[fill], fillBytes[fill], pattern);
        if (bpp == 1) {
            for (; dot < part.DotsEnd; dot++) {
                // A palette has no shades between two colors: half coverage decides.
                if (dotAlpha[dot] >= 128)
                    corner[dotAt[dot]] = (uint8_t)pixel;
            }
        } else if (bpp == 2) {
            if (part.DotsEnd > dot)  // blends is only looked up for a layout with dots
                BlendDots16(corner, dotAt + dot, dotAlpha + dot, part.DotsEnd - dot, *blends);
            dot = part.DotsEnd;
        } else {
            for (; dot < part.DotsEnd; dot++) {
                uint32_t* p = (uint32_t*)(corner + dotAt[dot]);
                *p = Blend32(*p, dotAlpha[dot], red, green, blue);
            }
        }
    }
}

}  // namespace

void GdiSetTextCache(bool on)
{
    TextCache = on;
}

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
    TextLayout* layout = TextCache && length > 0 ? &LayoutOf(font, bytes, length) : nullptr;
    int64_t width = 0;
    if (layout)
        width = layout->Width;
    else
        for (int i = 0; i < length; i++)
            width += GlyphOf(font, bytes[i]).Advance;
    // The text's top left corner is at (x, y); its baseline lies the ascent below.
    if (dc->BkMode == OPAQUE && length > 0)
        FillCells(surface, x, y, x + width, (int64_t)y + font.Ascent + font.Descent,
                  GdiColorToPixel(surface, dc->BkColor));
    int64_t pen = x, baseline = (int64_t)y + font.Ascent;
    if (layout && Place(*layout, surface->Pitch, surface->BytesPerPixel) && pen + layout->Left >= 0
        && pen + layout->Right <= surface->Width && baseline + layout->Top >= 0
        && baseline + layout->Bottom <= surface->Height) {
        PaintLayout(surface, *layout, pen, baseline, dc->TextColor);
        surface->Generation++;
        return TRUE;
    }
    for (int i = 0; i < length; i++) {
        const Glyph& glyph = GlyphOf(font, bytes[i]);
        if (!glyph.Coverage.empty())
            PaintGlyph(surface, glyph, pen + glyph.Left, baseline - glyph.Top, dc->TextColor);
        pen += glyph.Advance;
    }
    surface->Generation++;
    return TRUE;
}
