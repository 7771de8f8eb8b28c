// The drawing interface on a 1024 x 768 display of the headless device: sprite
// clipping and the color key, outlines and fills, the Active rule, color
// conversion and pixel reads. Pictures are compared pixel by pixel with a model.
#include "support.h"

#include "app/shell.h"
#include "fault.h"
#include "gfx/display.h"
#include "gfx/draw.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Value never gives this color and it is not the 16-bit key either, so a pixel that still reads
// 0x0841 was not painted by a sprite.
const uint32_t Background = 0x0841;

// Paints the whole screen Background before a test, so that pictures start from known pixels. If
// OpenDisplay fails, the ASSERT in SetUp makes googletest skip the test body, while TearDown still
// runs.
class Draw : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenDisplay(16));
        FillRect(0, 0, ScreenWidth, ScreenHeight, Background);
    }
    void TearDown() override
    {
        // The fixture holds one reference to each surface in Made and gives it up before the
        // display they were created on is closed.
        for (IDirectDrawSurface7* s : Made)
            s->Release();
        CloseDisplay();
    }
    // A color-keyed surface whose pixel (x, y) is Value(x, y), or the key where keyed(x, y).
    IDirectDrawSurface7* Sprite(int width, int height, const std::function<bool(int, int)>& keyed)
    {
        // ASSERT needs a function that returns void, so this check is an EXPECT. The surface goes
        // into Made, so a test must not release it itself.
        IDirectDrawSurface7* s = CreateOffscreenSurface(width, height);
        EXPECT_TRUE(s && ApplyColorKey(s));
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                SetPixel(s, x, y, keyed(x, y) ? ColorKey : Value(x, y));
        Made.push_back(s);
        return s;
    }
    // The row step of 64 tells source pixels apart while x stays below 64: (10, 0) gives 0x100A
    // and (10, 1) gives 0x104A. In a wider source values repeat, as (64, 0) and (0, 1) both give
    // 0x1040.
    static uint32_t Value(int x, int y) { return 0x1000 + x + 64 * y; }
    std::vector<IDirectDrawSurface7*> Made;
};

// Where a sprite of the given source rectangle lands: every screen pixel it covers,
// unclipped placement cut to the screen, with key pixels left out.
Picture ExpectedSprite(const Picture& before, IDirectDrawSurface7* source, int x, int y, int srcX, int srcY, int width,
                       int height)
{
    // Looks at single pixels and trims no rectangle, so a slip in clipping arithmetic cannot be
    // repeated here. Starting from the earlier picture means that pixels outside the sprite must
    // stay unchanged too.
    Picture picture = before;
    for (int row = 0; row < height; row++)
        for (int col = 0; col < width; col++) {
            int sx = x + col, sy = y + row;
            if (sx < 0 || sy < 0 || sx >= ScreenWidth || sy >= ScreenHeight)
                continue;
            uint32_t v = PixelAt(source, srcX + col, srcY + row);
            if (v != ColorKey)
                picture[(size_t)sy * ScreenWidth + sx] = v;
        }
    return picture;
}

struct SpriteCase {
    const char* Name;
    int X, Y, SrcX, SrcY, Width, Height;
    bool Draws;
};

TEST_F(Draw, SpritesAreClippedAtEveryEdge)
{
    // A 96 x 80 source whose frame (16, 8, 64, 64) has a keyed corner.
    IDirectDrawSurface7* source = Sprite(96, 80, [](int x, int y) { return x + y < 30; });
    // The frame's first pixel has x + y = 16 + 8 = 24, so its pixels with column + row below 6 are
    // keyed, 21 in all. Cutting 10 columns or rows at the start removes that corner; the cases
    // trimmed at the right or bottom keep it. At (1000, 750) a piece of 24 x 18 is left, at (-30,
    // -40) one of 34 x 24.
    const SpriteCase cases[] = {
        {"inside", 300, 200, 16, 8, 64, 64, true},
        {"left -10", -10, 100, 16, 8, 64, 64, true},  // source columns from 26 on, 54 wide
        {"right 20 on screen", 1024 - 20, 100, 16, 8, 64, 64, true},
        {"top -10", 500, -10, 16, 8, 64, 64, true},
        {"bottom 20 on screen", 500, 768 - 20, 16, 8, 64, 64, true},
        {"top left corner", -30, -40, 16, 8, 64, 64, true},
        {"bottom right corner", 1000, 750, 16, 8, 64, 64, true},
        {"right edge at 0", -64, 100, 16, 8, 64, 64, false},  // passes the rejection test, trimmed to nothing
        {"right edge at -1", -65, 100, 16, 8, 64, 64, false},
        {"left edge at the width", 1024, 100, 16, 8, 64, 64, false},
        {"left edge past the width", 1025, 100, 16, 8, 64, 64, false},
        {"bottom edge at 0", 300, -64, 16, 8, 64, 64, false},
        {"top edge at the height", 300, 768, 16, 8, 64, 64, false},
        {"top edge past the height", 300, 769, 16, 8, 64, 64, false},
        {"far off", -2000000000, 2000000000, 16, 8, 64, 64, false},
    };
    for (const SpriteCase& c : cases) {
        FillRect(0, 0, ScreenWidth, ScreenHeight, Background);
        Picture before = Snapshot(DrawSurface);
        DrawSprite(c.X, c.Y, c.SrcX, c.SrcY, c.Width, c.Height, source);
        Picture expected = ExpectedSprite(before, source, c.X, c.Y, c.SrcX, c.SrcY, c.Width, c.Height);
        // Checks the model itself: expected differs from before as soon as one unkeyed pixel lands
        // on the screen. Without this, a case meant to draw could pass by comparing two blank
        // pictures.
        EXPECT_EQ(expected != before, c.Draws) << c.Name;
        SamePicture(DrawSurface, expected, c.Name);
    }
}

// Pins the clip to fixed numbers instead of ExpectedSprite. At x = -10 the screen's column 0 shows
// source column 10, and 64 - 10 = 54 columns remain, 0 to 53. At x = 1004 the last screen column
// shows source column 1023 - 1004 = 19.
TEST_F(Draw, LeftClipStartsTenColumnsIn)
{
    IDirectDrawSurface7* source = Sprite(64, 64, [](int, int) { return false; });
    DrawSprite(-10, 0, 0, 0, 64, 64, source);
    EXPECT_EQ(PixelAt(DrawSurface, 0, 0), Value(10, 0));
    EXPECT_EQ(PixelAt(DrawSurface, 53, 5), Value(63, 5));
    EXPECT_EQ(PixelAt(DrawSurface, 54, 5), Background);
    DrawSprite(ScreenWidth - 20, 100, 0, 0, 64, 64, source);
    EXPECT_EQ(PixelAt(DrawSurface, ScreenWidth - 1, 100), Value(19, 0));
}

TEST_F(Draw, KeyedPixelsAreNotDrawn)
{
    // A checkerboard of blocks 3 wide and 2 high, starting with a keyed one. Pixel (3, 0) gives 1
    // + 0, which is odd, so it carries Value(3, 0).
    IDirectDrawSurface7* source = Sprite(40, 30, [](int x, int y) { return (x / 3 + y / 2) % 2 == 0; });
    DrawSpriteTo(5, 7, 0, 0, 40, 30, source, DrawSurface);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            uint32_t want = (x / 3 + y / 2) % 2 == 0 ? Background : Value(x, y);
            ASSERT_EQ(PixelAt(DrawSurface, 5 + x, 7 + y), want) << x << ", " << y;
        }
    // Without the key every pixel is copied.
    DrawSpriteOpaque(100, 100, 0, 0, 40, 30, source);
    EXPECT_EQ(PixelAt(DrawSurface, 100, 100), ColorKey);
    EXPECT_EQ(PixelAt(DrawSurface, 103, 100), Value(3, 0));
}

TEST_F(Draw, NullSourceDrawsNothing)
{
    Picture before = Snapshot(DrawSurface);
    DrawSprite(10, 10, 0, 0, 32, 32, nullptr);
    DrawSpriteTo(10, 10, 0, 0, 32, 32, nullptr, DrawSurface);
    DrawSpriteOpaque(10, 10, 0, 0, 32, 32, nullptr);
    DrawSpriteStretched(10, 10, 0, 0, 32, 32, 64, 64, nullptr);
    SamePicture(DrawSurface, before, "null source");
}

// The border pixels of (x, y, width, height) in one color.
Picture Outline(Picture picture, int x, int y, int width, int height, uint32_t color)
{
    // Paints its own copy, so the caller's snapshot stays usable. The indexes are not checked: the
    // rectangle must lie wholly on the screen.
    for (int row = y; row < y + height; row++)
        for (int col = x; col < x + width; col++)
            if (row == y || row == y + height - 1 || col == x || col == x + width - 1)
                picture[(size_t)row * ScreenWidth + col] = color;
    return picture;
}

TEST_F(Draw, FrameRectPaintsExactlyTheBorder)
{
    Picture before = Snapshot(DrawSurface);
    FrameRect(49, 737, 152, 17, 0xFFFF);
    SamePicture(DrawSurface, Outline(before, 49, 737, 152, 17, 0xFFFF), "frame");
    // The last column is 49 + 152 - 1 = 200 and the last row 737 + 17 - 1 = 753; one step further
    // must be untouched.
    EXPECT_EQ(PixelAt(DrawSurface, 200, 753), 0xFFFFu);
    EXPECT_EQ(PixelAt(DrawSurface, 201, 753), Background);
    EXPECT_EQ(PixelAt(DrawSurface, 200, 754), Background);
}

TEST_F(Draw, BevelRectCornersGoToTheTopLeftColor)
{
    const uint32_t light = 0xFFFF, dark = 0x1111;
    BevelRect(10, 20, 30, 40, light, dark);
    // The far edges are column 10 + 30 - 1 = 39 and row 20 + 40 - 1 = 59. Light takes the top and
    // left edges with both their ends, which leaves dark just the bottom right corner.
    EXPECT_EQ(PixelAt(DrawSurface, 10, 20), light);       // top left
    EXPECT_EQ(PixelAt(DrawSurface, 39, 20), light);       // top right
    EXPECT_EQ(PixelAt(DrawSurface, 10, 59), light);       // bottom left
    EXPECT_EQ(PixelAt(DrawSurface, 39, 59), dark);        // bottom right
    EXPECT_EQ(PixelAt(DrawSurface, 39, 40), dark);        // right edge
    EXPECT_EQ(PixelAt(DrawSurface, 25, 59), dark);        // bottom edge
    EXPECT_EQ(PixelAt(DrawSurface, 25, 40), Background);  // inside
    // One pixel wide: the left edge, drawn last, covers the whole column.
    BevelRectTo(100, 100, 1, 9, light, dark, DrawSurface);
    for (int y = 100; y < 109; y++)
        EXPECT_EQ(PixelAt(DrawSurface, 100, y), light) << y;
    EXPECT_EQ(PixelAt(DrawSurface, 101, 104), Background);
}

// The Clip fields hold the rectangle after it is cut to the view. The edges that are drawn run
// along this cut rectangle, not along the one passed in.
struct InViewCase {
    const char* Name;
    int X, Y, Width, Height;
    bool Top, Bottom, Left, Right;  // which edges the view lets through
    int ClipX, ClipY, ClipWidth, ClipHeight;
};

// Near and far sides follow different rules. The top is drawn when Y is greater than the view's
// first row, so 100 fails and 101 passes; the left edge is alike. The bottom is drawn when Y +
// Height does not pass the view's end: 210 + 40 = 250 passes, 220 + 40 = 260 fails. The right edge
// is alike, with 250 + 50 = 300 passing.
TEST_F(Draw, FrameRectInViewDrawsTheEdgesInsideTheView)
{
    // View (100, 100, 200, 150): rows 100..249, columns 100..299.
    const InViewCase cases[] = {
        {"inside", 150, 150, 50, 40, true, true, true, true, 150, 150, 50, 40},
        {"top on the view's first row", 150, 100, 50, 40, false, true, true, true, 150, 100, 50, 40},
        {"top one row lower", 150, 101, 50, 40, true, true, true, true, 150, 101, 50, 40},
        {"left on the first column", 100, 150, 50, 40, true, true, false, true, 100, 150, 50, 40},
        {"right on the last column", 250, 150, 50, 40, true, true, true, true, 250, 150, 50, 40},
        {"bottom on the last row", 150, 210, 50, 40, true, true, true, true, 150, 210, 50, 40},
        {"bottom below the view", 150, 220, 50, 40, true, false, true, true, 150, 220, 50, 30},
        {"left of the view", 80, 150, 50, 40, true, true, false, true, 100, 150, 30, 40},
        {"larger than the view", 50, 50, 400, 300, false, false, false, false, 100, 100, 200, 150},
    };
    for (const InViewCase& c : cases) {
        FillRect(0, 0, ScreenWidth, ScreenHeight, Background);
        Picture expected = Snapshot(DrawSurface);
        auto paint = [&](int x, int y, int w, int h) {
            for (int row = y; row < y + h; row++)
                for (int col = x; col < x + w; col++)
                    expected[(size_t)row * ScreenWidth + col] = 0xFFFF;
        };
        // A skipped edge does not take its corners with it. With Y = 100 the top is left out, yet
        // the left and right edges still start on that row and color (150, 100) and (199, 100).
        if (c.Top)
            paint(c.ClipX, c.ClipY, c.ClipWidth, 1);
        if (c.Bottom)
            paint(c.ClipX, c.ClipY + c.ClipHeight - 1, c.ClipWidth, 1);
        if (c.Left)
            paint(c.ClipX, c.ClipY, 1, c.ClipHeight);
        if (c.Right)
            paint(c.ClipX + c.ClipWidth - 1, c.ClipY, 1, c.ClipHeight);
        FrameRectInView(c.X, c.Y, c.Width, c.Height, 100, 100, 200, 150, 0xFFFF);
        SamePicture(DrawSurface, expected, c.Name);
    }
}

TEST_F(Draw, FillRectInViewIsCutToTheView)
{
    // The Fill fields are the overlap of rectangle and view. For x = 80 and width 50, columns
    // 80..129 are cut to 100..129, 30 wide. Without an overlap they are zero, so the loop below
    // paints nothing and the screen must stay as it was.
    struct Case {
        const char* Name;
        int X, Y, Width, Height;
        int FillX, FillY, FillWidth, FillHeight;  // 0 wide: nothing
    };
    const Case cases[] = {
        {"inside", 120, 130, 20, 10, 120, 130, 20, 10},
        {"wholly left", 10, 130, 50, 10, 0, 0, 0, 0},
        {"wholly above", 120, 10, 20, 50, 0, 0, 0, 0},
        {"wholly right", 400, 130, 20, 10, 0, 0, 0, 0},
        {"over the left edge", 80, 130, 50, 10, 100, 130, 30, 10},
        {"over the bottom right corner", 290, 240, 50, 50, 290, 240, 10, 10},
        {"larger than the view", 0, 0, 1000, 700, 100, 100, 200, 150},
    };
    for (const Case& c : cases) {
        FillRect(0, 0, ScreenWidth, ScreenHeight, Background);
        Picture expected = Snapshot(DrawSurface);
        for (int row = c.FillY; row < c.FillY + c.FillHeight; row++)
            for (int col = c.FillX; col < c.FillX + c.FillWidth; col++)
                expected[(size_t)row * ScreenWidth + col] = 0x7777;
        FillRectInView(c.X, c.Y, c.Width, c.Height, 100, 100, 200, 150, 0x7777);
        SamePicture(DrawSurface, expected, c.Name);
    }
}

TEST_F(Draw, NothingDrawsWhileInactive)
{
    IDirectDrawSurface7* source = Sprite(32, 32, [](int x, int) { return x < 4; });
    IDirectDrawSurface7* target = CreateOffscreenSurface(64, 64);
    Made.push_back(target);
    struct Operation {
        const char* Name;
        std::function<void()> Call;
    };
    const Operation operations[] = {
        {"DrawSprite", [&] { DrawSprite(10, 10, 0, 0, 32, 32, source); }},
        {"DrawSpriteTo", [&] { DrawSpriteTo(10, 10, 0, 0, 32, 32, source, target); }},
        {"DrawSpriteOpaque", [&] { DrawSpriteOpaque(10, 10, 0, 0, 32, 32, source); }},
        {"DrawSpriteStretched", [&] { DrawSpriteStretched(10, 10, 0, 0, 32, 32, 64, 64, source); }},
        {"FillRect", [&] { FillRect(10, 10, 5, 5, 0xFFFF); }},
        {"FillRectTo", [&] { FillRectTo(10, 10, 5, 5, 0xFFFF, target); }},
        {"FrameRect", [&] { FrameRect(10, 10, 5, 5, 0xFFFF); }},
        {"FrameRectTo", [&] { FrameRectTo(10, 10, 5, 5, 0xFFFF, target); }},
        {"BevelRect", [&] { BevelRect(10, 10, 5, 5, 0xFFFF, 0x1234); }},
        {"BevelRectTo", [&] { BevelRectTo(10, 10, 5, 5, 0xFFFF, 0x1234, target); }},
        {"FrameRectInView", [&] { FrameRectInView(10, 10, 20, 20, 0, 0, 64, 64, 0xFFFF); }},
        {"FrameRectInViewTo", [&] { FrameRectInViewTo(10, 10, 20, 20, 0, 0, 64, 64, 0xFFFF, target); }},
        {"FillRectInView", [&] { FillRectInView(10, 10, 20, 20, 0, 0, 64, 64, 0xFFFF); }},
        {"FillRectInViewTo", [&] { FillRectInViewTo(10, 10, 20, 20, 0, 0, 64, 64, 0xFFFF, target); }},
        {"DrawText", [&] { DrawText(10, 10, 20, 0xFFFFFF, "Fps - 100"); }},
    };
    for (const Operation& op : operations) {
        // The fills obey the Active rule as well, so both surfaces are reset while Active is still
        // 1. Otherwise the drawing of the previous operation would remain.
        FillRect(0, 0, ScreenWidth, ScreenHeight, Background);
        FillRectTo(0, 0, 64, 64, Background, target);
        Picture screen = Snapshot(DrawSurface), other = Snapshot(target);
        Active = 0;
        op.Call();
        Active = 1;
        std::string name = op.Name;
        SamePicture(DrawSurface, screen, name + " inactive");
        SamePicture(target, other, name + " inactive, other surface");
        // The same call while active does draw, so the check above means something.
        op.Call();
        // Some operations draw on the screen and others on target, so a change on either one
        // counts.
        EXPECT_TRUE(Snapshot(DrawSurface) != screen || Snapshot(target) != other) << name << " draws nothing at all";
    }
}

TEST_F(Draw, StretchedSpritesScaleAndTrim)
{
    IDirectDrawSurface7* source = Sprite(16, 16, [](int, int) { return false; });
    // Twice as wide and three times as high, so a source pixel becomes a 2 x 3 block: screen
    // offset (5, 7) shows source pixel (2, 2).
    DrawSpriteStretched(100, 100, 0, 0, 16, 16, 32, 48, source);
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 32; x++)
            ASSERT_EQ(PixelAt(DrawSurface, 100 + x, 100 + y), Value(x / 2, y / 3)) << x << ", " << y;
    // Unscaled and off the left and top edges: trimmed exactly as a sprite is.
    FillRect(0, 0, ScreenWidth, ScreenHeight, Background);
    Picture before = Snapshot(DrawSurface);
    // Five columns and seven rows fall off the screen, which leaves 16 - 5 = 11 columns and 16 - 7
    // = 9 rows, starting at source pixel (5, 7).
    DrawSpriteStretched(-5, -7, 0, 0, 16, 16, 16, 16, source);
    Picture expected = before;
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 11; x++)
            expected[(size_t)y * ScreenWidth + x] = Value(x + 5, y + 7);
    SamePicture(DrawSurface, expected, "unscaled, trimmed");
    // Scaled and past the right edge: what lands on the screen keeps the scale.
    DrawSpriteStretched(ScreenWidth - 8, 300, 0, 0, 16, 16, 32, 32, source);
    // Just 8 of the 32 columns are on the screen. The last has offset 7, and 7 / 2 = 3; squeezing
    // the whole source into those 8 columns would give 15 instead. Row 331 has offset 31, and 31 /
    // 2 = 15.
    EXPECT_EQ(PixelAt(DrawSurface, ScreenWidth - 8, 300), Value(0, 0));
    EXPECT_EQ(PixelAt(DrawSurface, ScreenWidth - 1, 331), Value(3, 15));
}

TEST_F(Draw, ReadPixelGivesWhatWasDrawn)
{
    FillRect(7, 9, 1, 1, 0xABCD);
    EXPECT_EQ(ReadPixel(7, 9), 0xABCDu);
    EXPECT_EQ(ReadPixel(8, 9), Background);
    EXPECT_EQ(ReadPixel(ScreenWidth - 1, ScreenHeight - 1), Background);
    // Off the surface it reads 0 instead of outside the pixels.
    EXPECT_EQ(ReadPixel(-1, 0), 0u);
    // ScreenHeight is the first row past the surface. Background is not 0, so this zero cannot be
    // mistaken for a pixel of the empty screen.
    EXPECT_EQ(ReadPixel(0, ScreenHeight), 0u);
}

struct ColorCase {
    int Bpp;
    int Red, Green, Blue;
    uint32_t Pixel;
};

class Colors : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { CloseDisplay(); }
};

TEST_P(Colors, RgbToPixelGivesTheDisplaysValue)
{
    int bpp = GetParam();
    ASSERT_TRUE(OpenDisplay(bpp));
    // At 16 bits red and blue keep their top 5 bits and green its top 6. So (8, 4, 8) sets the
    // lowest bit of all three, 0x0800 + 0x0020 + 0x0001 = 0x0821, and (7, 3, 7) loses everything.
    // At 8 bits the results are palette indexes.
    const ColorCase cases[] = {
        {16, 255, 0, 255, 0xF81F},
        {16, 0, 0, 0, 0},
        {16, 255, 255, 255, 0xFFFF},
        {16, 8, 4, 8, 0x0821},
        {16, 7, 3, 7, 0},
        {16, 0x1FF, 0x100, 0x1FF, 0xF81F},  // only the low 8 bits count
        {32, 0, 0, 0, 0},
        {32, 255, 0, 255, 0xFF00FF},
        {32, 1, 2, 3, 0x010203},
        {8, 255, 0, 255, 254},
        {8, 0, 0, 0, 0},
        {8, 255, 255, 255, 255},
        {8, 130, 129, 131, 130},
    };
    for (const ColorCase& c : cases) {
        if (c.Bpp == bpp) {
            EXPECT_EQ(RgbToPixel(c.Red, c.Green, c.Blue), c.Pixel) << c.Red << ", " << c.Green << ", " << c.Blue;
        }
    }
    // Inactive makes no difference: the conversion is not drawing.
    Active = 0;
    // The key is magenta at all three depths: 254, 0xF81F and 0xFF00FF in the table above.
    EXPECT_EQ(RgbToPixel(255, 0, 255), ColorKey);
}

INSTANTIATE_TEST_SUITE_P(Depth, Colors, ::testing::Values(8, 16, 32),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });

TEST_F(Draw, RgbToPixelIsZeroWithoutTheProbe)
{
    // White is asked for because its real value, 0xFFFF, cannot be confused with the 0 of a
    // failure. The call after FaultClearAll shows that a failure is not remembered, and the last
    // call that the 0xFFFF just found is not reused once ProbeSurface is lost.
    FaultArm("ddraw.GetDC", 1);
    EXPECT_EQ(RgbToPixel(255, 255, 255), 0u);
    FaultClearAll();
    EXPECT_EQ(RgbToPixel(255, 255, 255), 0xFFFFu);
    ProbeSurface->Lost = true;
    EXPECT_EQ(RgbToPixel(255, 255, 255), 0u);
}

}  // namespace
