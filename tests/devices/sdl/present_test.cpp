// The pieces of the window-surface route: the fit of the display into the
// window, the pixel conversions and the nearest-neighbour scaling.
#include "sdl/sdl_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The smaller of the two scales wins and the rest is split into bars. For 1920x1080 the height
// decides: 1080 / 768 = 1.40625, the width becomes 1440, and (1920 - 1440) / 2 = 240 is left on
// each side.
TEST(FitDisplay, ScalesToFitAndCentres)
{
    struct Case {
        int WindowWidth, WindowHeight, X, Y, Width, Height;
    };
    // An odd remainder is rounded down: 1280 - 1067 = 213 leaves x at 106. In the 3x1000 window
    // the width decides, 3 * 768 / 1024 = 2.25 gives a height of 2, and (1000 - 2) / 2 = 499.
    const Case cases[] = {
        {1024, 768, 0, 0, 1024, 768},                                      // the display's own size
        {1920, 1080, 240, 0, 1440, 1080},                                  // wide: bars left and right
        {1366, 768, 171, 0, 1024, 768},   {1280, 1024, 0, 32, 1280, 960},  // tall: bars above and below
        {2048, 1536, 0, 0, 2048, 1536},                                    // exactly twice
        {800, 600, 0, 0, 800, 600},                                        // smaller than the display
        {1280, 800, 106, 0, 1067, 800},                                    // 1066.67 rounds to 1067
        {3, 1000, 0, 499, 3, 2},
    };
    for (const Case& c : cases) {
        PresentLayout layout = FitDisplay(c.WindowWidth, c.WindowHeight, 1024, 768);
        SCOPED_TRACE(testing::Message() << c.WindowWidth << "x" << c.WindowHeight);
        EXPECT_EQ(layout.WindowWidth, c.WindowWidth);
        EXPECT_EQ(layout.WindowHeight, c.WindowHeight);
        EXPECT_EQ(layout.X, c.X);
        EXPECT_EQ(layout.Y, c.Y);
        EXPECT_EQ(layout.Width, c.Width);
        EXPECT_EQ(layout.Height, c.Height);
    }
    // A window without width must give an empty picture, not a division by zero or a negative
    // size.
    PresentLayout empty = FitDisplay(0, 768, 1024, 768);
    EXPECT_EQ(empty.Width, 0);
    EXPECT_EQ(empty.Height, 0);
}

// A window pixel is taken at its centre, scaled back and rounded down, then held within the
// display. Window x 243 is 3 pixels into the picture: 3.5 * 1024 / 1440 = 2.49, so display x 2; x
// 244 gives 4.5 * 1024 / 1440 = 3.2, so 3.
TEST(WindowToDisplay, MapsThroughScaleAndBars)
{
    PresentLayout layout = FitDisplay(1920, 1080, 1024, 768);  // picture 1440x1080 at x 240
    struct Case {
        int WindowX, WindowY, DisplayX, DisplayY;
    };
    const Case cases[] = {
        {240, 0, 0, 0},           // the picture's top-left corner
        {1679, 1079, 1023, 767},  // its bottom-right corner
        {960, 540, 512, 384},     // the centre
        {241, 1, 1, 1},           // 1.40625 window pixels a display pixel, taken at their centres
        {243, 3, 2, 2},          {244, 4, 3, 3}, {0, 500, 0, 355},  // the left bar: the display's left edge
        {1919, 500, 1023, 355},                                     // the right bar: its right edge
        {-50, -50, 0, 0},                                           // outside the window
        {5000, 5000, 1023, 767},
    };
    for (const Case& c : cases) {
        // -1 is no valid result, so an output left unwritten fails the comparison.
        int x = -1, y = -1;
        WindowToDisplay(layout, 1024, 768, c.WindowX, c.WindowY, &x, &y);
        EXPECT_EQ(x, c.DisplayX) << "window x " << c.WindowX;
        EXPECT_EQ(y, c.DisplayY) << "window y " << c.WindowY;
    }
    // At scale 1 the last column must map to itself; a rounding slip would show here as 1022.
    PresentLayout same = FitDisplay(1024, 768, 1024, 768);
    int x, y;
    WindowToDisplay(same, 1024, 768, 1023, 0, &x, &y);
    EXPECT_EQ(x, 1023);
    EXPECT_EQ(y, 0);
}

// Five bits widen as v << 3 | v >> 2 and six as v << 2 | v >> 4, so zero stays 0 and the maximum
// reaches 255. 0x8410 holds 16, 32, 16: red is 128 | 4 = 0x84 and green is 128 | 2 = 0x82.
TEST(Rgb565ToXrgbRow, WidensEachChannelByBitRepetition)
{
    struct Case {
        uint16_t Source;
        uint32_t Expected;
    };
    const Case cases[] = {
        {0x0000, 0xFF000000}, {0xFFFF, 0xFFFFFFFF}, {0xF800, 0xFFFF0000}, {0x07E0, 0xFF00FF00},
        {0x001F, 0xFF0000FF}, {0x0861, 0xFF080C08},  // RGB (15,15,15) after 5-6-5, the display's background
        {0x8410, 0xFF848284},                        // the middle values 16, 32, 16
        {0x0821, 0xFF080408},                        // the lowest step of each channel
        {0xF81F, 0xFFFF00FF},                        // the sprite color key, magenta
    };
    for (const Case& c : cases) {
        uint32_t out = 0;
        Rgb565ToXrgbRow(&c.Source, &out, 1);
        EXPECT_EQ(out, c.Expected) << std::hex << c.Source;
    }
    // Every value: each channel within one level of the exact 0..255 scale.
    std::vector<uint16_t> all(65536);
    for (int i = 0; i < 65536; i++)
        all[i] = (uint16_t)i;
    std::vector<uint32_t> out(65536);
    Rgb565ToXrgbRow(all.data(), out.data(), 65536);
    // Bit repetition is not exact rounding: red 3 becomes 24 | 0 = 24, while 3 * 255 / 31 = 24.68
    // rounds to 25. A difference of one level is therefore allowed, and no more.
    int worst = 0;
    for (int i = 0; i < 65536; i++) {
        int r = (i >> 11) & 31, g = (i >> 5) & 63, b = i & 31;
        int exact[3] = {(int)std::lround(r * 255.0 / 31), (int)std::lround(g * 255.0 / 63),
                        (int)std::lround(b * 255.0 / 31)};
        int got[3] = {(int)(out[i] >> 16 & 255), (int)(out[i] >> 8 & 255), (int)(out[i] & 255)};
        for (int k = 0; k < 3; k++)
            worst = std::max(worst, std::abs(got[k] - exact[k]));
        // The top byte must be 0xFF for every source value, as the other tests compare whole
        // 32-bit pixels.
        ASSERT_EQ(out[i] >> 24, 0xFFu);
    }
    EXPECT_LE(worst, 1);
}

// The three row converters run over the same lengths and offsets, and are compared with plain
// per-pixel arithmetic or a table lookup. The sources hold 2100 elements, enough for the furthest
// read at 3 + 2047 = 2050.
TEST(ConvertRows, EveryLengthAndAlignment)
{
    // Vector loops have a tail: lengths around the vector widths, from odd addresses too.
    std::vector<uint16_t> source(2100);
    for (size_t i = 0; i < source.size(); i++)
        source[i] = (uint16_t)(i * 2654435761u >> 7);
    uint32_t table[256];
    // Entries all differ, so a wrong index shows. At i = 255 the product runs over 24 bits, but
    // the carry falls into a top byte that is already 0xFF.
    for (int i = 0; i < 256; i++)
        table[i] = 0xFF000000u | (uint32_t)(i * 0x010203);
    std::vector<uint8_t> indices(2100);
    // 37 is odd, so any 256 neighbouring elements hold every palette index once.
    for (size_t i = 0; i < indices.size(); i++)
        indices[i] = (uint8_t)(i * 37);
    std::vector<uint32_t> wide(2100);
    // The top bytes vary here, so the check below shows that XrgbToXrgbRow sets them to 0xFF
    // instead of copying them.
    for (size_t i = 0; i < wide.size(); i++)
        wide[i] = (uint32_t)(i * 2654435761u);

    for (int count : {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 1023, 1024, 2047}) {
        for (int offset : {0, 1, 3}) {
            // One spare element on each side of the row keeps the fill value. Writing starts at
            // element 1, which also moves the output off the vector's own alignment, and a vector
            // loop that stores a full step at the tail would overwrite out[count + 1].
            std::vector<uint32_t> out(count + 2, 0xDEADBEEF);
            Rgb565ToXrgbRow(source.data() + offset, out.data() + 1, count);
            for (int i = 0; i < count; i++) {
                uint32_t p = source[offset + i];
                uint32_t r = p >> 11, g = p >> 5 & 63, b = p & 31;
                ASSERT_EQ(out[i + 1],
                          0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2))
                    << "count " << count << " offset " << offset << " at " << i;
            }
            EXPECT_EQ(out[0], 0xDEADBEEF);
            EXPECT_EQ(out[count + 1], 0xDEADBEEF) << "count " << count;

            std::fill(out.begin(), out.end(), 0xDEADBEEF);
            PaletteToXrgbRow(indices.data() + offset, table, out.data() + 1, count);
            for (int i = 0; i < count; i++)
                ASSERT_EQ(out[i + 1], table[indices[offset + i]]);
            EXPECT_EQ(out[count + 1], 0xDEADBEEF);

            // The refill matters: without it, values left by the previous converter could hide a
            // pixel this one did not write.
            std::fill(out.begin(), out.end(), 0xDEADBEEF);
            XrgbToXrgbRow(wide.data() + offset, out.data() + 1, count);
            for (int i = 0; i < count; i++)
                ASSERT_EQ(out[i + 1], wide[offset + i] | 0xFF000000u);
            EXPECT_EQ(out[count + 1], 0xDEADBEEF);
        }
    }
}

// A display frame with a different value in every pixel, and a window image around it.
struct ScaleFixture {
    int Width, Height;
    std::vector<uint16_t> Frame;
    std::vector<uint32_t> Window;
    int WindowWidth, WindowHeight;
    PresentScaler Scaler;

    // The scaler is prepared once here for this pair of sizes, and Draw can then be called on its
    // own. The window starts as 0x12345678, whose top byte is not the 0xFF of a converted pixel,
    // so an untouched pixel cannot be mistaken for a drawn one.
    ScaleFixture(int width, int height, int windowWidth, int windowHeight)
        : Width(width)
        , Height(height)
        , Frame((size_t)width * height)
        , Window((size_t)windowWidth * windowHeight, 0x12345678)
        , WindowWidth(windowWidth)
        , WindowHeight(windowHeight)
    {
        // The factor is odd, so any 65536 consecutive pixels have different values. At a width of
        // 1024 a value comes back 64 rows further down, while neighbours in a row or column
        // differ.
        for (size_t i = 0; i < Frame.size(); i++)
            Frame[i] = (uint16_t)(i * 40503u);
        PreparePresentScaler(Scaler, FitDisplay(windowWidth, windowHeight, width, height), width, height);
    }
    // Both pitches are in bytes: two for each display pixel, four for each window pixel.
    void Draw()
    {
        PresentSource source;
        source.Pixels = (const uint8_t*)Frame.data();
        source.Pitch = Width * 2;
        source.Width = Width;
        source.Height = Height;
        source.BytesPerPixel = 2;
        DrawPresentFrame(Scaler, source, (uint8_t*)Window.data(), WindowWidth * 4);
    }
    // The expected colour comes from the same converter the drawing of 16-bit frames should match,
    // so these tests judge which display pixel was picked; the converter has its own tests above.
    uint32_t Expected(int x, int y)
    {
        uint32_t out;
        Rgb565ToXrgbRow(&Frame[(size_t)y * Width + x], &out, 1);
        return out;
    }
};

// Drawing and mouse mapping must agree on every pixel, or a click would land beside what the user
// sees. WindowToDisplay serves as the reference for each pixel inside the picture.
TEST(DrawPresentFrame, ThePixelUnderEveryWindowPositionIsTheOneTheMouseReports)
{
    // Upscaled by a fraction, exactly twice, unscaled, downscaled, to a width that is no multiple
    // of the vector step, and a tiny display scaled by almost 4.
    struct Case {
        // Cases with two numbers take the 1024x768 display from these defaults; only the last one
        // names its own, 13x7. There the width decides at 50 / 13 = 3.85, giving a 50x27 picture
        // with a bar of one row above.
        int WindowWidth, WindowHeight, DisplayWidth = 1024, DisplayHeight = 768;
    };
    for (Case c : {Case{1920, 1080}, Case{2048, 1536}, Case{1024, 768}, Case{1280, 1024}, Case{700, 500},
                   Case{1283, 1000}, Case{50, 30, 13, 7}}) {
        SCOPED_TRACE(testing::Message() << c.WindowWidth << "x" << c.WindowHeight);
        ScaleFixture f(c.DisplayWidth, c.DisplayHeight, c.WindowWidth, c.WindowHeight);
        f.Draw();
        const PresentLayout& layout = f.Scaler.Layout;
        // Mismatches are counted and checked once at the end, since a failure message for each
        // pixel could run to three million at 2048x1536.
        long wrong = 0, bars = 0;
        for (int y = 0; y < c.WindowHeight; y++)
            for (int x = 0; x < c.WindowWidth; x++) {
                uint32_t got = f.Window[(size_t)y * c.WindowWidth + x];
                bool inside =
                    x >= layout.X && x < layout.X + layout.Width && y >= layout.Y && y < layout.Y + layout.Height;
                if (!inside) {
                    bars += got != 0x12345678;  // the bars are left alone
                    continue;
                }
                int dx, dy;
                WindowToDisplay(layout, c.DisplayWidth, c.DisplayHeight, x, y, &dx, &dy);
                wrong += got != f.Expected(dx, dy);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(bars, 0);
    }
}

// At 1440 / 1024 = 1.40625 window pixels a display pixel, the first window columns show display
// columns 0, 1, 1, 2, 3, so runs are one or two long. The walk demands that each change of colour
// be a step to the very next display pixel.
TEST(DrawPresentFrame, UpscalingShowsEveryDisplayPixelInOrder)
{
    ScaleFixture f(1024, 768, 1920, 1080);
    f.Draw();
    const PresentLayout& layout = f.Scaler.Layout;
    // Along a row and down a column, each display pixel covers 1 or 2 window pixels, none skipped.
    for (int axis = 0; axis < 2; axis++) {
        int size = axis == 0 ? layout.Width : layout.Height;
        // next is the display pixel expected now, and run counts the window pixels that have shown
        // it so far.
        int next = 0, run = 0;
        for (int i = 0; i < size; i++) {
            // The walk along the row stays 300 rows into the picture, and the walk down the column
            // 700 columns in, so both stay within 1440x1080.
            int x = axis == 0 ? layout.X + i : layout.X + 700;
            int y = axis == 0 ? layout.Y + 300 : layout.Y + i;
            uint32_t got = f.Window[(size_t)y * 1920 + x];
            int dx, dy;
            WindowToDisplay(layout, 1024, 768, x, y, &dx, &dy);
            // Only the fixed coordinate is kept from WindowToDisplay; the moving one is replaced
            // by the count, so skipped pixels are found without relying on the mapping along that
            // axis.
            if (axis == 0)
                dx = next;
            else
                dy = next;
            if (got == f.Expected(dx, dy)) {
                run++;
            } else {
                // The colour changed, so the finished run is checked, then the count moves on and
                // this window pixel becomes the first of the new run.
                ASSERT_GE(run, 1) << "axis " << axis << " at " << i;
                ASSERT_LE(run, 2) << "axis " << axis << " at " << i;
                next++;
                run = 1;
                dx = axis == 0 ? next : dx;
                dy = axis == 0 ? dy : next;
                ASSERT_EQ(got, f.Expected(dx, dy)) << "axis " << axis << " at " << i;
            }
        }
        // Ending on the last index shows that the far edge is reached as well; a picture cut short
        // would pass the checks inside the loop.
        EXPECT_EQ(next, axis == 0 ? 1023 : 767) << "axis " << axis;
    }
}

// The window is exactly twice the display, so window pixel (x, y) must show display pixel (x / 2,
// y / 2): 4 and 5 both show 2.
TEST(DrawPresentFrame, PaletteAndThirtyTwoBitFrames)
{
    const int width = 64, height = 48;
    std::vector<uint8_t> indices((size_t)width * height);
    std::vector<uint32_t> wide((size_t)width * height);
    for (size_t i = 0; i < indices.size(); i++) {
        indices[i] = (uint8_t)(i * 7);
        // The top byte is cleared so that the 0xFF expected in the window can only come from the
        // drawing.
        wide[i] = (uint32_t)(i * 2654435761u) & 0x00FFFFFF;
    }
    uint32_t table[256];
    for (int i = 0; i < 256; i++)
        table[i] = 0xFF000000u | (uint32_t)(255 - i) << 16 | (uint32_t)i;

    // One scaler draws both frames: it is prepared for the sizes alone, and the bytes per pixel
    // come with each source.
    PresentScaler scaler;
    PreparePresentScaler(scaler, FitDisplay(128, 96, width, height), width, height);
    std::vector<uint32_t> window(128 * 96);
    PresentSource source;
    source.Width = width;
    source.Height = height;

    source.Pixels = indices.data();
    source.Pitch = width;
    source.BytesPerPixel = 1;
    source.Palette = table;
    DrawPresentFrame(scaler, source, (uint8_t*)window.data(), 128 * 4);
    for (int y = 0; y < 96; y++)
        for (int x = 0; x < 128; x++)
            ASSERT_EQ(window[y * 128 + x], table[indices[(y / 2) * width + x / 2]]) << x << "," << y;

    // The second frame goes over the first in the same window, so any pixel it fails to write
    // still holds a palette colour.
    source.Pixels = (const uint8_t*)wide.data();
    source.Pitch = width * 4;
    source.BytesPerPixel = 4;
    source.Palette = nullptr;
    DrawPresentFrame(scaler, source, (uint8_t*)window.data(), 128 * 4);
    for (int y = 0; y < 96; y++)
        for (int x = 0; x < 128; x++)
            ASSERT_EQ(window[y * 128 + x], wide[(y / 2) * width + x / 2] | 0xFF000000u) << x << "," << y;
}

// The scaler was prepared for 1024x768, and its positions would reach past the end of a 640x480
// frame. The call must therefore draw nothing, which the first and last window pixels show by
// keeping their fill value.
TEST(DrawPresentFrame, RefusesAFrameOfAnotherSize)
{
    ScaleFixture f(1024, 768, 1024, 768);
    PresentSource source;
    std::vector<uint16_t> small(640 * 480, 0xFFFF);
    source.Pixels = (const uint8_t*)small.data();
    source.Pitch = 640 * 2;
    source.Width = 640;
    source.Height = 480;
    DrawPresentFrame(f.Scaler, source, (uint8_t*)f.Window.data(), 1024 * 4);
    EXPECT_EQ(f.Window[0], 0x12345678u);
    EXPECT_EQ(f.Window[1024 * 768 - 1], 0x12345678u);
}

// Drawing only what changed leaves the window as drawing the whole frame would, and the bands
// name every window row redrawn: upscaled, the same size and downscaled, in both pixel sizes.
TEST(DrawPresentChanges, DrawsWhatChangedAndSaysWhere)
{
    // Pictures come out at 450x108, 200x48, 90x22, 450x108 and 333x80, so some cases have bars
    // above and below and one shows fewer rows than the display has.
    struct Case {
        int Width, Height, WindowWidth, WindowHeight, BytesPerPixel;
    } cases[] = {
        {200, 48, 450, 120, 2}, {200, 48, 200, 48, 2}, {200, 48, 90, 30, 2},
        {200, 48, 450, 120, 1}, {200, 48, 333, 90, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.WindowWidth << "x" << c.WindowHeight << ", " << c.BytesPerPixel);
        std::vector<uint8_t> frame((size_t)c.Width * c.Height * c.BytesPerPixel);
        uint32_t palette[256];
        for (int i = 0; i < 256; i++)
            palette[i] = 0xFF000000u | (uint32_t)i * 0x010203u;
        PresentSource source;
        source.Pixels = frame.data();
        source.Pitch = c.Width * c.BytesPerPixel;
        source.Width = c.Width;
        source.Height = c.Height;
        source.BytesPerPixel = c.BytesPerPixel;
        source.Palette = palette;
        PresentLayout layout = FitDisplay(c.WindowWidth, c.WindowHeight, c.Width, c.Height);
        // Two scalers are needed because changes has to carry what it knows of the last frame from
        // step to step, while whole draws the complete reference image.
        PresentScaler changes, whole;
        PreparePresentScaler(changes, layout, c.Width, c.Height);
        PreparePresentScaler(whole, layout, c.Width, c.Height);
        size_t windowPixels = (size_t)c.WindowWidth * c.WindowHeight;
        std::vector<uint32_t> window(windowPixels, 0x12345678), expected(windowPixels, 0x12345678);
        // Three bands are fewer than the nine edits of step 4, so when those are scattered,
        // changed areas have to be joined to fit.
        const int maxBands = 3;
        PresentBand bands[maxBands];
        // A fixed seed gives the same frames and edits on each run, so a failing step can be
        // repeated.
        uint32_t seed = 1;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
        // Frames: the first, one unchanged, then some rows changed, many rows, a palette change.
        for (int step = 0; step < 6; step++) {
            // The copy taken before drawing is what later tells which window pixels this step
            // altered.
            std::vector<uint32_t> before = window;
            std::vector<int> changed;
            if (step == 0)
                for (uint8_t& b : frame)
                    b = (uint8_t)next();
            int rows = step == 2 ? 1 : step == 3 ? 2 : step == 4 ? 9 : 0;
            for (int i = 0; i < rows; i++) {
                int row = (int)(next() % c.Height);
                // One byte somewhere in the row is flipped with a nonzero value, so a single edit
                // is sure to change the frame, though only in one small place.
                frame[(size_t)row * source.Pitch + next() % source.Pitch] ^= 0x5A;
            }
            // Only palette entry 7 changes, not the frame. A frame of one byte a pixel must then
            // be redrawn whole, while the others do not use the palette and must report no bands.
            if (step == 5)
                palette[7] ^= 0x00FF00;
            int count =
                DrawPresentChanges(changes, source, (uint8_t*)window.data(), c.WindowWidth * 4, false, bands, maxBands);
            DrawPresentFrame(whole, source, (uint8_t*)expected.data(), c.WindowWidth * 4);
            ASSERT_EQ(window, expected) << "step " << step;
            if (step == 1 || (step == 5 && c.BytesPerPixel != 1)) {
                EXPECT_EQ(count, 0) << "step " << step;
            }
            ASSERT_LE(count, maxBands);
            // A downscaled picture leaves some display rows out, and an edit on such a row need
            // not produce a band; so this holds only where every row is shown.
            if (step == 2 && layout.Height >= c.Height) {
                // One byte changed (on a row shown): one segment of one display row redrawn, not the row.
                ASSERT_EQ(count, 1);
                EXPECT_LT(bands[0].Right - bands[0].Left, layout.Width);
            }
            // Every window pixel that differs lies in a band; bands are in order, within the picture.
            int bottom = 0;
            // Each band must start at or below the bottom of the one before, so bands neither
            // overlap nor run backwards.
            for (int i = 0; i < count; i++) {
                EXPECT_LE(bottom, bands[i].Top);
                EXPECT_LT(bands[i].Top, bands[i].Bottom);
                EXPECT_LE(0, bands[i].Left);
                EXPECT_LT(bands[i].Left, bands[i].Right);
                EXPECT_LE(bands[i].Right, layout.Width);
                bottom = bands[i].Bottom;
            }
            EXPECT_LE(bottom, layout.Height);
            int outside = 0;
            for (int y = 0; y < c.WindowHeight; y++) {
                for (int x = 0; x < c.WindowWidth; x++) {
                    size_t at = (size_t)y * c.WindowWidth + x;
                    bool inBand = false;
                    // Bands count from the picture's corner, not the window's, so the layout's
                    // offset is taken off first. In a 450x120 window the picture starts at y 6,
                    // and window row 6 is band row 0.
                    for (int i = 0; i < count; i++)
                        inBand |= y - layout.Y >= bands[i].Top && y - layout.Y < bands[i].Bottom
                            && x - layout.X >= bands[i].Left && x - layout.X < bands[i].Right;
                    // Only missed changes count as errors; a band may also cover pixels that came
                    // out the same.
                    outside += before[at] != window[at] && !inBand;
                }
            }
            EXPECT_EQ(outside, 0) << "step " << step << ": pixels changed outside the bands";
            if (step == 0 || (step == 5 && c.BytesPerPixel == 1)) {
                ASSERT_GT(count, 0);
                EXPECT_EQ(bands[0].Top, 0);
                EXPECT_EQ(bands[count - 1].Bottom, layout.Height) << "a whole frame is one band to the bottom";
                EXPECT_EQ(bands[0].Left, 0);
                EXPECT_EQ(bands[0].Right, layout.Width);
            }
        }
        // Told to, or after a prepare, it draws everything again.
        std::fill(window.begin(), window.end(), 0u);
        EXPECT_GT(
            DrawPresentChanges(changes, source, (uint8_t*)window.data(), c.WindowWidth * 4, true, bands, maxBands), 0);
        // The reference starts from zeros too, since the bars are not drawn and must match the
        // wiped window.
        std::vector<uint32_t> clear(windowPixels, 0u);
        DrawPresentFrame(whole, source, (uint8_t*)clear.data(), c.WindowWidth * 4);
        EXPECT_EQ(window, clear);
        // Preparing again must make the scaler forget the last frame: this time the argument is
        // false, and the whole picture still has to come back.
        PreparePresentScaler(changes, layout, c.Width, c.Height);
        std::fill(window.begin(), window.end(), 0u);
        DrawPresentChanges(changes, source, (uint8_t*)window.data(), c.WindowWidth * 4, false, bands, maxBands);
        EXPECT_EQ(window, clear);
    }
}
