// Text through the GDI stand-in: the bold "Arial Cyr" face, Cyrillic glyphs
// from Windows-1251 bytes, transparent and opaque backgrounds, clipping.
#include "support.h"

#include "gdi.h"
#include "gfx/display.h"
#include "gfx/draw.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Six different letters and an exclamation mark, 7 bytes in all. The tests below rely on both
// counts.
const char Victory[] = "\xCF\xEE\xE1\xE5\xE4\xE0!";  // "Победа!" in Windows-1251
// A raw 32-bit pixel, so it can be compared with PixelAt only at that depth. It has to match the
// Background that SetUp paints there.
const uint32_t Navy = 0x000040;

// Starts inside out, so the first pixel merged by min and max sets all four edges. With no pixel
// Right stays -1, which is what Empty checks; Width and Height have a meaning only when Empty is
// false.
struct Box {
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;  // inclusive
    bool Empty() const { return Right < 0; }
    int Width() const { return Right - Left + 1; }
    int Height() const { return Bottom - Top + 1; }
};

// The pixels that differ from the background.
Box Ink(IDirectDrawSurface7* surface, uint32_t background)
{
    Box box;
    for (int y = 0; y < surface->Height; y++)
        for (int x = 0; x < surface->Width; x++)
            if (PixelAt(surface, x, y) != background) {
                box.Left = std::min(box.Left, x);
                box.Right = std::max(box.Right, x);
                box.Top = std::min(box.Top, y);
                box.Bottom = std::max(box.Bottom, y);
            }
    return box;
}

// The width of the text's cells at a cell height: an OPAQUE line of it on a clean surface.
int CellWidth(const char* text, int height, int* cellHeight)
{
    // Wipes the whole surface, so a caller must finish with its earlier drawing first. The fill is
    // Navy, which ties this helper to 32 bits.
    FillRect(0, 0, ScreenWidth, ScreenHeight, Navy);
    HDC dc;
    EXPECT_EQ(DrawSurface->GetDC(&dc), DD_OK);
    HFONT font = CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_DONTCARE, "Arial Cyr");
    HGDIOBJ old = SelectObject(dc, font);
    EXPECT_NE(old, nullptr);
    // Text and background get the same color, so the box found by Ink spans the full cells and not
    // just the glyph strokes. The mode is not set because a new device context starts out OPAQUE.
    SetBkColor(dc, 0x0000FF);
    SetTextColor(dc, 0x0000FF);
    EXPECT_TRUE(TextOutA(dc, 0, 0, text, (int)strlen(text)));
    // The old font goes back in first, since GDI does not allow deleting an object that is still
    // selected into a device context.
    SelectObject(dc, old);
    DrawSurface->ReleaseDC(dc);
    EXPECT_TRUE(DeleteObject(font));
    Box box = Ink(DrawSurface, Navy);
    *cellHeight = box.Empty() ? 0 : box.Height();
    return box.Empty() ? 0 : box.Width();
}

class Text : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenDisplay(GetParam()));
        // At 8 bits the value is a palette index, gray level 40 in the ramp OpenDisplay makes; at
        // the other depths it is dark blue in the surface's own format.
        Background = GetParam() == 8 ? 40 : RgbToPixel(0, 0, 0x40);
        FillRect(0, 0, ScreenWidth, ScreenHeight, Background);
    }
    void TearDown() override { CloseDisplay(); }
    uint32_t Background = 0;
};

// A fixture of its own, so that tests comparing raw 32-bit pixel values can be instantiated for
// that depth alone.
class Text32 : public Text { };

TEST_P(Text32, VictoryIsDrawnInAMetricCompatibleSans)
{
    DrawText(100, 100, 120, 0xFFFFFF, Victory);
    Box box = Ink(DrawSurface, Navy);
    ASSERT_FALSE(box.Empty());
    // Inside the text's cells (432 x 120 in Liberation Sans Bold; DejaVu Sans Bold would be 499 wide).
    EXPECT_GE(box.Left, 100);
    EXPECT_GE(box.Top, 100);
    EXPECT_LE(box.Right, 100 + 440);
    // Right and Bottom are inclusive, so a cell 120 high starting at 100 ends at row 219, just
    // under this limit.
    EXPECT_LT(box.Bottom, 100 + 120);
    EXPECT_GT(box.Width(), 390);
    EXPECT_GT(box.Height(), 70);
    // Transparent: the background shows between and inside the glyphs, full
    // coverage is the text color, the anti-aliased edges lie between the two.
    int background = 0, solid = 0, edge = 0;
    for (int y = box.Top; y <= box.Bottom; y++)
        for (int x = box.Left; x <= box.Right; x++) {
            // Blending white over Navy raises red and green together from 0 and blue from 0x40. An
            // edge pixel therefore has equal red and green and at least 0x40 of blue; half
            // coverage is about 0x8080A0.
            uint32_t p = PixelAt(DrawSurface, x, y);
            if (p == Navy)
                background++;
            else if (p == 0xFFFFFF)
                solid++;
            else if ((p & 0xFF) >= 0x40 && ((p >> 8) & 0xFF) == ((p >> 16) & 0xFF))
                edge++;
            else
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is 0x" << std::hex << p;
        }
    EXPECT_GT(background, solid / 2);
    EXPECT_GT(solid, 8000);
    EXPECT_GT(edge, 300);

    int cellHeight = 0;
    // Measured last, because CellWidth paints over the text checked above.
    int width = CellWidth(Victory, 120, &cellHeight);
    EXPECT_EQ(cellHeight, 120);
    EXPECT_NEAR(width, 432, 3);
}

TEST_P(Text32, CyrillicLettersAreNotMissingGlyphBoxes)
{
    // 0x98 is the one byte Windows-1251 leaves unassigned: the font's box for a missing glyph.
    auto render = [](const char* text) {
        FillRect(0, 0, 200, 200, Navy);
        DrawText(20, 20, 120, 0xFFFFFF, text);
        Picture p = Snapshot(DrawSurface);
        // The snapshot is stored row by row, so cutting it to 200 rows keeps the top of the
        // screen, where the text is, and makes the comparisons cheaper.
        p.resize((size_t)ScreenWidth * 200);
        return p;
    };
    Picture missing = render("\x98");
    ASSERT_NE(Ink(DrawSurface, Navy).Width(), 0) << "the missing glyph draws its box";
    std::vector<Picture> letters;
    // Stops before the exclamation mark. Each letter is compared with the ones before it, 15 pairs
    // in all, which would expose a font drawing one shape for several letters.
    for (int i = 0; i < 6; i++) {
        char one[2] = {Victory[i], 0};
        letters.push_back(render(one));
        EXPECT_NE(letters.back(), missing) << "letter " << i << " is drawn as a box";
        for (int j = 0; j < i; j++)
            EXPECT_NE(letters[j], letters[i]) << "letters " << j << " and " << i << " look the same";
    }
}

TEST_P(Text, EmptyTextPaintsNothing)
{
    Picture before = Snapshot(DrawSurface);
    DrawText(10, 10, 120, 0xFFFFFF, "");
    DrawText(10, 10, 120, 0xFFFFFF, nullptr);
    SamePicture(DrawSurface, before, "empty");
}

TEST_P(Text, TextIsClippedToTheSurface)
{
    // An odd width leaves padding at the end of each row, which must stay untouched.
    IDirectDrawSurface7* small = CreateOffscreenSurface(37, 23);
    ASSERT_NE(small, nullptr);
    size_t rowBytes = (size_t)small->Width * small->BytesPerPixel;
    // Without padding the byte check further down would loop over nothing and pass. At 32 bits a
    // row takes 148 bytes, so the pitch must be larger than that.
    ASSERT_LT(rowBytes, (size_t)small->Pitch);
    memset(small->Memory, 0x5A, small->MemoryBytes);
    // Read back through PixelAt so that it has the surface's depth: 0x5A at 8 bits, 0x5A5A at 16.
    uint32_t untouched = PixelAt(small, 0, 0);
    HDC dc;
    ASSERT_EQ(small->GetDC(&dc), DD_OK);
    HFONT font = CreateFontA(60, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial Cyr");
    SelectObject(dc, font);
    SetTextColor(dc, 0xFFFFFF);
    SetBkColor(dc, 0x00FF00);
    for (int mode : {TRANSPARENT, OPAQUE}) {
        SetBkMode(dc, mode);
        // The positions cross the top left corner, run off the right and bottom, start far to the
        // left, leave only the lowest 5 rows of the cell on the surface, and begin on the last
        // pixel. TextOutA must succeed for each, visible or not.
        for (POINT at : {POINT{-30, -25}, POINT{20, 10}, POINT{-500, 5}, POINT{30, -55}, POINT{36, 22}})
            EXPECT_TRUE(TextOutA(dc, at.x, at.y, Victory, 7));
    }
    small->ReleaseDC(dc);
    DeleteObject(font);
    for (int y = 0; y < small->Height; y++)
        for (size_t b = rowBytes; b < (size_t)small->Pitch; b++)
            ASSERT_EQ(small->Pixels[(size_t)y * small->Pitch + b], 0x5A) << "row " << y << " byte " << b;
    EXPECT_FALSE(Ink(small, untouched).Empty()) << "the parts on the surface are drawn";
    small->Release();
}

TEST_P(Text, OpaqueModeFillsTheCellsInTheBackgroundColor)
{
    HDC dc;
    ASSERT_EQ(DrawSurface->GetDC(&dc), DD_OK);
    HFONT font = CreateFontA(17, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial Cyr");
    SelectObject(dc, font);
    SetBkColor(dc, 0xFFFFFF);
    // Spaces have no strokes, so whatever changes comes from the cell fill alone.
    EXPECT_TRUE(TextOutA(dc, 50, 60, "  ", 2));
    DrawSurface->ReleaseDC(dc);
    DeleteObject(font);
    Box box = Ink(DrawSurface, Background);
    uint32_t white = GetParam() == 8 ? 255 : RgbToPixel(255, 255, 255);
    EXPECT_EQ(box.Left, 50);
    EXPECT_EQ(box.Top, 60);
    EXPECT_EQ(box.Height(), 17);
    EXPECT_GT(box.Width(), 4);
    for (int y = box.Top; y <= box.Bottom; y++)
        for (int x = box.Left; x <= box.Right; x++)
            ASSERT_EQ(PixelAt(DrawSurface, x, y), white) << x << ", " << y;
}

TEST_P(Text, GlyphsTakeTheTextColor)
{
    // The color is a COLORREF, with red in the low byte: 0x28FFFF is red 255, green 255, blue 40,
    // the same color that label is built from.
    DrawText(10, 10, 40, 0x28FFFF, "Fps - 100");
    uint32_t label = GetParam() == 8 ? 0 : RgbToPixel(255, 255, 40);
    int full = 0;
    Box box = Ink(DrawSurface, Background);
    ASSERT_FALSE(box.Empty());
    for (int y = box.Top; y <= box.Bottom; y++)
        for (int x = box.Left; x <= box.Right; x++) {
            uint32_t p = PixelAt(DrawSurface, x, y);
            if (GetParam() == 8) {
                // A palette has no blends: a glyph pixel is the nearest entry, or untouched.
                if (p != Background) {
                    // At 8 bits label starts at 0, meaning not yet known. The first glyph pixel
                    // sets it and the later ones must equal it.
                    label = label ? label : p;
                    ASSERT_EQ(p, label);
                    full++;
                }
            } else if (p == label) {
                full++;
            }
        }
    EXPECT_GT(full, 100);
}

// The generated suffix gives names such as Depth/Text.EmptyTextPaintsNothing/8bit, which can be
// used in a test filter.
INSTANTIATE_TEST_SUITE_P(Depth, Text, ::testing::Values(8, 16, 32),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });
INSTANTIATE_TEST_SUITE_P(Depth, Text32, ::testing::Values(32),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });

TEST(Gdi, StockObjectsAndBadHandlesAreHarmless)
{
    HGDIOBJ brush = GetStockObject(BLACK_BRUSH);
    // Deleting a stock object reports success. With a null device context each call has its own
    // failure value: null, CLR_INVALID, 0 or FALSE.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ(SelectObject(nullptr, brush), nullptr);
    EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(nullptr, OPAQUE), 0);
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "x", 1));
}

}  // namespace
