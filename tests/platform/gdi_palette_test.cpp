// The colors GDI draws with on an 8-bit surface that has no palette of its own
// and no primary to borrow one from: the palette made last, while it lives,
// else black. The layer owns that fallback; it knows nothing of the program's.
#include "ddraw.h"
#include "gdi.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

namespace {

// The pixel GDI writes for an opaque background of this color.
uint8_t BackgroundPixel(IDirectDrawSurface7* surface, COLORREF color)
{
    HDC dc = nullptr;
    EXPECT_EQ(surface->GetDC(&dc), DD_OK);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, color);
    TextOutA(dc, 0, 0, " ", 1);
    surface->ReleaseDC(dc);
    return surface->Pixels[0];
}

TEST(GdiPalette, SurfaceWithoutPaletteIsDrawnWithTheNewestOne)
{
    HWND window = CreateTestWindow(DefWindowProcA, "gdi-palette-test");
    IDirectDraw7* dd = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, (LPVOID*)&dd, IID_IDirectDraw7, nullptr), DD_OK);
    ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(64, 48, 8, 0, 0), DD_OK);
    DDSURFACEDESC2 desc = {};
    desc.dwSize = DDSURFACEDESC2_SIZE;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 16;
    desc.dwHeight = 16;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface7* surface = nullptr;
    ASSERT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
    // The surface outlives its DirectDraw: no primary to take a palette from.
    EXPECT_EQ(dd->Release(), 0u);

    PALETTEENTRY first[256] = {};
    first[7] = {255, 0, 0, 0};
    PALETTEENTRY second[256] = {};
    second[9] = {255, 0, 0, 0};
    IDirectDraw7* other = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, (LPVOID*)&other, IID_IDirectDraw7, nullptr), DD_OK);
    IDirectDrawPalette* older = nullptr;
    IDirectDrawPalette* newer = nullptr;
    ASSERT_EQ(other->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, first, &older, nullptr), DD_OK);
    EXPECT_EQ(BackgroundPixel(surface, RGB(255, 0, 0)), 7);
    ASSERT_EQ(other->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, second, &newer, nullptr), DD_OK);
    EXPECT_EQ(BackgroundPixel(surface, RGB(255, 0, 0)), 9);
    newer->Release();
    EXPECT_EQ(BackgroundPixel(surface, RGB(255, 0, 0)), 0) << "no palette alive was made last: all black";
    older->Release();
    EXPECT_EQ(BackgroundPixel(surface, RGB(255, 0, 0)), 0);

    surface->Release();
    other->Release();
    DestroyWindow(window);
}

}  // namespace
