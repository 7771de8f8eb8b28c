// StretchDIBits on its own: scaling to the nearest pixel, mirroring, source
// rectangles of a bottom-up bitmap, color tables, and clipping to the surface.
#include "support.h"

#include "gdi.h"
#include "gfx/display.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A bottom-up 24-bit DIB of width x height whose visual pixel (x, y) has red x * 30, green y * 30, blue 7.
struct Dib24 {
    BITMAPINFOHEADER Header = {};
    std::vector<uint8_t> Bits;
    Dib24(int width, int height)
    {
        Header.biSize = 40;
        Header.biWidth = width;
        Header.biHeight = height;
        Header.biPlanes = 1;
        Header.biBitCount = 24;
        int stride = (width * 3 + 3) / 4 * 4;
        Bits.assign((size_t)stride * height, 0xEE);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                uint8_t* p = &Bits[(size_t)(height - 1 - y) * stride + x * 3];
                p[0] = 7;
                p[1] = (uint8_t)(y * 30);
                p[2] = (uint8_t)(x * 30);
            }
    }
};

uint32_t Color(int x, int y)
{
    return (uint32_t)((x * 30) << 16 | (y * 30) << 8 | 7);
}

class Dib : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenDisplay(32));
        Surface = CreateOffscreenSurface(20, 10);
        ASSERT_NE(Surface, nullptr);
        ASSERT_EQ(Surface->GetDC(&Dc), DD_OK);
    }
    void TearDown() override
    {
        Surface->ReleaseDC(Dc);
        Surface->Release();
        CloseDisplay();
    }
    int Stretch(const Dib24& dib, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
    {
        return StretchDIBits(Dc, dx, dy, dw, dh, sx, sy, sw, sh, dib.Bits.data(), (const BITMAPINFO*)&dib.Header,
                             DIB_RGB_COLORS, SRCCOPY);
    }
    IDirectDrawSurface7* Surface = nullptr;
    HDC Dc = nullptr;
};

TEST_F(Dib, ScalesToTheNearestPixel)
{
    Dib24 dib(3, 2);
    EXPECT_EQ(Stretch(dib, 1, 1, 6, 4, 0, 0, 3, 2), 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++)
            ASSERT_EQ(PixelAt(Surface, 1 + x, 1 + y), Color(x / 2, y / 2)) << x << ", " << y;
    EXPECT_EQ(PixelAt(Surface, 0, 0), 0u);
    EXPECT_EQ(PixelAt(Surface, 7, 1), 0u);
}

TEST_F(Dib, NegativeExtentsMirror)
{
    Dib24 dib(3, 2);
    // A negative destination width mirrors left to right; the rectangle spans x = 1 .. 3.
    Stretch(dib, 4, 0, -3, 2, 0, 0, 3, 2);
    for (int x = 0; x < 3; x++) {
        EXPECT_EQ(PixelAt(Surface, 1 + x, 0), Color(2 - x, 0));
        EXPECT_EQ(PixelAt(Surface, 1 + x, 1), Color(2 - x, 1));
    }
    // Mirrored on both sides is no mirror.
    Stretch(dib, 13, 5, -3, 2, 3, 0, -3, 2);
    EXPECT_EQ(PixelAt(Surface, 10, 5), Color(0, 0));
    EXPECT_EQ(PixelAt(Surface, 12, 6), Color(2, 1));
}

TEST_F(Dib, SourceRowsCountFromTheBottomOfABottomUpBitmap)
{
    Dib24 dib(4, 4);
    // Rows 0 and 1 from the bottom are the picture's two lowest rows.
    Stretch(dib, 0, 0, 2, 2, 1, 0, 2, 2);
    EXPECT_EQ(PixelAt(Surface, 0, 0), Color(1, 2));
    EXPECT_EQ(PixelAt(Surface, 1, 1), Color(2, 3));
}

TEST_F(Dib, OnlyTheSurfacesPixelsAreWritten)
{
    Dib24 dib(8, 8);
    EXPECT_EQ(Stretch(dib, -3, -4, 8, 8, 0, 0, 8, 8), 8);
    EXPECT_EQ(PixelAt(Surface, 0, 0), Color(3, 4));
    EXPECT_EQ(PixelAt(Surface, 4, 3), Color(7, 7));
    EXPECT_EQ(PixelAt(Surface, 5, 3), 0u);
    // Far off every edge, and a source rectangle partly outside the bitmap.
    Stretch(dib, 16, 6, 8, 8, 0, 0, 8, 8);
    Stretch(dib, -100, -100, 8, 8, 0, 0, 8, 8);
    Stretch(dib, 2000000000, 0, 8, 8, 0, 0, 8, 8);
    Stretch(dib, 10, 0, 4, 4, 6, 6, 4, 4);
    EXPECT_EQ(PixelAt(Surface, 19, 9), Color(3, 3));
    EXPECT_EQ(PixelAt(Surface, 10, 0), 0u);  // source row 9 from the bottom is outside the bitmap
}

TEST_F(Dib, ColorTablesAndRefusals)
{
    // A 4-bit bitmap, two pixels a byte, high nibble first, through its color table.
    struct {
        BITMAPINFOHEADER Header;
        RGBQUAD Colors[16];
    } info = {};
    info.Header.biSize = 40;
    info.Header.biWidth = 3;
    info.Header.biHeight = 1;
    info.Header.biPlanes = 1;
    info.Header.biBitCount = 4;
    info.Colors[1] = RGBQUAD{0, 0, 255, 0};
    info.Colors[2] = RGBQUAD{255, 0, 255, 0};
    info.Colors[3] = RGBQUAD{0, 255, 0, 0};
    const uint8_t bits[4] = {0x12, 0x30, 0, 0};
    EXPECT_EQ(StretchDIBits(Dc, 0, 0, 3, 1, 0, 0, 3, 1, bits, (const BITMAPINFO*)&info, DIB_RGB_COLORS, SRCCOPY), 1);
    EXPECT_EQ(PixelAt(Surface, 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelAt(Surface, 1, 0), 0xFF00FFu);  // magenta is the 32-bit color key exactly
    EXPECT_EQ(PixelAt(Surface, 2, 0), 0x00FF00u);
    // What it does not do, it refuses without drawing.
    Dib24 dib(2, 2);
    EXPECT_EQ(StretchDIBits(Dc, 5, 5, 2, 2, 0, 0, 2, 2, dib.Bits.data(), (const BITMAPINFO*)&dib.Header, 1, SRCCOPY),
              0);
    EXPECT_EQ(StretchDIBits(Dc, 5, 5, 2, 2, 0, 0, 2, 2, dib.Bits.data(), (const BITMAPINFO*)&dib.Header, DIB_RGB_COLORS,
                            0x00EE0086),
              0);
    dib.Header.biCompression = 1;
    EXPECT_EQ(StretchDIBits(Dc, 5, 5, 2, 2, 0, 0, 2, 2, dib.Bits.data(), (const BITMAPINFO*)&dib.Header, DIB_RGB_COLORS,
                            SRCCOPY),
              0);
    EXPECT_EQ(StretchDIBits(nullptr, 5, 5, 2, 2, 0, 0, 2, 2, dib.Bits.data(), (const BITMAPINFO*)&dib.Header,
                            DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(PixelAt(Surface, 5, 5), 0u);
}

}  // namespace
