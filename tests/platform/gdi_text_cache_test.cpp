// Text painted again from the layouts TextOutA keeps is the same, pixel for pixel,
// as text painted glyph by glyph: over other faces, sizes, weights, colors,
// background modes, depths, surfaces of other pitches and clipped positions, on a
// background of noise so that every blend is tried over many values.
#include "ddraw.h"
#include "gdi.h"
#include "gdi_dc.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* Name;
    int Bpp;
    int Width, Height;  // of the surface
    const char* Face;
    int FontHeight;
    int Weight;
    bool Italic;
    COLORREF Color;
    int BkMode;
    int X, Y;
    const char* Text;
};

const char Defeat[] = "\xC2\xFB \xEF\xF0\xEE\xE8\xE3\xF0\xE0\xEB\xE8!";  // Cyrillic, Windows-1251

const Case Cases[] = {
    {"large bold white", 16, 900, 200, "Arial Cyr", 120, FW_BOLD, false, 0xFFFFFF, TRANSPARENT, 20, 20, Defeat},
    {"small label", 16, 200, 40, "Arial Cyr", 12, FW_BOLD, false, 0x28FFFF, TRANSPARENT, 10, 5, "Fps - 100"},
    {"serif, glyphs that overlap", 16, 500, 150, "Times New Roman", 90, FW_NORMAL, false, 0x30C0FF, TRANSPARENT, 5, 10,
     "Qj __ fjord"},
    {"serif italic", 32, 400, 120, "Times New Roman", 70, FW_NORMAL, true, 0xC0C0FF, TRANSPARENT, 5, 10, "fjord"},
    {"regular weight, em height, opaque", 16, 400, 80, "Arial", -30, FW_NORMAL, false, 0x102030, OPAQUE, 3, 7,
     "Quartz glyph"},
    {"32 bits", 32, 600, 160, "Arial Cyr", 90, FW_BOLD, false, 0x4080FF, TRANSPARENT, 11, 9, Defeat},
    {"32 bits, opaque, monospace", 32, 400, 60, "Courier New", 24, FW_BOLD, false, 0x00FF00, OPAQUE, 0, 0,
     "width = 42;"},
    {"8 bits", 8, 500, 120, "Arial Cyr", 80, FW_BOLD, false, 0x0000FF, TRANSPARENT, 4, 4, "Kelmar"},
    {"cut by the left and top edges", 16, 300, 100, "Arial Cyr", 100, FW_BOLD, false, 0xFFFFFF, TRANSPARENT, -25, -30,
     "Wave"},
    {"cut by the right and bottom edges", 32, 300, 100, "Arial Cyr", 100, FW_BOLD, false, 0xFFFF00, TRANSPARENT, 200,
     40, "Wave"},
};

class TextCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window = CreateTestWindow(DefWindowProcA, "gdi-text-cache-test");
        ASSERT_EQ(DirectDrawCreateEx(nullptr, (LPVOID*)&DD, IID_IDirectDraw7, nullptr), DD_OK);
        ASSERT_EQ(DD->SetCooperativeLevel(Window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    }

    void TearDown() override
    {
        GdiSetTextCache(true);
        for (IDirectDrawSurface7* s : Made)
            s->Release();
        if (Palette)
            Palette->Release();
        if (DD)
            DD->Release();
        DestroyWindow(Window);
    }

    void Mode(int bpp)
    {
        ASSERT_EQ(DD->SetDisplayMode(1024, 768, bpp, 0, 0), DD_OK);
        if (bpp == 8 && !Palette) {
            PALETTEENTRY entries[256];
            for (int i = 0; i < 256; i++)
                entries[i] = {(BYTE)(i * 37), (BYTE)(i * 11), (BYTE)(255 - i), 0};
            ASSERT_EQ(DD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &Palette, nullptr), DD_OK);
        }
    }

    IDirectDrawSurface7* Make(int width, int height)
    {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = DDSURFACEDESC2_SIZE;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        IDirectDrawSurface7* surface = nullptr;
        EXPECT_EQ(DD->CreateSurface(&desc, &surface, nullptr), DD_OK);
        if (surface)
            Made.push_back(surface);
        return surface;
    }

    HWND Window = nullptr;
    IDirectDraw7* DD = nullptr;
    IDirectDrawPalette* Palette = nullptr;
    std::vector<IDirectDrawSurface7*> Made;
};

// Every byte of the surface's rows from a seeded generator.
void Noise(IDirectDrawSurface7* surface, uint32_t seed)
{
    DDSURFACEDESC2 desc = {};
    desc.dwSize = DDSURFACEDESC2_SIZE;
    ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    uint8_t* pixels = (uint8_t*)desc.lpSurface;
    for (DWORD y = 0; y < desc.dwHeight; y++) {
        for (DWORD x = 0; x < desc.dwWidth * surface->BytesPerPixel; x++) {
            seed = seed * 1664525u + 1013904223u;
            pixels[y * desc.lPitch + x] = (uint8_t)(seed >> 24);
        }
    }
    surface->Unlock(nullptr);
}

std::vector<uint8_t> Pixels(IDirectDrawSurface7* surface)
{
    DDSURFACEDESC2 desc = {};
    desc.dwSize = DDSURFACEDESC2_SIZE;
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    std::vector<uint8_t> rows;
    for (DWORD y = 0; y < desc.dwHeight; y++) {
        const uint8_t* row = (const uint8_t*)desc.lpSurface + y * desc.lPitch;
        rows.insert(rows.end(), row, row + desc.dwWidth * surface->BytesPerPixel);
    }
    surface->Unlock(nullptr);
    return rows;
}

// Paints the case's text as the program does: a font made and deleted around the call.
void Paint(IDirectDrawSurface7* surface, const Case& c, const char* text, COLORREF color)
{
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    HFONT font = CreateFontA(c.FontHeight, 0, 0, 0, c.Weight, c.Italic, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_DONTCARE, c.Face);
    SelectObject(dc, font);
    SetTextColor(dc, color);
    SetBkMode(dc, c.BkMode);
    SetBkColor(dc, 0x203040);
    EXPECT_TRUE(TextOutA(dc, c.X, c.Y, text, (int)strlen(text)));
    surface->ReleaseDC(dc);
    DeleteObject(font);
}

// The surface after painting the text over noise of the seed, with or without the cache.
std::vector<uint8_t> Painted(IDirectDrawSurface7* surface, const Case& c, const char* text, COLORREF color,
                             uint32_t seed, bool cache)
{
    Noise(surface, seed);
    GdiSetTextCache(cache);
    Paint(surface, c, text, color);
    return Pixels(surface);
}

TEST_F(TextCache, CachedTextIsPaintedAsGlyphByGlyph)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        Mode(c.Bpp);
        IDirectDrawSurface7* surface = Make(c.Width, c.Height);
        ASSERT_NE(surface, nullptr);
        std::vector<uint8_t> noise = (Noise(surface, 1), Pixels(surface));
        std::vector<uint8_t> glyphs = Painted(surface, c, c.Text, c.Color, 1, false);
        ASSERT_NE(glyphs, noise) << "the text paints something";
        EXPECT_EQ(Painted(surface, c, c.Text, c.Color, 1, true), glyphs) << "first painting, which lays the text out";
        EXPECT_EQ(Painted(surface, c, c.Text, c.Color, 1, true), glyphs) << "painted again from its layout";
        // Over other pixels and in another color, the layout stays right.
        EXPECT_EQ(Painted(surface, c, c.Text, 0x8000FF, 2, true), Painted(surface, c, c.Text, 0x8000FF, 2, false));
        // On a surface of another pitch, the same layout is placed anew.
        IDirectDrawSurface7* wider = Make(c.Width + 37, c.Height);
        ASSERT_NE(wider, nullptr);
        EXPECT_EQ(Painted(wider, c, c.Text, c.Color, 3, true), Painted(wider, c, c.Text, c.Color, 3, false));
        EXPECT_EQ(Painted(surface, c, c.Text, c.Color, 4, true), Painted(surface, c, c.Text, c.Color, 4, false));
    }
}

// More texts and colors than are kept: the ones dropped are laid out again when they return.
TEST_F(TextCache, TextsAndColorsBeyondWhatIsKept)
{
    const Case& c = Cases[1];
    Mode(16);
    IDirectDrawSurface7* surface = Make(c.Width, c.Height);
    ASSERT_NE(surface, nullptr);
    for (int round = 0; round < 2; round++) {
        for (int i = 0; i < 40; i++) {
            SCOPED_TRACE(i);
            std::string text = "Fps - " + std::to_string(60 + i);
            COLORREF color = RGB(40 * (i % 7), 255 - 30 * (i % 5), 90 + 20 * (i % 3));
            EXPECT_EQ(Painted(surface, c, text.c_str(), color, 10 + i, true),
                      Painted(surface, c, text.c_str(), color, 10 + i, false));
        }
    }
}

// Positions a pixel apart across each edge: the layout is painted only where all of it
// fits, and the rest is clipped as glyph by glyph. The rows have no padding here, so a
// pixel written past a row's end would show at the next row's start.
TEST_F(TextCache, PositionsAcrossTheEdges)
{
    Mode(16);
    Case c = {"edges", 16, 64, 40, "Arial Cyr", 20, FW_BOLD, false, 0xFFFFFF, TRANSPARENT, 0, 0, "W"};
    IDirectDrawSurface7* surface = Make(c.Width, c.Height);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->Pitch, c.Width * 2);
    for (int x = -24; x < c.Width + 2; x++) {
        for (int y : {-20, -3, -1, 0, 1, 10, 18, 19, 20, 21, 22, 30, 39}) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            c.X = x;
            c.Y = y;
            EXPECT_EQ(Painted(surface, c, c.Text, c.Color, 5, true), Painted(surface, c, c.Text, c.Color, 5, false));
        }
    }
}

}  // namespace
