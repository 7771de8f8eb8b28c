// Screenshots: the file's header and layout at 8, 16 and 32 bits, its colors
// as ImageMagick reads them back, rectangles that leave the surface, a surface
// that cannot be locked, and the bitmap size reader and file helpers.
#include "support.h"

#include "gfx/display.h"
#include "gfx/draw.h"
#include "gfx/files.h"
#include "gfx/screenshot.h"
#include "tests/support/file_size_limit.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

// Header fields start at offsets such as 2 and 10, which are not multiples of four, so the bytes
// are copied instead of read through a pointer. They are taken in the machine's own order, which
// must be little endian.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v;
    memcpy(&v, &b[at], 4);
    return v;
}

uint16_t Le16(const std::vector<uint8_t>& b, size_t at)
{
    uint16_t v;
    memcpy(&v, &b[at], 2);
    return v;
}

struct Block {
    int X, Y, Width, Height;
    int Red, Green, Blue;
};

// Colored blocks over a dark background, one in each corner.
const Block Blocks[] = {
    {0, 0, 100, 50, 255, 0, 0},         {924, 0, 100, 50, 0, 255, 0},      {0, 718, 100, 50, 0, 0, 255},
    {924, 718, 100, 50, 255, 255, 255}, {400, 300, 200, 100, 255, 0, 255}, {600, 500, 64, 64, 200, 120, 40},
};

// Colors go through RgbToPixel, so the same picture can be drawn at all three depths. The display
// must be open first.
void DrawBlocks()
{
    FillRect(0, 0, ScreenWidth, ScreenHeight, RgbToPixel(16, 16, 48));
    for (const Block& b : Blocks)
        FillRect(b.X, b.Y, b.Width, b.Height, RgbToPixel(b.Red, b.Green, b.Blue));
}

class Screenshot : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenDisplay(GetParam()));
        Folder = TempFolder();
        Path = Folder + "/screen.bmp";
    }
    void TearDown() override { CloseDisplay(); }
    std::string Folder, Path;
};

TEST_P(Screenshot, FullScreenFileHasTheStatedLayout)
{
    int bpp = GetParam();
    DrawBlocks();
    ASSERT_TRUE(SaveScreenshot(0, 0, ScreenWidth, ScreenHeight, DrawSurface, Path.c_str()));
    std::vector<uint8_t> file = ReadFileBytes(Path);
    // The headers take 14 + 40 = 54 bytes, and at 8 bits a palette of 256 * 4 = 1024 bytes
    // follows, which makes 1078. Rows of 1024 pixels fill a multiple of four bytes at all three
    // depths, so the image size has no padding in it.
    uint32_t offset = bpp == 8 ? 1078 : 54;
    uint32_t image = 1024u * (uint32_t)(bpp / 8) * 768u;
    ASSERT_EQ(file.size(), offset + image);
    if (bpp == 16) {
        EXPECT_EQ(file.size(), 1572918u);
    }
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Le32(file, 2), file.size());
    EXPECT_EQ(Le32(file, 6), 0u);
    EXPECT_EQ(Le32(file, 10), offset);
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 18), 1024u);
    EXPECT_EQ(Le32(file, 22), 768u);
    EXPECT_EQ(Le16(file, 26), 1u);
    EXPECT_EQ(Le16(file, 28), bpp);
    EXPECT_EQ(Le32(file, 30), 0u);
    EXPECT_EQ(Le32(file, 34), image);
    for (size_t at = 38; at < 54; at += 4)
        EXPECT_EQ(Le32(file, at), 0u) << at;
    if (bpp == 8) {
        // A palette entry is stored as blue, green, red, flags, so the color order is the reverse
        // of red, green, blue.
        for (int i = 0; i < 256; i++) {
            ASSERT_EQ(file[54 + i * 4], PaletteEntries[i].peBlue) << i;
            ASSERT_EQ(file[54 + i * 4 + 1], PaletteEntries[i].peGreen) << i;
            ASSERT_EQ(file[54 + i * 4 + 2], PaletteEntries[i].peRed) << i;
            ASSERT_EQ(file[54 + i * 4 + 3], PaletteEntries[i].peFlags) << i;
        }
    }
    // The first stored row is the bottom row of the screen: the blue block on the left.
    uint32_t first = 0;
    // Fills just the low bpp / 8 bytes, which is why first starts at 0. At 16 bits pure blue is
    // 0x001F both on the screen and in the file, because blue sits in the low 5 bits of both
    // layouts.
    memcpy(&first, &file[offset], bpp / 8);
    uint32_t blue = RgbToPixel(0, 0, 255);
    EXPECT_EQ(first, bpp == 16 ? 0x001Fu : blue);
}

TEST_P(Screenshot, ImageMagickSeesTheColorsThatWereDrawn)
{
    DrawBlocks();
    ASSERT_TRUE(SaveScreenshot(0, 0, ScreenWidth, ScreenHeight, DrawSurface, Path.c_str()));
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadWithImageMagick(Path, 1024, 768, &rgb));
    // Each pixel as the screen shows it; at 16 bits the file's 5-5-5 keeps 5 bits of
    // green, so readers widen it a little differently from the screen's 6 bits.
    int tolerance = GetParam() == 16 ? 8 : 0;
    int wrong = 0;
    for (int y = 0; y < 768; y++)
        for (int x = 0; x < 1024; x++) {
            int r, g, b;
            PixelToRgb(DrawSurface, PixelAt(DrawSurface, x, y), &r, &g, &b);
            const uint8_t* p = &rgb[((size_t)y * 1024 + x) * 3];
            // The tolerance at work: green 120 is 30 of 63 on the screen but 15 of 31 in a 16-bit
            // file, so it reads back as about 121 against 123.
            if (abs(p[0] - r) > tolerance || abs(p[1] - g) > tolerance || abs(p[2] - b) > tolerance) {
                // The counter goes up for all wrong pixels but the first five alone are printed,
                // so a broken picture does not give hundreds of thousands of messages.
                if (wrong++ < 5)
                    ADD_FAILURE() << "(" << x << ", " << y << "): file " << (int)p[0] << "," << (int)p[1] << ","
                                  << (int)p[2] << ", screen " << r << "," << g << "," << b;
            }
        }
    EXPECT_EQ(wrong, 0);
    // Pure colors stay pure: magenta is read as magenta, not as a purple with green in it.
    const uint8_t* magenta = &rgb[((size_t)350 * 1024 + 500) * 3];
    // Pixel (500, 350) lies in the magenta block, which covers columns 400..599 and rows 300..399.
    // At 8 bits the color comes from the palette, so exact values are not asked for there.
    if (GetParam() != 8) {
        EXPECT_EQ(magenta[0], 255);
        EXPECT_EQ(magenta[1], 0);
        EXPECT_EQ(magenta[2], 255);
    }
}

TEST_P(Screenshot, NarrowRowsArePaddedWithZeros)
{
    int bpp = GetParam(), bytes = bpp / 8;
    DrawBlocks();
    ASSERT_TRUE(SaveScreenshot(595, 495, 10, 3, DrawSurface, Path.c_str()));
    std::vector<uint8_t> file = ReadFileBytes(Path);
    size_t offset = bpp == 8 ? 1078 : 54;
    // Rounds a row up to a multiple of four bytes. At 8 bits 10 bytes become 12, with two of
    // padding; at 16 and 32 bits the rows are 20 and 40 bytes already, so the padding loop below
    // has no steps.
    size_t stored = (10 * bytes + 3) / 4 * 4;
    ASSERT_EQ(file.size(), offset + stored * 3);
    EXPECT_EQ(Le32(file, 34), stored * 3);
    for (int row = 0; row < 3; row++) {
        int y = 497 - row;  // bottom row first
        for (int x = 0; x < 10; x++) {
            uint32_t v = 0;
            memcpy(&v, &file[offset + row * stored + x * bytes], bytes);
            // The file stores 5-5-5 at 16 bits. Shifting right by one moves red and green into
            // place, the mask 0x7FE0 drops green's lowest bit, and blue is added unshifted: 0xF81F
            // becomes 0x7C1F.
            uint32_t want = PixelAt(DrawSurface, 595 + x, y);
            if (bpp == 16)
                want = ((want >> 1) & 0x7FE0) | (want & 0x1F);
            ASSERT_EQ(v, want) << x << ", " << y;
        }
        for (size_t b = 10 * bytes; b < stored; b++)
            EXPECT_EQ(file[offset + row * stored + b], 0) << "padding of row " << row;
    }
}

TEST_P(Screenshot, ColumnsStartAtXAndOffSurfacePartsAreZero)
{
    int bytes = GetParam() / 8;
    DrawBlocks();
    // From x = -2: two zero columns, then the surface's columns 0 and 1.
    ASSERT_TRUE(SaveScreenshot(-2, 766, 4, 4, DrawSurface, Path.c_str()));
    std::vector<uint8_t> file = ReadFileBytes(Path);
    size_t offset = GetParam() == 8 ? 1078 : 54, stored = (4 * bytes + 3) / 4 * 4;
    ASSERT_EQ(file.size(), offset + stored * 4);
    // Reads one stored pixel, with rows counted from the start of the image data and so from the
    // bottom of the picture.
    auto at = [&](int row, int col) {
        uint32_t v = 0;
        memcpy(&v, &file[offset + row * stored + col * bytes], bytes);
        return v;
    };
    // The corner pixel belongs to the blue block, which covers rows 718..767, so screen rows 766
    // and 767 share this value.
    uint32_t blue = PixelAt(DrawSurface, 0, 767);
    if (GetParam() == 16)
        blue = ((blue >> 1) & 0x7FE0) | (blue & 0x1F);
    // Stored rows 0 and 1 are screen rows 769 and 768 (below the surface), 2 and 3 are 767 and 766.
    for (int col = 0; col < 4; col++) {
        EXPECT_EQ(at(0, col), 0u);
        EXPECT_EQ(at(1, col), 0u);
        EXPECT_EQ(at(2, col), col < 2 ? 0u : blue) << col;
        EXPECT_EQ(at(3, col), col < 2 ? 0u : blue) << col;
    }
    // A column offset counts pixels: x = 3 starts at the fourth pixel of the row.
    SetPixel(DrawSurface, 3, 100, GetParam() == 8 ? 77 : 0x1234);
    // Saves a picture of one pixel, whose value was set at x = 3 alone. A start counted in bytes
    // would miss it at 16 and 32 bits.
    ASSERT_TRUE(SaveScreenshot(3, 100, 1, 1, DrawSurface, Path.c_str()));
    file = ReadFileBytes(Path);
    uint32_t v = 0;
    memcpy(&v, &file[offset], bytes);
    // At 16 bits 0x1234 is stored as 0x0914: 0x091A masked to 0x0900, plus the blue bits 0x14.
    EXPECT_EQ(v, GetParam() == 8 ? 77u : GetParam() == 16 ? ((0x1234u >> 1) & 0x7FE0) | (0x1234 & 0x1F) : 0x1234u);
}

INSTANTIATE_TEST_SUITE_P(Depth, Screenshot, ::testing::Values(8, 16, 32),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });

// A suite of its own on the same fixture, so that the tests below can be run at 16 bits alone.
class Screenshot16 : public Screenshot { };

TEST_P(Screenshot16, SavingAgainReplacesTheFile)
{
    FillRect(0, 0, ScreenWidth, ScreenHeight, 0xFFFF);
    ASSERT_TRUE(SaveScreenshot(0, 0, ScreenWidth, ScreenHeight, DrawSurface, Path.c_str()));
    FillRect(0, 0, ScreenWidth, ScreenHeight, 0x001F);
    ASSERT_TRUE(SaveScreenshot(0, 0, 16, 16, DrawSurface, Path.c_str()));
    std::vector<uint8_t> file = ReadFileBytes(Path);
    // 16 pixels take 32 bytes a row. The first file was far longer, so any tail left over from it
    // would show in the size.
    ASSERT_EQ(file.size(), 54u + 32 * 16);
    EXPECT_EQ(Le16(file, 54), 0x001F);
    EXPECT_EQ(Le16(file, file.size() - 2), 0x001F);
}

TEST_P(Screenshot16, AnUnlockableSurfaceGivesZeroRows)
{
    FillRect(0, 0, ScreenWidth, ScreenHeight, 0xFFFF);
    DDSURFACEDESC2 desc = {};
    desc.dwSize = DDSURFACEDESC2_SIZE;
    // While the test holds this lock, SaveScreenshot cannot get its own. It still reports success
    // and writes a file of full size with zero pixels. The screen is white, so the zeros cannot
    // have come from it.
    ASSERT_EQ(DrawSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_TRUE(SaveScreenshot(0, 0, 8, 8, DrawSurface, Path.c_str()));
    DrawSurface->Unlock(nullptr);
    std::vector<uint8_t> file = ReadFileBytes(Path);
    ASSERT_EQ(file.size(), 54u + 16 * 8);
    for (size_t i = 54; i < file.size(); i++)
        ASSERT_EQ(file[i], 0) << i;
    EXPECT_TRUE(SaveScreenshot(0, 0, 8, 8, nullptr, Path.c_str()));
    EXPECT_EQ(ReadFileBytes(Path).size(), 54u + 16 * 8);
}

TEST_P(Screenshot16, AFileThatCannotBeMadeGivesFalse)
{
    EXPECT_FALSE(SaveScreenshot(0, 0, 8, 8, DrawSurface, (Folder + "/no/such/folder/screen.bmp").c_str()));
    // A negative width is refused before a file is made at Path, which the check below confirms.
    EXPECT_FALSE(SaveScreenshot(0, 0, -8, 8, DrawSurface, Path.c_str()));
    EXPECT_NE(access(Path.c_str(), F_OK), 0) << "nothing written";
}

// A write that fails part way (here the file size limit, as a full disk would) is
// reported, and the picture saved before stays whole: nothing is left half written.
TEST_P(Screenshot16, AFailedWriteGivesFalseAndKeepsTheLastPicture)
{
    FillRect(0, 0, ScreenWidth, ScreenHeight, 0xFFFF);
    ASSERT_TRUE(SaveScreenshot(0, 0, ScreenWidth, ScreenHeight, DrawSurface, Path.c_str()));
    std::vector<uint8_t> before = ReadFileBytes(Path);
    ASSERT_EQ(before.size(), 1572918u);
    FillRect(0, 0, ScreenWidth, ScreenHeight, 0x001F);
    // The limits stop the write at different stages: at once, inside the 54 bytes of headers,
    // among the pixel rows, and one byte short of the full 1572918.
    for (rlim_t limit : {rlim_t(0), rlim_t(40), rlim_t(100000), rlim_t(1572917)}) {
        bool saved;
        {
            // The cap is confined to this block, so the checks and the final save run without it.
            FileSizeLimit cap(limit);
            saved = SaveScreenshot(0, 0, ScreenWidth, ScreenHeight, DrawSurface, Path.c_str());
        }
        EXPECT_FALSE(saved) << "limit " << limit;
        EXPECT_TRUE(ReadFileBytes(Path) == before) << "limit " << limit;
        // A half-written picture must not remain under the .tmp name either.
        EXPECT_NE(access((Path + ".tmp").c_str(), F_OK), 0) << "limit " << limit;
    }
    ASSERT_TRUE(SaveScreenshot(0, 0, ScreenWidth, ScreenHeight, DrawSurface, Path.c_str()));
    EXPECT_EQ(Le16(ReadFileBytes(Path), 54), 0x001F);
}

INSTANTIATE_TEST_SUITE_P(Depth, Screenshot16, ::testing::Values(16),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });

TEST(BitmapSize, ReadsTheInfoHeadersWidthAndHeight)
{
    std::string folder = TempFolder();
    ASSERT_TRUE(Shell("convert -size 1024x768 xc:navy BMP3:'" + folder + "/big.bmp'"));
    int32_t width = 1, height = 2;
    EXPECT_TRUE(ReadBitmapSize(&width, &height, (folder + "/big.bmp").c_str()));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    // Marker values: a failed read must leave both as they are.
    width = 1;
    height = 2;
    EXPECT_FALSE(ReadBitmapSize(&width, &height, (folder + "/missing.bmp").c_str()));
    // The height occupies bytes 22 to 25, so a file of 25 bytes ends one byte too early although
    // its width is complete. Width staying 1 shows that neither value is handed out unless both
    // were read.
    WriteFileBytes(folder + "/short.bmp", std::vector<uint8_t>(25, 7));
    EXPECT_FALSE(ReadBitmapSize(&width, &height, (folder + "/short.bmp").c_str()));
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 2);
}

TEST(FileHelpers, WriteSeekReadAndErrors)
{
    std::string path = TempFolder() + "/data.bin";
    HANDLE out = FileCreateWrite(path.c_str());
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    EXPECT_EQ(FileWrite(out, "0123456789", 10), 10u);
    EXPECT_TRUE(FileClose(out));
    HANDLE in = FileOpenRead(path.c_str());
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    EXPECT_EQ(FileGetLastError(), 0u);
    EXPECT_EQ(FileGetSize(in), 10u);
    EXPECT_EQ(FileSeek(in, 6), 6u);
    char buffer[8] = {};
    // From position 6 four of the ten bytes are left, so a request for 8 gives 4 and no error. The
    // zeroed buffer ends the string.
    EXPECT_EQ(FileRead(in, buffer, 8), 4u);
    EXPECT_STREQ(buffer, "6789");
    EXPECT_TRUE(FileClose(in));
    // Creating again empties the file.
    out = FileCreateWrite(path.c_str());
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    FileClose(out);
    EXPECT_EQ(ReadFileBytes(path).size(), 0u);
    EXPECT_EQ(FileOpenRead((path + ".missing").c_str()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FileGetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
