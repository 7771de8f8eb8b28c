// Every sheet as the game uses it: loaded by LoadBitmapSurface at each display
// depth, its magenta turned into the color key, and drawn by DrawSprite with
// the background around the shape left as it was.
#include "art_sheets.h"

#include "app/shell.h"
#include "gfx/bitmap.h"
#include "gfx/display.h"
#include "gfx/draw.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Runs each test at 8, 16 and 32 bits with a real window and display behind it. The sheet files,
// read separately by LoadBmp, say what the surfaces should hold; Expected and Read bring the two
// to the same form so they can be compared as numbers.
class SheetLoad : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // The game reads "data\..." from its working directory, the palette too.
        ASSERT_EQ(0, chdir(KELMAR_SOURCE_DIR));
        window = CreateTestWindow(DefWindowProcA, "art-test");
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(InitDirectDraw(window, GetParam()));
        // Expected and Dump choose their pixel format from the test parameter, so the display must
        // really have come up at that depth for the comparisons to mean anything.
        ASSERT_EQ(GetParam(), ScreenBpp);
        Active = 1;
        palette = LoadBmp("palette.bmp");
        ASSERT_EQ(8, palette.Bpp);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp stopped at a failed assertion, so this can run
        // with no window or without a completed InitDirectDraw. The display is released before the
        // window it was set up on.
        Active = 0;
        ReleaseDirectDraw();
        if (window)
            DestroyWindow(window);
    }

    // The pixel value the display's format gives a file color.
    uint32_t Expected(const uint8_t rgb[3]) const
    {
        // The color 255, 128, 0 becomes 0xFC00 at 16 bits and 0xFF8000 at 32; at 8 bits the value
        // is the index of the nearest palette entry.
        switch (GetParam()) {
        case 16: return (uint32_t)((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | (rgb[2] >> 3));
        case 32: return (uint32_t)(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
        default: return (uint32_t)NearestPaletteEntry(palette, rgb);
        }
    }

    // Steps from row to row by the pitch, a byte count that may be larger than the visible width.
    // Values are put together low byte first; at 32 bits the unused top byte is left out, so
    // whatever it holds cannot cause a mismatch.
    static uint32_t Read(const uint8_t* pixels, int32_t pitch, int bytes, int x, int y)
    {
        const uint8_t* p = pixels + (size_t)y * pitch + (size_t)x * bytes;
        if (bytes == 1)
            return p[0];
        if (bytes == 2)
            return (uint32_t)(p[0] | p[1] << 8);
        return (uint32_t)(p[0] | p[1] << 8 | p[2] << 16) & 0xFFFFFF;
    }

    // Writes pixel values as a 24-bit BMP for a person to look at.
    std::string Dump(const std::vector<uint32_t>& values, int w, int h, const std::string& name) const
    {
        // The process id keeps test processes that run at the same time from overwriting each
        // other's pictures. The result goes straight into a failure message, so an error comes
        // back as text in place of the path.
        std::string path = std::string("/tmp/art-") + std::to_string(getpid()) + "-" + name + ".bmp";
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return "(cannot write " + path + ")";
        // The same four-byte row padding as in the sheets: a width of 206 takes 618 bytes and is
        // stored in 620.
        uint32_t row = ((uint32_t)w * 3 + 3) & ~3u, size = 54 + row * h;
        uint8_t header[54] = {'B', 'M'};
        auto put = [&](int at, uint32_t v) {
            for (int k = 0; k < 4; k++)
                header[at + k] = (uint8_t)(v >> (8 * k));
        };
        put(2, size);
        put(10, 54);
        put(14, 40);
        put(18, (uint32_t)w);
        put(22, (uint32_t)h);
        // This field and the next are two bytes wide, but their values fit in one; the high bytes
        // are already zero from the initializer.
        header[26] = 1;
        header[28] = 24;
        std::fwrite(header, 1, 54, f);
        std::vector<uint8_t> line(row, 0);
        // A positive height means that the bottom row comes first in the file, so the rows are
        // written in reverse.
        for (int y = h - 1; y >= 0; y--) {
            for (int x = 0; x < w; x++) {
                uint32_t v = values[(size_t)y * w + x];
                uint8_t r, g, b;
                if (GetParam() == 16) {
                    // The bits lost at this depth stay zero, so white comes out as 248, 252, 248
                    // and the picture looks slightly darker than the sheet.
                    r = (uint8_t)((v >> 11) << 3);
                    g = (uint8_t)(((v >> 5) & 63) << 2);
                    b = (uint8_t)((v & 31) << 3);
                } else if (GetParam() == 32) {
                    r = (uint8_t)(v >> 16);
                    g = (uint8_t)(v >> 8);
                    b = (uint8_t)v;
                } else {
                    // Looks the index up in the palette file's color table, 4 bytes per entry from
                    // offset 54; the mask keeps the index inside its 256 entries.
                    const uint8_t* e = &palette.Bytes[54 + (v & 255) * 4];
                    r = e[2];
                    g = e[1];
                    b = e[0];
                }
                line[x * 3] = b;
                line[x * 3 + 1] = g;
                line[x * 3 + 2] = r;
            }
            std::fwrite(line.data(), 1, row, f);
        }
        std::fclose(f);
        return path;
    }

    HWND window = nullptr;
    BmpFile palette;
};

TEST_P(SheetLoad, MagentaBecomesTheColorKey)
{
    for (int i = 0; i < SheetCount; i++) {
        const SheetSpec& s = Sheets[i];
        SCOPED_TRACE(s.Name);
        BmpFile bmp = LoadBmp(s.Name);
        IDirectDrawSurface7* surface = LoadBitmapSurface((std::string("data\\") + s.Name).c_str());
        ASSERT_NE(nullptr, surface);
        EXPECT_EQ(bmp.Width, surface->Width);
        EXPECT_EQ(bmp.Height, surface->Height);
        uint8_t* pixels = nullptr;
        int32_t pitch = 0;
        ASSERT_TRUE(LockSurface(surface, &pixels, &pitch));
        int wrong = 0;
        for (int y = 0; y < bmp.Height; y++)
            for (int x = 0; x < bmp.Width; x++) {
                uint8_t rgb[3];
                BmpPixel(bmp, x, y, rgb);
                uint32_t v = Read(pixels, pitch, surface->BytesPerPixel, x, y);
                bool key = BmpIsKey(bmp, x, y);
                // Key pixels must hold exactly ColorKey, while the others must hold their own
                // color in the display's format.
                uint32_t want = key ? ColorKey : Expected(rgb);
                if (v != want && wrong++ < 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ") is " << v << ", expected " << want
                                  << (key ? " (the key)" : "");
                // Catches what the check above lets through: an opaque color whose correct value
                // at this depth equals ColorKey would match, yet be drawn as a hole.
                if (!key && v == ColorKey && wrong++ < 5)
                    ADD_FAILURE() << "opaque (" << x << ", " << y << ") became the key";
            }
        UnlockSurface(surface);
        EXPECT_EQ(0, wrong);
        surface->Release();
    }
}

TEST_P(SheetLoad, DrawSpriteLeavesTheBackgroundAroundTheShape)
{
    // The compared area reaches 3 pixels beyond the frame on all sides, so drawing outside the
    // frame is noticed too. The position leaves room for that margin to the left and above.
    const int atX = 300, atY = 200, margin = 3;
    uint32_t background = RgbToPixel(15, 15, 15);
    for (int i = 0; i < SheetCount; i++) {
        const SheetSpec& s = Sheets[i];
        BmpFile bmp = LoadBmp(s.Name);
        IDirectDrawSurface7* sheet = LoadBitmapSurface((std::string("data\\") + s.Name).c_str());
        ASSERT_NE(nullptr, sheet) << s.Name;
        uint8_t* sp = nullptr;
        int32_t spitch = 0;
        ASSERT_TRUE(LockSurface(sheet, &sp, &spitch));
        // A copy of what the surface really holds, so the sheet can be unlocked before DrawSprite
        // uses it. Comparing with these values tests the drawing alone; the color conversion is
        // covered by the test above.
        std::vector<uint32_t> sheetPixels((size_t)bmp.Width * bmp.Height);
        for (int y = 0; y < bmp.Height; y++)
            for (int x = 0; x < bmp.Width; x++)
                sheetPixels[(size_t)y * bmp.Width + x] = Read(sp, spitch, sheet->BytesPerPixel, x, y);
        UnlockSurface(sheet);

        for (int f = 0; f < s.Frames; f++) {
            SCOPED_TRACE(std::string(s.Name) + " frame " + std::to_string(f));
            // Wipes the previous frame; its leftover pixels would otherwise be counted as wrong.
            FillRect(0, 0, ScreenWidth, ScreenHeight, background);
            DrawSprite(atX, atY, f * s.FrameWidth, 0, s.FrameWidth, s.FrameHeight, sheet);
            uint8_t* dp = nullptr;
            int32_t dpitch = 0;
            ASSERT_TRUE(LockSurface(DrawSurface, &dp, &dpitch));
            int w = s.FrameWidth + 2 * margin, h = s.FrameHeight + 2 * margin;
            std::vector<uint32_t> want((size_t)w * h), got((size_t)w * h);
            int wrong = 0, drawn = 0;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    // Turns a position in the compared area into one in the frame: x = 0 gives -3,
                    // in the margin, and x = 3 gives the frame's first column.
                    int fx = x - margin, fy = y - margin;
                    uint32_t expect = background;
                    // The range test must come before the key test: fx equal to FrameWidth would
                    // look at the next frame in the sheet, where the margin should show
                    // background.
                    if (fx >= 0 && fy >= 0 && fx < s.FrameWidth && fy < s.FrameHeight
                        && !BmpIsKey(bmp, f * s.FrameWidth + fx, fy)) {
                        expect = sheetPixels[(size_t)fy * bmp.Width + f * s.FrameWidth + fx];
                        drawn++;
                    }
                    uint32_t v = Read(dp, dpitch, DrawSurface->BytesPerPixel, atX - margin + x, atY - margin + y);
                    want[(size_t)y * w + x] = expect;
                    got[(size_t)y * w + x] = v;
                    // Mismatches are only counted while the surface is locked; the report and the
                    // picture files follow after it is unlocked.
                    wrong += v != expect;
                }
            UnlockSurface(DrawSurface);
            // Without this a frame with no opaque pixels would pass, since it matches the plain
            // background.
            EXPECT_GT(drawn, 0);
            if (wrong) {
                // Gives names such as explo-01-0-bpp16, so the pictures of different sheets,
                // frames and depths stay apart.
                std::string name = std::string(s.Name).substr(0, std::string(s.Name).find('.')) + "-"
                    + std::to_string(f) + "-bpp" + std::to_string(GetParam());
                ADD_FAILURE() << wrong << " pixels differ; expected " << Dump(want, w, h, name + "-expected")
                              << ", drawn " << Dump(got, w, h, name + "-drawn");
            }
        }
        sheet->Release();
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, SheetLoad, ::testing::Values(8, 16, 32),
                         [](const ::testing::TestParamInfo<int>& info) { return "Bpp" + std::to_string(info.param); });

}  // namespace
