// Loading BMP files into color-keyed surfaces: files written by ImageMagick at
// 8, 24 and 32 bits (and a 1-bit one), compared with ImageMagick's own reading
// of them, and a table of damaged files that must neither crash nor read past
// the file's bytes (the suite runs under AddressSanitizer).
#include "support.h"

#include "gfx/bitmap.h"
#include "gfx/display.h"
#include "gfx/draw.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The color of each pixel in the file's picture: 8-bit red, green, blue.
struct Reference {
    int Width = 0, Height = 0;
    // Holds three bytes a pixel, row by row from the top, so pixel i starts at i * 3; Expected
    // reads it by that rule.
    std::vector<uint8_t> Rgb;
};

// Paths of the four BMP files and ImageMagick's reading of three of them. Bmp1 has no reference
// picture because its test expects a surface full of zeros.
struct Fixtures {
    std::string Folder;
    std::string Bmp24, Bmp32, Bmp8, Bmp1;
    Reference Picture24, Picture32, Picture8;
};

// Raw 8-bit RGB for ImageMagick: a magenta background with a block of 255 distinct colors,
// so that an 8-bit file of it has a color table of exactly 256 entries.
std::vector<uint8_t> SourcePicture(int width, int height)
{
    std::vector<uint8_t> rgb((size_t)width * height * 3);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint8_t* p = &rgb[((size_t)y * width + x) * 3];
            // Numbers the block's cells row by row: (8, 4) is 0 and (39, 11) is 31 + 7 * 32 = 255.
            // The block has 32 * 8 = 256 cells, and the i < 255 test leaves the last one magenta,
            // so 255 colors plus the background make 256.
            int i = (x - 8) + (y - 4) * 32;
            if (x >= 8 && x < 40 && y >= 4 && y < 12 && i < 255) {
                p[0] = (uint8_t)(i * 37 % 251);
                p[1] = (uint8_t)(i * 11 % 256);
                // Blue alone differs for each i, which keeps the 255 colors distinct whatever red
                // and green do. None of them is magenta: blue is 255 only at i = 0, where red is
                // 0.
                p[2] = (uint8_t)(255 - i);
            } else {
                p[0] = 255;
                p[1] = 0;
                p[2] = 255;
            }
        }
    return rgb;
}

// Runs ImageMagick on the first call and returns the same object afterwards, so the tests at the
// three depths share one set of files. The object is kept until the process ends; callers must
// copy a file's bytes before damaging them.
const Fixtures& Files()
{
    static Fixtures* files = nullptr;
    if (files)
        return *files;
    files = new Fixtures;
    Fixtures& f = *files;
    f.Folder = TempFolder();
    WriteFileBytes(f.Folder + "/source.rgb", SourcePicture(96, 64));
    // Raw RGB has no header, so the size and depth have to come before the input name.
    std::string in = "convert -size 96x64 -depth 8 rgb:'" + f.Folder + "/source.rgb' ";
    f.Bmp24 = f.Folder + "/sheet24.bmp";
    f.Bmp32 = f.Folder + "/sheet32.bmp";
    f.Bmp8 = f.Folder + "/sheet8.bmp";
    f.Bmp1 = f.Folder + "/mono.bmp";
    // With just 256 colors the picture could also be stored through a color table; the type forces
    // three bytes a pixel.
    Shell(in + "-type TrueColor BMP3:'" + f.Bmp24 + "'");
    // The alpha channel is what makes this file 32 bits a pixel.
    Shell(in + "-alpha on -define bmp3:alpha=true BMP3:'" + f.Bmp32 + "'");
    // Without compression the 8-bit rows are stored as plain indexes, not run-length codes.
    Shell(in + "-type Palette -compress none BMP3:'" + f.Bmp8 + "'");
    Shell("convert -size 16x16 pattern:checkerboard -monochrome BMP3:'" + f.Bmp1 + "'");
    // Each pair carries a pointer to the picture, so the loop fills the fields of f and not copies
    // of them.
    for (auto [path, picture] : {std::pair{f.Bmp24, &f.Picture24}, {f.Bmp32, &f.Picture32}, {f.Bmp8, &f.Picture8}}) {
        picture->Width = 96;
        picture->Height = 64;
        ReadWithImageMagick(path, 96, 64, &picture->Rgb);
    }
    return f;
}

// Copies the bytes because BMP fields such as the one at offset 10 are not aligned to four. The
// result is in the machine's byte order, which matches the file's on a little-endian host. The
// caller makes sure that at + 4 lies within the vector.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t v;
    memcpy(&v, &bytes[at], 4);
    return v;
}

// Overwrites four bytes in place and never grows the vector, so it has to reach at + 4 already. A
// damage that both patches and shortens a file therefore patches first.
void Put32(std::vector<uint8_t>* bytes, size_t at, uint32_t value)
{
    memcpy(&(*bytes)[at], &value, 4);
}

void Put16(std::vector<uint8_t>* bytes, size_t at, uint16_t value)
{
    memcpy(&(*bytes)[at], &value, 2);
}

// The pixel value the display gives a color: 5-6-5 by truncation, 0x00RRGGBB,
// or at 8 bits the nearest entry of the palette.
uint32_t DisplayValue(int r, int g, int b)
{
    // Magenta (255, 0, 255) becomes 31 << 11 | 0 << 5 | 31 = 0xF81F.
    if (ScreenBpp == 16)
        return (uint32_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    if (ScreenBpp == 32)
        return (uint32_t)((r << 16) | (g << 8) | b);
    // The distance is the sum of the squared differences, at most 3 * 255 * 255 = 195075, so it
    // fits an int. The strict comparison keeps the lowest index when two entries are equally near.
    int best = 0, bestDistance = INT_MAX;
    for (int i = 0; i < 256; i++) {
        int dr = PaletteEntries[i].peRed - r, dg = PaletteEntries[i].peGreen - g, db = PaletteEntries[i].peBlue - b;
        if (dr * dr + dg * dg + db * db < bestDistance) {
            bestDistance = dr * dr + dg * dg + db * db;
            best = i;
        }
    }
    return (uint32_t)best;
}

// Converts the reference for the display that is open now: the result depends on ScreenBpp and, at
// 8 bits, on PaletteEntries. Call it after OpenDisplay and don't keep the result for another
// depth.
Picture Expected(const Reference& reference)
{
    Picture picture((size_t)reference.Width * reference.Height);
    for (size_t i = 0; i < picture.size(); i++)
        picture[i] = DisplayValue(reference.Rgb[i * 3], reference.Rgb[i * 3 + 1], reference.Rgb[i * 3 + 2]);
    return picture;
}

class Bitmap : public ::testing::TestWithParam<int> {
protected:
    // The parameter is the depth in bits. If the display does not open, the fatal failure keeps
    // the test body from running.
    void SetUp() override { ASSERT_TRUE(OpenDisplay(GetParam())); }
    void TearDown() override { CloseDisplay(); }
    // Loads the file and compares the surface with the picture ImageMagick reads from it.
    void ExpectLoads(const std::string& path, const Reference& reference, const char* what)
    {
        IDirectDrawSurface7* s = LoadBitmapSurface(path.c_str());
        // A fatal failure leaves just this function; the calling test goes on with its next file.
        ASSERT_NE(s, nullptr) << what << " " << path << " " << GetLastError();
        EXPECT_EQ(s->Width, reference.Width);
        EXPECT_EQ(s->Height, reference.Height);
        EXPECT_TRUE(s->HasColorKey);
        EXPECT_EQ(s->ColorKeyValue, ColorKey);
        SamePicture(s, Expected(reference), what);
        // Magenta is exactly the key: a sprite of the sheet leaves it out.
        EXPECT_EQ(PixelAt(s, 0, 0), ColorKey) << what;
        // Zeroes the screen first, so a pixel that DrawSprite leaves out reads as 0, which is what
        // the loop expects wherever the surface holds the key.
        FillRect(0, 0, ScreenWidth, ScreenHeight, 0);
        DrawSprite(100, 200, 0, 0, reference.Width, reference.Height, s);
        for (int y = 0; y < reference.Height; y++)
            for (int x = 0; x < reference.Width; x++) {
                // Compares surface values and not file colors, so any color that turns into the
                // key at this depth is expected to be left out too.
                uint32_t v = PixelAt(s, x, y);
                ASSERT_EQ(PixelAt(DrawSurface, 100 + x, 200 + y), v == ColorKey ? 0 : v)
                    << what << " " << x << ", " << y;
            }
        s->Release();
    }
};

TEST_P(Bitmap, FilesFromImageMagickLoadInTheirColors)
{
    const Fixtures& f = Files();
    std::vector<uint8_t> bytes8 = ReadFileBytes(f.Bmp8);
    // 1078 is 14 bytes of file header, 40 of info header and 256 * 4 of color table. The size is
    // asserted first because Le32 does not check its range.
    ASSERT_GE(bytes8.size(), 1078u);
    ASSERT_EQ(Le32(bytes8, 10), 1078u) << "the 8-bit fixture should have a full color table";
    // Offset 46 is the info header's count of colors used.
    ASSERT_EQ(Le32(bytes8, 46), 256u);
    ExpectLoads(f.Bmp24, f.Picture24, "24-bit");
    ExpectLoads(f.Bmp32, f.Picture32, "32-bit");
    ExpectLoads(f.Bmp8, f.Picture8, "8-bit");
}

TEST_P(Bitmap, NeitherTheSignatureNorThePixelOffsetIsLookedAt)
{
    const Fixtures& f = Files();
    std::string folder = TempFolder();
    std::vector<uint8_t> bytes = ReadFileBytes(f.Bmp24);
    bytes[0] = 'X';
    bytes[1] = 'Y';
    WriteFileBytes(folder + "/signature.bmp", bytes);
    ExpectLoads(folder + "/signature.bmp", f.Picture24, "bad signature");
    bytes = ReadFileBytes(f.Bmp8);
    // Offset 7 lies inside the file header, so a loader that followed it would take header bytes
    // for pixels and the picture would differ.
    Put32(&bytes, 10, 7);
    WriteFileBytes(folder + "/offset.bmp", bytes);
    ExpectLoads(folder + "/offset.bmp", f.Picture8, "wrong pixel offset");
}

TEST_P(Bitmap, OneBitFilesAreMadeButNotPainted)
{
    IDirectDrawSurface7* s = LoadBitmapSurface(Files().Bmp1.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Width, 16);
    EXPECT_EQ(s->Height, 16);
    // The surface gets its size and color key just as the other depths do; only the painting is
    // left out, and all its pixels stay 0.
    EXPECT_TRUE(s->HasColorKey);
    SamePicture(s, Picture(16 * 16, 0), "1-bit");
    s->Release();
}

TEST_P(Bitmap, MissingFileGivesNull)
{
    EXPECT_EQ(LoadBitmapSurface("data\\no-such-file.bmp"), nullptr);
    EXPECT_EQ(LoadBitmapSurface(TempFolder().c_str()), nullptr);  // a folder
    // A FIFO nobody writes to, or a device, in a sheet's place: null at once, no wait
    // (the alarm ends the test if the load waits).
    std::string fifo = TempFolder() + "/ship.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    // An alarm that goes off kills the process, so a load that blocks on the FIFO ends as a
    // failure instead of hanging the suite.
    alarm(20);
    EXPECT_EQ(LoadBitmapSurface(fifo.c_str()), nullptr);
    EXPECT_EQ(LoadBitmapSurface("/dev/zero"), nullptr);
    // Cancels the alarm; left pending, it would kill a later test.
    alarm(0);
}

INSTANTIATE_TEST_SUITE_P(Depth, Bitmap, ::testing::Values(8, 16, 32),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });

// What a damaged file may lead to: no surface, a surface of zeros only, a surface with at least
// one nonzero pixel, or any of these. Either leaves the result open and only requires that the
// load gets through without a crash or a bad read.
enum Outcome { Null, Unpainted, Painted, Either };

struct Damage {
    const char* Name;
    // Edits a copy of the intact file in place, and may shorten it.
    std::function<void(std::vector<uint8_t>*)> Apply;
    Outcome Expect;
};

// A 95 x 10 24-bit file (rows of 285 bytes, padded to 288), written here so each damage is exact.
std::vector<uint8_t> Small24()
{
    const int width = 95, height = 10, stride = 288;
    // The headers take 54 bytes and the rows 2880, 2934 in all. Fields not set below stay 0, which
    // means no compression and a full color table when a damage turns the file into an 8-bit one.
    std::vector<uint8_t> bytes(54 + stride * height, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(&bytes, 2, (uint32_t)bytes.size());
    Put32(&bytes, 10, 54);
    Put32(&bytes, 14, 40);
    Put32(&bytes, 18, width);
    Put32(&bytes, 22, height);
    Put16(&bytes, 26, 1);
    Put16(&bytes, 28, 24);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // Here y counts the file's rows, which run from the bottom of the picture up. Red is
            // 200 everywhere, so no pixel of the intact file is 0 and a painted surface can't be
            // taken for a blank one.
            uint8_t* p = &bytes[54 + y * stride + x * 3];
            p[0] = (uint8_t)(x * 2);
            p[1] = (uint8_t)(y * 20);
            p[2] = 200;
        }
    return bytes;
}

TEST(BitmapDamage, DamagedFilesNeverReadPastTheirBytes)
{
    ASSERT_TRUE(OpenDisplay(16));
    // The minimum keeps a cut from growing the file. The inner lambda holds n by value because it
    // is called long after the outer one has returned.
    auto truncate = [](size_t n) { return [n](std::vector<uint8_t>* b) { b->resize(std::min(n, b->size())); }; };
    auto set32 = [](size_t at, uint32_t v) { return [at, v](std::vector<uint8_t>* b) { Put32(b, at, v); }; };
    auto set16 = [](size_t at, uint16_t v) { return [at, v](std::vector<uint8_t>* b) { Put16(b, at, v); }; };
    // Of the last row's 288 bytes, 285 are pixels and 3 are padding. Cutting 3 bytes therefore
    // still leaves a full picture, while cutting 4 takes a byte of the last pixel.
    const size_t whole = 54 + 288 * 10;
    const Damage damages[] = {
        {"intact", [](std::vector<uint8_t>*) {}, Painted},  // the others start from its bytes
        {"empty", truncate(0), Null},
        {"13 bytes", truncate(13), Null},
        {"file header only", truncate(14), Null},
        {"half an info header", truncate(34), Null},
        {"headers only", truncate(54), Null},
        {"one row short", truncate(whole - 288), Null},
        {"last row's padding missing", truncate(whole - 3), Painted},
        {"last row's pixels short", truncate(whole - 4), Null},
        {"width 0", set32(18, 0), Null},
        {"width -1", set32(18, 0xFFFFFFFF), Null},
        {"width 16385", set32(18, 16385), Null},
        {"width 2^31-1", set32(18, 0x7FFFFFFF), Null},
        {"height 0", set32(22, 0), Null},
        {"top-down height -10", set32(22, (uint32_t)-10), Null},
        {"height -2^31", set32(22, 0x80000000), Null},
        {"height 16385", set32(22, 16385), Null},
        {"16384 x 16384 in a small file",
         [](std::vector<uint8_t>* b) {
             // At 24 bits this size needs 49152 * 16384 = 805306368 bytes of rows, and the file
             // has 2880.
             Put32(b, 18, 16384);
             Put32(b, 22, 16384);
         },
         Null},
        {"wider than its rows", set32(18, 97), Null},
        {"taller than its rows", set32(22, 11), Null},
        {"1 bit, 16384 x 16384",
         [](std::vector<uint8_t>* b) {
             // One-bit rows would be 2048 bytes each, about 33 million in all. Such files are not
             // painted, yet the size has to be checked before a surface is made.
             Put16(b, 28, 1);
             Put32(b, 18, 16384);
             Put32(b, 22, 16384);
         },
         Null},
        {"1 bit per pixel", set16(28, 1), Unpainted},
        {"4 bits per pixel", set16(28, 4), Unpainted},
        {"0 bits per pixel", set16(28, 0), Null},
        {"2 bits per pixel", set16(28, 2), Null},
        {"0 bits, 16384 x 16384 in 54 bytes",
         [](std::vector<uint8_t>* b) {
             // At 0 bits a row takes 0 bytes, so a check of the file's size alone would pass even
             // with no pixels. The depth itself must be refused.
             Put16(b, 28, 0);
             Put32(b, 18, 16384);
             Put32(b, 22, 16384);
             b->resize(54);
         },
         Null},
        {"64 bits per pixel", set16(28, 64), Null},
        {"8 bits without a color table",
         [](std::vector<uint8_t>* b) {
             Put16(b, 28, 8);
             // A full table needs 1024 bytes after the headers, and only 500 are left.
             b->resize(54 + 500);
         },
         Null},
        {"8 bits, color table past the end",
         [](std::vector<uint8_t>* b) {
             Put16(b, 28, 8);
             // The color table follows the info header, so it would start at 14 + 0xFFFFFF00. In
             // 32-bit arithmetic its end, 1024 bytes on, wraps round to 782, which looks as if it
             // were inside the file.
             Put32(b, 14, 0xFFFFFF00);
         },
         Null},
        {"8 bits, 2^32-1 colors used",
         [](std::vector<uint8_t>* b) {
             Put16(b, 28, 8);
             // At four bytes an entry, this count wraps in 32 bits to 0xFFFFFFFC.
             Put32(b, 46, 0xFFFFFFFF);
         },
         Either},
        {"8 bits, 3 colors used",
         [](std::vector<uint8_t>* b) {
             Put16(b, 28, 8);
             // The pixel bytes hold values such as 200, far beyond a table of three entries.
             Put32(b, 46, 3);
         },
         Either},
        {"header size 0", set32(14, 0), Unpainted},
        {"header size 2^32-1", set32(14, 0xFFFFFFFF), Either},
        {"run-length compressed", set32(30, 1), Unpainted},
        {"bit fields, 16 bits",
         [](std::vector<uint8_t>* b) {
             // Compression 3 means that color masks follow the header. Here the first pixels stand
             // in that place, so the masks are arbitrary.
             Put32(b, 30, 3);
             Put16(b, 28, 16);
         },
         Either},
        {"bit fields, 32 bits, no room for masks",
         [](std::vector<uint8_t>* b) {
             Put32(b, 30, 3);
             Put16(b, 28, 32);
             Put32(b, 18, 1);
             Put32(b, 22, 1);
             // Leaves 4 bytes after the headers: enough for the single pixel, but not for the
             // three masks of 12 bytes.
             b->resize(58);
         },
         Null},
        {"bit fields, masks not one run of bits",
         [](std::vector<uint8_t>* b) {
             Put32(b, 30, 3);
             Put16(b, 28, 32);
             // At 32 bits a width of 95 would need 3800 bytes; 20 needs 800, which fits after the
             // masks, so the masks are the only odd thing here.
             Put32(b, 18, 20);
             Put32(b, 54, 0xF0F0F0F0);
             Put32(b, 58, 0x0F0F0F0F);
             Put32(b, 62, 0xFFFFFFFF);
         },
         Painted},
        {"planes 0", set16(26, 0), Unpainted},
    };
    std::string folder = TempFolder();
    std::vector<uint8_t> intact = Small24();
    for (const Damage& d : damages) {
        // Each damage starts from a fresh copy, so they don't add up.
        std::vector<uint8_t> bytes = intact;
        d.Apply(&bytes);
        std::string path = folder + "/damaged.bmp";
        WriteFileBytes(path, bytes);
        IDirectDrawSurface7* s = LoadBitmapSurface(path.c_str());
        if (d.Expect == Null) {
            EXPECT_EQ(s, nullptr) << d.Name;
        } else if (d.Expect != Either) {
            ASSERT_NE(s, nullptr) << d.Name;
            bool blank = true;
            for (int y = 0; y < s->Height; y++)
                for (int x = 0; x < s->Width; x++)
                    blank = blank && PixelAt(s, x, y) == 0;
            EXPECT_EQ(blank, d.Expect == Unpainted) << d.Name;
            // Exact colors are checked for the undamaged file only; for the other painted files
            // one nonzero pixel is enough.
            if (d.Expect == Painted && bytes == intact) {
                // Bottom-up: the file's first row is the picture's bottom row.
                EXPECT_EQ(PixelAt(s, 4, 9), DisplayValue(200, 0, 8)) << d.Name;
                EXPECT_EQ(PixelAt(s, 94, 0), DisplayValue(200, 180, 188)) << d.Name;
            }
        }
        // Covers Either, where both results are allowed, and a surface that came where null was
        // expected.
        if (s)
            s->Release();
    }
    CloseDisplay();
}

TEST(BitmapDamage, SixteenBitFilesAreFiveFiveFive)
{
    // ImageMagick writes 16-bit BMPs only with bit fields; this one is plain BI_RGB, 5-5-5.
    ASSERT_TRUE(OpenDisplay(16));
    std::vector<uint8_t> bytes = Small24();
    const int width = 3, height = 2, stride = 8;
    // Cuts the file down to 70 bytes: three 2-byte pixels make 6, padded to a row of 8, times two
    // rows.
    bytes.resize(54 + stride * height);
    Put32(&bytes, 18, width);
    Put32(&bytes, 22, height);
    Put16(&bytes, 28, 16);
    // Each value has red in bits 10 to 14, green in 5 to 9 and blue in 0 to 4. 0x03E0 is green 31,
    // which has to become 63 of the display's 6 bits; a plain shift would give 62.
    const uint16_t pixels[2][3] = {{0x7C1F, 0x03E0, 0x0001}, {0x7FFF, 0x0000, 0x4210}};  // bottom row first
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            Put16(&bytes, 54 + y * stride + x * 2, pixels[y][x]);
    std::string path = TempFolder() + "/555.bmp";
    WriteFileBytes(path, bytes);
    IDirectDrawSurface7* s = LoadBitmapSurface(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(PixelAt(s, 0, 1), 0xF81Fu);  // magenta: the color key
    EXPECT_EQ(PixelAt(s, 1, 1), 0x07E0u);  // full green
    EXPECT_EQ(PixelAt(s, 2, 1), 0x0001u);
    EXPECT_EQ(PixelAt(s, 0, 0), 0xFFFFu);
    EXPECT_EQ(PixelAt(s, 1, 0), 0x0000u);
    EXPECT_EQ(PixelAt(s, 2, 0), 0x8430u);  // 5-bit green 16 widens to 6-bit 33
    s->Release();
    CloseDisplay();
}

}  // namespace
