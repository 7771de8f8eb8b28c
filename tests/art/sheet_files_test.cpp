// The committed pictures as files: header fields as the loader reads them,
// frame layout, transparency, edge colors, hitboxes, animation, the palette
// and the window icon, also as the Windows build's icon file.
#include "art_sheets.h"

#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace {

// Runs each TEST_P below once per sheet. A sheet is one picture with its frames side by side in a
// single row, so frame f begins at column f * FrameWidth and the frames share their rows.
class SheetFile : public ::testing::TestWithParam<SheetSpec> {
protected:
    void SetUp() override
    {
        bmp = LoadBmp(GetParam().Name);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can read
        // pixels without checking again that the file was found.
        ASSERT_FALSE(bmp.Bytes.empty()) << DataPath(GetParam().Name) << " cannot be read";
    }
    // Takes coordinates within one frame, with y = 0 at the top. With frames 200 wide, frame 2 and
    // x = 5 give sheet column 405. It does not check ranges: x = FrameWidth would read column 0 of
    // the next frame.
    bool Opaque(int frame, int x, int y) const { return !BmpIsKey(bmp, frame * GetParam().FrameWidth + x, y); }
    BmpFile bmp;
};

// GoogleTest accepts only letters, digits and underscores in a parameter name, and the names must
// be unique within a suite. "explo-01.bmp" becomes "explo_01"; two sheets that differ only after
// the dot would collide.
std::string SheetName(const ::testing::TestParamInfo<SheetSpec>& info)
{
    std::string name = info.param.Name;
    name = name.substr(0, name.find('.'));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// Brightness as the eye weighs it, from channels in the order red, green, blue. The weights add up
// to 1, so black gives 0 and white 255, and the limits in the tests below are on that scale.
double Luma(const uint8_t rgb[3])
{
    return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
}

TEST_P(SheetFile, HeadersAreWhatTheLoaderReads)
{
    const SheetSpec& s = GetParam();
    const std::vector<uint8_t>& b = bmp.Bytes;
    // The 14-byte file header and the 40-byte info header must be there before the fixed offsets
    // below are read, so this check is fatal and the later ones are not.
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ('B', b[0]);
    EXPECT_EQ('M', b[1]);
    EXPECT_EQ(b.size(), ReadLe32(b, 2)) << "file size field";
    EXPECT_EQ(54u, bmp.PixelOffset) << "24-bit pixels follow the 40-byte info header";
    EXPECT_EQ(40u, ReadLe32(b, 14)) << "info header size";
    EXPECT_EQ(s.FrameWidth * s.Frames, bmp.Width);
    EXPECT_EQ(s.FrameHeight, bmp.Height) << "positive: rows bottom-up";
    EXPECT_EQ(1, ReadLe16(b, 26)) << "planes";
    EXPECT_EQ(24, bmp.Bpp);
    EXPECT_EQ(0u, ReadLe32(b, 30)) << "no compression";
    // BMP rows are padded to a multiple of four bytes: 50 pixels take 150 bytes and are stored in
    // 152. The size must then match exactly, which catches a cut-off file as well as stray bytes
    // at the end.
    size_t row = ((size_t)bmp.Width * 3 + 3) & ~(size_t)3;
    EXPECT_EQ(54 + row * bmp.Height, b.size());
}

TEST_P(SheetFile, EveryFrameHasKeyCornersAndEnoughPicture)
{
    const SheetSpec& s = GetParam();
    for (int f = 0; f < s.Frames; f++) {
        EXPECT_FALSE(Opaque(f, 0, 0)) << "frame " << f << " top left";
        EXPECT_FALSE(Opaque(f, s.FrameWidth - 1, 0)) << "frame " << f << " top right";
        EXPECT_FALSE(Opaque(f, 0, s.FrameHeight - 1)) << "frame " << f << " bottom left";
        EXPECT_FALSE(Opaque(f, s.FrameWidth - 1, s.FrameHeight - 1)) << "frame " << f << " bottom right";
        int count = 0;
        for (int y = 0; y < s.FrameHeight; y++)
            for (int x = 0; x < s.FrameWidth; x++)
                count += Opaque(f, x, y);
        // MinOpaque is a share of the frame's area, not a pixel count: 0.25 of a 200 by 100 frame
        // would ask for 5000 opaque pixels.
        EXPECT_GE(count, s.MinOpaque * s.FrameWidth * s.FrameHeight)
            << "frame " << f << " has " << count << " opaque pixels";
    }
}

// Only exact magenta is transparent: an opaque pixel must not turn into the key
// at 16 bits (0xF81F), nor map to the key's entry of the 8-bit palette, and an
// edge pixel must not be a blend toward magenta (a pink fringe).
TEST_P(SheetFile, OpaquePixelsStayClearOfTheKey)
{
    BmpFile palette = LoadBmp("palette.bmp");
    ASSERT_EQ(8, palette.Bpp);
    int keyLike = 0, fringe = 0;
    // Walks the whole sheet and not frame by frame, so a pixel on a frame's border is also
    // compared with its neighbour in the next frame.
    for (int y = 0; y < bmp.Height; y++)
        for (int x = 0; x < bmp.Width; x++) {
            if (BmpIsKey(bmp, x, y))
                continue;
            uint8_t c[3];
            BmpPixel(bmp, x, y, c);
            // Packs to 5-6-5 bits by dropping the low bits, which is how a color that is not
            // exactly magenta can still meet the key: 250, 3, 249 gives 31, 0, 31, the same 0xF81F
            // as 255, 0, 255.
            uint16_t packed = (uint16_t)((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3));
            if (packed == 0xF81F || NearestPaletteEntry(palette, c) == 254) {
                // The counter rises for each bad pixel but only the first five are printed, so a
                // spoiled sheet does not flood the log; the totals are checked after the loop.
                if (keyLike++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") would become the key: " << (int)c[0] << ","
                                  << (int)c[1] << "," << (int)c[2];
            }
            // An edge pixel has a key pixel directly left, right, above or below; diagonals do not
            // count. The range test comes first, so BmpIsKey is not asked about a pixel outside
            // the sheet.
            bool edge = false;
            const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
            for (int k = 0; k < 4; k++) {
                int nx = x + dx[k], ny = y + dy[k];
                if (nx >= 0 && ny >= 0 && nx < bmp.Width && ny < bmp.Height && BmpIsKey(bmp, nx, ny))
                    edge = true;
            }
            // Red and blue must both stand more than 30 above green, and the weaker of them must
            // reach 48 so that near-black pixels pass. 120, 40, 110 is pinkish; 40, 0, 45 is too
            // dark to count.
            bool pinkish = c[0] > c[1] + 30 && c[2] > c[1] + 30 && std::min(c[0], c[2]) >= 48;
            if (edge && pinkish && fringe++ < 5)
                ADD_FAILURE() << "edge pixel (" << x << ", " << y << ") is blended toward magenta: " << (int)c[0] << ","
                              << (int)c[1] << "," << (int)c[2];
        }
    EXPECT_EQ(0, keyLike);
    EXPECT_EQ(0, fringe);
}

TEST_P(SheetFile, AnimationFramesDiffer)
{
    const SheetSpec& s = GetParam();
    // Compares all pairs, not just neighbours, so an animation that returns to an earlier picture
    // fails too. Nine frames make 36 pairs; a sheet with one frame makes none and passes.
    for (int a = 0; a < s.Frames; a++)
        for (int b = a + 1; b < s.Frames; b++) {
            int differing = 0;
            for (int y = 0; y < s.FrameHeight; y++)
                for (int x = 0; x < s.FrameWidth; x++) {
                    uint8_t ca[3], cb[3];
                    BmpPixel(bmp, a * s.FrameWidth + x, y, ca);
                    BmpPixel(bmp, b * s.FrameWidth + x, y, cb);
                    // The whole comparison is one true or false, so a pixel adds at most 1 however
                    // many channels differ.
                    differing += ca[0] != cb[0] || ca[1] != cb[1] || ca[2] != cb[2];
                }
            EXPECT_GT(differing, 0) << "frames " << a << " and " << b << " are the same";
        }
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetFile, ::testing::ValuesIn(Sheets, Sheets + SheetCount), SheetName);

using BodySheet = SheetFile;

// The game's hitboxes are fixed; the pictures must put their bodies there.
TEST_P(BodySheet, HitboxLiesOnTheBody)
{
    const SheetSpec& s = GetParam();
    int count = 0;
    // The hitbox is given in frame coordinates, with its right and bottom ends excluded, and is
    // tested against frame 0 alone.
    for (int y = s.HitY; y < s.HitY + s.HitH; y++)
        for (int x = s.HitX; x < s.HitX + s.HitW; x++)
            count += Opaque(0, x, y);
    // Leaves room for rounded or slanted outlines: a hitbox of 40 by 20 needs about 560 of its 800
    // pixels opaque. The centre pixel is required separately, since a hole there could still leave
    // enough pixels.
    EXPECT_GE(count, 0.7 * s.HitW * s.HitH) << count << " of " << s.HitW * s.HitH << " hitbox pixels are opaque";
    EXPECT_TRUE(Opaque(0, s.HitX + s.HitW / 2, s.HitY + s.HitH / 2)) << "hitbox centre";
}

// BodySheet is another name for the same fixture class, but GoogleTest treats it as a suite of its
// own. The hitbox test therefore runs for BodySheets() alone, and the general tests are not
// repeated for them.
INSTANTIATE_TEST_SUITE_P(Bodies, BodySheet, ::testing::ValuesIn(BodySheets()), SheetName);

// The ship's frames are one picture with a flickering flame: outside the
// flame's rectangle below the engines every pixel is the same.
TEST(ShipSheet, FramesDifferOnlyInTheFlame)
{
    // Columns 70 to 129 from row 74 down to the bottom of the frame; right is the first column
    // outside.
    const int left = 70, top = 74, right = 130;
    BmpFile bmp = LoadBmp("ship.bmp");
    // Three frames of 200 columns. The loops below read up to column 599, so a different width has
    // to stop the test here.
    ASSERT_EQ(600, bmp.Width);
    for (int a = 0; a < 3; a++)
        for (int b = a + 1; b < 3; b++) {
            int inside = 0, outside = 0;
            for (int y = 0; y < 100; y++)
                for (int x = 0; x < 200; x++) {
                    uint8_t ca[3], cb[3];
                    BmpPixel(bmp, a * 200 + x, y, ca);
                    BmpPixel(bmp, b * 200 + x, y, cb);
                    bool differs = ca[0] != cb[0] || ca[1] != cb[1] || ca[2] != cb[2];
                    // The choice below yields the counter itself, so each differing pixel is added
                    // to exactly one of the two.
                    bool flame = x >= left && x < right && y >= top;
                    (flame ? inside : outside) += differs;
                }
            EXPECT_EQ(0, outside) << "frames " << a << " and " << b;
            // A handful of changed pixels would not show as a flicker, so each pair of frames must
            // differ in at least 21 flame pixels.
            EXPECT_GT(inside, 20) << "frames " << a << " and " << b << " flame";
        }
}

// The ship flies nose up on the centre line: the shots leave at x + 82..105 and
// the muzzle flash sits at x + 35, y - 50; both meet the nose near (100, 2).
TEST(ShipSheet, NoseUpOnTheCentreLine)
{
    BmpFile bmp = LoadBmp("ship.bmp");
    // Doubles as the "nothing found yet" mark: it ends the outer loop once a row has an opaque
    // pixel, and stays -1 for an empty picture, which then fails the check that top is at least 0.
    int top = -1;
    for (int y = 0; y < 100 && top < 0; y++)
        for (int x = 0; x < 200; x++)
            if (!BmpIsKey(bmp, x, y)) {
                top = y;
                // The scan goes left to right, so x is the left end of the topmost row and may lie
                // from 98 to 102.
                EXPECT_NEAR(100, x, 2) << "the topmost pixel is the nose";
                break;
            }
    EXPECT_GE(top, 0);
    EXPECT_LE(top, 5);
    // Left-right mirror image, but for the light from the upper left.
    int unmatched = 0;
    // Column x is paired with 199 - x, so 0 meets 199 and 99 meets 100: the axis runs between the
    // two middle columns. Only the outline is compared, not the colors, and each of the 10000
    // pairs is counted once.
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 100; x++)
            unmatched += BmpIsKey(bmp, x, y) != BmpIsKey(bmp, 199 - x, y);
    EXPECT_LT(unmatched, 60);
}

// The flash is drawn from the ship's x + 35, y - 50, under the ship: its guns
// sit at flash rows 50 (the nose) and 86 (the wing tips), and its light must
// reach up from there, not down over the ship.
TEST(MuzzleFlash, FlaresUpward)
{
    BmpFile bmp = LoadBmp("fire.bmp");
    for (int frame = 0; frame < 2; frame++) {
        // Together these give the mean row weighted by brightness. Light of 200 at row 40 and 100
        // at row 70 gives (8000 + 7000) / 300 = 50, nearer to the brighter row.
        double weight = 0, rows = 0;
        int top = 100;
        for (int y = 0; y < 100; y++)
            for (int x = 0; x < 128; x++)
                if (!BmpIsKey(bmp, frame * 128 + x, y)) {
                    uint8_t c[3];
                    BmpPixel(bmp, frame * 128 + x, y, c);
                    weight += Luma(c);
                    rows += Luma(c) * y;
                    top = std::min(top, y);
                }
        // Also keeps the division below from dividing by zero when a frame is all key or all
        // black.
        ASSERT_GT(weight, 0) << "frame " << frame;
        EXPECT_LT(rows / weight, 62) << "frame " << frame << ": the light's centre lies below the nose gun";
        EXPECT_LE(top, 20) << "frame " << frame << ": the flare is short";
    }
}

// Nine frames from a white-hot flash through a fireball to smoke that thins
// away: the hottest quarter of each frame cools, the cloud grows, then thins.
TEST(Explosions, BloomThenFade)
{
    for (const char* name : {"explo-01.bmp", "explo-02.bmp"}) {
        BmpFile bmp = LoadBmp(name);
        // The frames are square, so the sheet's height is also the width of one frame.
        int size = bmp.Height;
        double hottest[9], mean[9];
        int count[9];
        for (int f = 0; f < 9; f++) {
            std::vector<double> luma;
            for (int y = 0; y < size; y++)
                for (int x = 0; x < size; x++)
                    if (!BmpIsKey(bmp, f * size + x, y)) {
                        uint8_t c[3];
                        BmpPixel(bmp, f * size + x, y, c);
                        luma.push_back(Luma(c));
                    }
            count[f] = (int)luma.size();
            ASSERT_GT(count[f], 0) << name << " frame " << f;
            // Sorting through the reverse iterators puts the brightest pixel first, which lets the
            // next loop take the hottest quarter from the front.
            std::sort(luma.rbegin(), luma.rend());
            // With fewer than four pixels the division gives 0; at least one pixel is taken so
            // that the average below has a divisor.
            size_t quarter = std::max<size_t>(1, luma.size() / 4);
            double sum = 0, all = 0;
            // The hottest quarter goes into sum and the other pixels into all, so the frame's
            // total is the two added together.
            for (size_t k = 0; k < luma.size(); k++)
                (k < quarter ? sum : all) += luma[k];
            hottest[f] = sum / quarter;
            mean[f] = (sum + all) / luma.size();
        }
        EXPECT_GT(hottest[0], 240) << name << ": the first frame is white hot";
        // Cooling need not be strict: a frame may come out less than 3 levels hotter than the one
        // before it.
        for (int f = 1; f < 9; f++)
            EXPECT_LT(hottest[f], hottest[f - 1] + 3) << name << ": frame " << f << " is hotter than the one before";
        EXPECT_LT(mean[8], 70) << name << ": the last frame is dark smoke";
        // Growth and thinning are judged from two frames each, so the sizes of the frames between
        // them are free to vary.
        EXPECT_GT(count[5], count[2]) << name << ": the fireball grows";
        EXPECT_LT(count[8], count[6]) << name << ": the smoke thins";
    }
}

TEST(Stars, CellsGrowBrighter)
{
    BmpFile bmp = LoadBmp("star.bmp");
    // Total light rather than average, so a larger star counts as brighter even in the same color.
    // If cell 0 sums to 100, cell 1 must exceed 150.
    double light[3] = {0, 0, 0};
    for (int cell = 0; cell < 3; cell++)
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                if (!BmpIsKey(bmp, cell * 16 + x, y)) {
                    uint8_t c[3];
                    BmpPixel(bmp, cell * 16 + x, y, c);
                    light[cell] += Luma(c);
                }
    EXPECT_LT(light[0] * 1.5, light[1]);
    EXPECT_LT(light[1] * 1.5, light[2]);
}

// Read only in the 8-bit display mode: the color table at 54, the pixels at 1078.
TEST(Palette, FullTableWithTheKeyAt254)
{
    BmpFile bmp = LoadBmp("palette.bmp");
    const std::vector<uint8_t>& b = bmp.Bytes;
    // 54 header bytes plus 256 entries of 4 bytes make 1078, so this one check covers all the
    // table reads below.
    ASSERT_GE(b.size(), 1078u);
    EXPECT_EQ('B', b[0]);
    EXPECT_EQ('M', b[1]);
    EXPECT_EQ(b.size(), ReadLe32(b, 2));
    EXPECT_EQ(40u, ReadLe32(b, 14));
    EXPECT_EQ(8, bmp.Bpp);
    EXPECT_EQ(1078u, bmp.PixelOffset);
    EXPECT_GT(bmp.Height, 0);
    // In an 8-bit BMP a count of 0 stands for the full 256 colors, so both values describe the
    // same table.
    uint32_t used = ReadLe32(b, 46);
    EXPECT_TRUE(used == 0 || used == 256) << used;
    size_t row = ((size_t)bmp.Width + 3) & ~(size_t)3;
    EXPECT_EQ(1078 + row * bmp.Height, b.size());

    // Serves twice: first to find repeated colors, then as the list of colors that the lookups and
    // the distance search below use.
    std::set<std::tuple<int, int, int>> seen;
    for (int i = 0; i < 256; i++) {
        const uint8_t* e = &b[54 + i * 4];
        // Table entries are stored blue, green, red and a spare byte; the tuple turns them round
        // to red, green, blue.
        std::tuple<int, int, int> rgb(e[2], e[1], e[0]);
        EXPECT_TRUE(seen.insert(rgb).second) << "entry " << i << " repeats a color";
        bool magenta = e[2] == 255 && e[1] == 0 && e[0] == 255;
        // Works both ways: entry 254 must be magenta, and no other entry may be.
        EXPECT_EQ(i == 254, magenta) << "entry " << i;
    }
    EXPECT_TRUE(seen.count({0, 0, 0}));
    EXPECT_TRUE(seen.count({255, 255, 255}));
    EXPECT_TRUE(seen.count({15, 15, 15})) << "the background color";
    // A general palette: every color lies within reach of some entry.
    int worst = 0;
    // Steps of 15 land on both 0 and 255, giving 18 values per channel and 5832 sample colors.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int bl = 0; bl < 256; bl += 15) {
                // Larger than the greatest possible squared distance, 3 * 255 * 255 = 195075, so
                // the first entry always replaces it.
                int best = 1 << 30;
                for (const auto& [er, eg, eb] : seen)
                    best = std::min(best, (er - r) * (er - r) + (eg - g) * (eg - g) + (eb - bl) * (eb - bl));
                worst = std::max(worst, best);
            }
    // Squared distances are compared, which needs no square root. A color off by 20 in all three
    // channels scores 1200 and passes; off by 24 it scores 1728 and fails.
    EXPECT_LE(worst, 40 * 40);
}

TEST(Icon, ShipIn16Colors)
{
    ASSERT_EQ(1, ProgramIconCount);
    const IconResource& icon = ProgramIcons[0];
    EXPECT_EQ(101, icon.Id);
    // The loop and the corner positions below assume 32 by 32, so another size must end the test
    // before the indices are read.
    ASSERT_EQ(32, icon.Width);
    ASSERT_EQ(32, icon.Height);
    EXPECT_EQ(0u, icon.Palette[0] >> 24) << "entry 0 is transparent";
    std::set<int> used;
    int opaque = 0;
    for (int i = 0; i < 32 * 32; i++) {
        // Fatal because the value is used as a palette index in the lines that follow.
        ASSERT_LT(icon.Indices[i], 16);
        used.insert(icon.Indices[i]);
        // The top byte of a palette color is its opacity, and it must be all or nothing: 0 or 255,
        // with no half-transparent colors.
        if (icon.Palette[icon.Indices[i]] >> 24) {
            EXPECT_EQ(0xFFu, icon.Palette[icon.Indices[i]] >> 24);
            opaque++;
        }
    }
    EXPECT_GE((int)used.size(), 10);
    // Bounds the shape from both sides: of 1024 pixels, 201 to 823 may be opaque, so neither a
    // nearly empty icon nor a nearly full square passes.
    EXPECT_GT(opaque, 200);
    EXPECT_LT(opaque, 32 * 32 - 200);
    // The corners show the desktop.
    for (int at : {0, 31, 31 * 32, 32 * 32 - 1})
        EXPECT_EQ(0u, icon.Palette[icon.Indices[at]] >> 24);
}

// app/icon.ico, which the Windows build makes its group icon 101, is the same picture as the
// layer's resource 101, as ImageMagick reads it: the colors, and the mask where entry 0 is.
TEST(Icon, WindowsIconFileIsTheSameImage)
{
    std::string dir = MakeTempFolder("icon");
    ASSERT_FALSE(dir.empty());
    std::string rgba = dir + "/icon.rgba";
    ASSERT_EQ(
        0, RunShell("convert '" + std::string(KELMAR_SOURCE_DIR) + "/app/icon.ico' -depth 8 'rgba:" + rgba + "' 2>&1"));
    std::vector<uint8_t> pixels = ReadFileBytes(rgba);
    RemoveFolder(dir);
    ASSERT_EQ((size_t)32 * 32 * 4, pixels.size()) << "one 32 x 32 image";
    const IconResource& icon = ProgramIcons[0];
    int differing = 0;
    for (int i = 0; i < 32 * 32; i++) {
        uint32_t color = icon.Palette[icon.Indices[i]];
        const uint8_t* p = &pixels[(size_t)i * 4];
        bool same = (color >> 24) == 0
            ? p[3] == 0
            : p[3] == 0xFF && p[0] == (uint8_t)(color >> 16) && p[1] == (uint8_t)(color >> 8) && p[2] == (uint8_t)color;
        if (!same && differing++ < 5)
            ADD_FAILURE() << "pixel " << i % 32 << "," << i / 32 << " differs";
    }
    EXPECT_EQ(0, differing);
}

}  // namespace
