// The fast pixel loops against plain reference loops, on random pictures,
// shapes with long opaque runs, and every pixel size.
#include "pixel_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <random>

namespace {

// A surface laid out as the display's are (rows padded to 32 bytes), on memory of the test's own.
struct Surface {
    // What the pixel functions are given; its pointers lead into Memory, which holds the bytes the
    // tests compare.
    IDirectDrawSurface7 s;
    std::vector<uint8_t> Memory;
    Surface(int width, int height, int bytesPerPixel)
    {
        s.Width = width;
        s.Height = height;
        s.BytesPerPixel = bytesPerPixel;
        // Rounds the row up to a multiple of 32: 130 pixels of 2 bytes are 260 bytes, and (260 +
        // 31) / 32 * 32 gives 288, so 28 bytes of padding.
        s.Pitch = (width * bytesPerPixel + 31) / 32 * 32;
        Memory.assign((size_t)s.Pitch * height, 0);
        // These pointers stay good only because Memory is never resized after this.
        s.Memory = s.Pixels = Memory.data();
        s.MemoryBytes = Memory.size();
    }
    // A copied s would still point into the other surface's Memory.
    Surface(const Surface&) = delete;
    // Copies the bytes, padding included, and leaves s alone. Both surfaces must have the same
    // size and pixel size, as nothing checks the length.
    void CopyFrom(const Surface& other) { std::copy(other.Memory.begin(), other.Memory.end(), Memory.begin()); }
    // Runs before Memory is destroyed, so whatever is kept for s is released while its pixels
    // still exist.
    ~Surface() { PixelReleaseCache(&s); }
    uint32_t Get(int x, int y) const
    {
        uint32_t v = 0;
        // Fills the low bytes of v, on a little-endian machine, and leaves the rest zero, so
        // pixels of every size compare as plain numbers.
        memcpy(&v, s.Pixels + (size_t)y * s.Pitch + (size_t)x * s.BytesPerPixel, s.BytesPerPixel);
        return v;
    }
    void Set(int x, int y, uint32_t v)
    {
        memcpy(s.Pixels + (size_t)y * s.Pitch + (size_t)x * s.BytesPerPixel, &v, s.BytesPerPixel);
    }
};

// Indexed by bytes per pixel, so only entries 1, 2 and 4 are used; 0 and 3 just fill the gaps.
const uint32_t Keys[5] = {0, 0xFE, 0xF81F, 0, 0xFF00FF};

// Noise: each pixel is the key with probability 1/2, else a random value.
void Noise(Surface& surface, uint32_t key, std::mt19937& random)
{
    // Four bytes are a case of their own because shifting a 32-bit value by 32 is undefined; for 2
    // bytes the shift gives 65536 - 1 = 0xFFFF.
    uint32_t mask = surface.s.BytesPerPixel == 4 ? 0xFFFFFFFFu : (1u << (8 * surface.s.BytesPerPixel)) - 1;
    for (int y = 0; y < surface.s.Height; y++)
        for (int x = 0; x < surface.s.Width; x++)
            surface.Set(x, y, random() % 2 ? key : random() & mask);
}

// Shapes: filled ellipses with holes, in frames side by side as on a sprite sheet.
void Shapes(Surface& surface, uint32_t key, int frame, std::mt19937& random)
{
    uint32_t mask = surface.s.BytesPerPixel == 4 ? 0xFFFFFFFFu : (1u << (8 * surface.s.BytesPerPixel)) - 1;
    for (int y = 0; y < surface.s.Height; y++)
        for (int x = 0; x < surface.s.Width; x++) {
            // Scales the place within a frame to -1 up to just under 1. With frame 60, x = 75 is
            // column 15 of the second frame, and (15 - 30) / 30 = -0.5.
            double fx = (x % frame - frame / 2.0) / (frame / 2.0), fy = (y % frame - frame / 2.0) / (frame / 2.0);
            double hx = fx - 0.3, hy = fy + 0.2;
            bool inside = fx * fx + fy * fy < 0.9 && hx * hx + hy * hy > 0.04;
            // A random value that happens to be the key has its low bit flipped, so a shape is
            // opaque throughout and its runs break only at the edge and the hole.
            uint32_t v = random() & mask;
            if (v == key)
                v ^= 1;
            surface.Set(x, y, inside ? v : key);
        }
}

// Fills the padding as well as the pixels, so a stray write beyond a row's end shows up in Expect.
void Random(Surface& surface, std::mt19937& random)
{
    for (auto& b : surface.Memory)
        b = (uint8_t)random();
}

void Expect(const Surface& got, const Surface& want, const char* what)
{
    // Compares all bytes, padding included; the search below only serves to name the first wrong
    // pixel. When every pixel agrees, the difference must lie in the padding.
    if (got.Memory == want.Memory)
        return;
    for (int y = 0; y < got.s.Height; y++)
        for (int x = 0; x < got.s.Width; x++)
            if (got.Get(x, y) != want.Get(x, y)) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << got.Get(x, y)
                              << ", reference " << want.Get(x, y);
                return;
            }
    ADD_FAILURE() << what << ": bytes outside the pixels differ";
}

// The rule in its plainest form: each pixel that is not the key goes to the same offset from (x,
// y) as it has from the corner of r. It does not clip, and it reads while it writes, so
// overlapping copies need a snapshot as source.
void ReferenceKeyed(Surface& dest, int x, int y, const Surface& source, const RECT& r, uint32_t key)
{
    for (int row = r.top; row < r.bottom; row++)
        for (int col = r.left; col < r.right; col++) {
            uint32_t v = source.Get(col, row);
            if (v != key)
                dest.Set(x + col - r.left, y + row - r.top, v);
        }
}

RECT RandomRect(const Surface& surface, std::mt19937& random, int maxWidth)
{
    // Width and height are at least 1, so no rectangle is empty. The + 1 below lets it touch the
    // far edge: at full width, random() % 1 leaves only 0.
    int w = 1 + random() % std::min(maxWidth, surface.s.Width);
    int h = 1 + random() % surface.s.Height;
    int l = random() % (surface.s.Width - w + 1), t = random() % (surface.s.Height - h + 1);
    return RECT{l, t, l + w, t + h};
}

class PixelOps : public ::testing::TestWithParam<int> { };

TEST_P(PixelOps, KeyedCopyMatchesReference)
{
    int bpp = GetParam();
    uint32_t key = Keys[bpp];
    // A fixed seed, so a failure comes back the same on the next run.
    std::mt19937 random(bpp * 7 + 1);
    // Noise, then shapes whose runs fall in the shorter copy classes, then shapes
    // long enough for runs of over 256 bytes at 16 and 32 bits.
    for (int pattern = 0; pattern < 3; pattern++) {
        Surface source(300, 120, bpp);
        if (pattern == 0)
            Noise(source, key, random);
        else
            Shapes(source, key, pattern == 1 ? 60 : 300, random);
        Surface background(320, 140, bpp);
        Random(background, random);
        for (int i = 0; i < 150; i++) {
            // Both start from one random background, so a key pixel wrongly written or an opaque
            // one wrongly skipped shows.
            Surface got(320, 140, bpp), want(320, 140, bpp);
            got.CopyFrom(background);
            want.CopyFrom(background);
            // Narrow and wide rectangles reach the vector loop and the listed runs.
            RECT r = RandomRect(source, random, i % 3 == 0 ? 16 : 300);
            if (i % 5 == 1) {
                r.left = 0;  // whole rows take their own loop
                r.right = source.s.Width;
            } else if (i % 5 == 3) {
                // Rows of one or two vectors, as a star's cell or a shot's, taken some at a time.
                int width = (32 + 16 * (i / 5 % 3)) / bpp;
                // Widths go through 32, 48 and 64 bytes, which is 8, 12 and 16 pixels at 32 bits.
                // Near the right edge the rectangle moves left rather than shrinking: left 295 and
                // width 32 become 268 to 300.
                r.right = std::min(r.left + width, source.s.Width);
                r.left = r.right - width;
            }
            // The target always fits, since the source is at most 300 by 120 and the destination
            // 320 by 140; clipping is not tested here.
            int x = random() % (got.s.Width - (r.right - r.left) + 1),
                y = random() % (got.s.Height - (r.bottom - r.top) + 1);
            PixelCopyKeyed(&got.s, x, y, &source.s, r, key);
            ReferenceKeyed(want, x, y, source, r, key);
            Expect(got, want, pattern ? "shapes" : "noise");
            if (HasFailure())
                return;
        }
    }
}

TEST_P(PixelOps, KeyedCopyFollowsChangedSource)
{
    int bpp = GetParam();
    uint32_t key = Keys[bpp];
    std::mt19937 random(3);
    Surface source(200, 50, bpp);
    Shapes(source, key, 50, random);
    RECT all = {0, 0, 200, 50};
    // Blits of an unchanged surface soon go by its listed runs ...
    for (int i = 0; i < 4; i++) {
        // Fresh destinations each time, so one blit cannot hide what the next leaves out.
        Surface got(200, 50, bpp), want(200, 50, bpp);
        PixelCopyKeyed(&got.s, 0, 0, &source.s, all, key);
        ReferenceKeyed(want, 0, 0, source, all, key);
        Expect(got, want, "unchanged");
    }
    // ... and drawing on it moves its generation on: every later blit sees the new pixels.
    Noise(source, key, random);
    // The test writes to the memory directly, so it has to move the generation on itself.
    source.s.Generation++;
    for (int i = 0; i < 4; i++) {
        Surface got(200, 50, bpp), want(200, 50, bpp);
        PixelCopyKeyed(&got.s, 0, 0, &source.s, all, key);
        ReferenceKeyed(want, 0, 0, source, all, key);
        Expect(got, want, "after change");
    }
    // Another key on the same pixels.
    uint32_t other = source.Get(3, 3);
    for (int i = 0; i < 4; i++) {
        Surface got(200, 50, bpp), want(200, 50, bpp);
        PixelCopyKeyed(&got.s, 0, 0, &source.s, all, other);
        ReferenceKeyed(want, 0, 0, source, all, other);
        Expect(got, want, "other key");
    }
}

TEST_P(PixelOps, CopiesWithinOneSurfaceReadTheSourceFirst)
{
    int bpp = GetParam();
    uint32_t key = Keys[bpp];
    std::mt19937 random(5);
    for (int i = 0; i < 50; i++) {
        Surface surface(100, 60, bpp);
        Noise(surface, key, random);
        Surface before(100, 60, bpp);
        before.CopyFrom(surface);
        RECT r = RandomRect(surface, random, 100);
        int x = random() % (100 - (r.right - r.left) + 1), y = random() % (60 - (r.bottom - r.top) + 1);
        Surface want(100, 60, bpp);
        want.CopyFrom(surface);
        // Reading from the untouched copy defines the right result for an overlap: moving columns
        // 0 to 9 right by 2 puts the old column 2 in column 4, not the column 0 just written
        // there.
        ReferenceKeyed(want, x, y, before, r, key);
        PixelCopyKeyed(&surface.s, x, y, &surface.s, r, key);
        Expect(surface, want, "keyed within");

        Surface plain(100, 60, bpp), plainWant(100, 60, bpp);
        Random(plain, random);
        plainWant.CopyFrom(plain);
        // Needed for the same reason as before: plainWant is written while the loop still reads.
        Surface snapshot(100, 60, bpp);
        snapshot.CopyFrom(plain);
        for (int row = r.top; row < r.bottom; row++)
            for (int col = r.left; col < r.right; col++)
                plainWant.Set(x + col - r.left, y + row - r.top, snapshot.Get(col, row));
        PixelCopy(&plain.s, x, y, &plain.s, r);
        Expect(plain, plainWant, "copy within");
    }
}

TEST_P(PixelOps, FillCopyAndScaleMatchReference)
{
    int bpp = GetParam();
    std::mt19937 random(11);
    uint32_t mask = bpp == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1;
    for (int i = 0; i < 200; i++) {
        // One pair goes through fill, copy and scaling in turn, so each step works on what the
        // last one left.
        Surface got(130, 70, bpp), want(130, 70, bpp);
        Random(got, random);
        want.CopyFrom(got);
        RECT r = RandomRect(got, random, 130);
        if (i % 10 == 0)
            r = RECT{0, 0, 130, 70};
        // All 32 bits are random, so with smaller pixels the fill has to ignore the upper ones.
        uint32_t value = random();
        PixelFill(&got.s, r, value);
        for (int y = r.top; y < r.bottom; y++)
            for (int x = r.left; x < r.right; x++)
                want.Set(x, y, value & mask);
        // A fill of whole rows may write the padding between them, never after its last row.
        if (r.left == 0 && r.right == got.s.Width)
            for (int y = r.top; y + 1 < r.bottom; y++) {
                // Takes over whatever the fill left in the padding, 30 bytes a row at 8 bits (160
                // - 130). The last row is left out, so its padding must still be unchanged.
                size_t row = (size_t)y * got.s.Pitch, shown = (size_t)got.s.Width * bpp;
                std::copy(got.Memory.begin() + row + shown, got.Memory.begin() + row + got.s.Pitch,
                          want.Memory.begin() + row + shown);
            }
        Expect(got, want, "fill");

        Surface source(90, 50, bpp);
        Random(source, random);
        RECT sr = RandomRect(source, random, 90);
        int x = random() % (130 - (sr.right - sr.left) + 1), y = random() % (70 - (sr.bottom - sr.top) + 1);
        PixelCopy(&got.s, x, y, &source.s, sr);
        for (int row = sr.top; row < sr.bottom; row++)
            for (int col = sr.left; col < sr.right; col++)
                want.Set(x + col - sr.left, y + row - sr.top, source.Get(col, row));
        Expect(got, want, "copy");

        // Chosen apart from the source's size, so scaling both enlarges and shrinks, each way on
        // its own.
        RECT dr = RandomRect(got, random, 130);
        PixelCopyScaled(&got.s, dr, &source.s, sr);
        int dw = dr.right - dr.left, dh = dr.bottom - dr.top, sw = sr.right - sr.left, sh = sr.bottom - sr.top;
        // Each target pixel takes the source pixel at its offset scaled and rounded down: 3
        // columns onto 7 are read as 0, 0, 0, 1, 1, 2, 2. The last offset stays below the source's
        // size, so nothing outside sr is read.
        for (int row = 0; row < dh; row++)
            for (int col = 0; col < dw; col++)
                want.Set(dr.left + col, dr.top + row, source.Get(sr.left + col * sw / dw, sr.top + row * sh / dh));
        Expect(got, want, "scaled");
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(BytesPerPixel, PixelOps, ::testing::Values(1, 2, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Names the runs 8bit, 16bit and 32bit; GoogleTest accepts only
                             // letters, digits and underscores here.
                             return std::to_string(info.param * 8) + "bit";
                         });

}  // namespace
