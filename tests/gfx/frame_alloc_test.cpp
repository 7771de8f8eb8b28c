// The drawing a frame does (the clear, sprites, outlines, the two labels, a color
// conversion) allocates nothing once the first frame has warmed the caches.
// Its own executable: it counts every operator new of the process.
#include "support.h"

#include "gfx/display.h"
#include "gfx/draw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// Grows and is never reset, so a test compares two readings of it.
static long Allocations = 0;

// The forms below forward here, so an allocation is counted once whichever form is used. malloc(0)
// may return null, which new must not, hence the 1. Memory comes from malloc, so the delete forms
// must use free.
void* operator new(size_t size)
{
    Allocations++;
    void* p = malloc(size ? size : 1);
    if (!p)
        abort();
    return p;
}
void* operator new[](size_t size)
{
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    free(p);
}
void operator delete[](void* p) noexcept
{
    free(p);
}
void operator delete(void* p, size_t) noexcept
{
    free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    free(p);
}

namespace {

void Frame(IDirectDrawSurface7* sprite)
{
    FillRect(0, 0, ScreenWidth, ScreenHeight, 0);
    // Runs from (-30, -20) to (950, 715), so some sprites are clipped at the left, top or bottom
    // and others are drawn whole.
    for (int i = 0; i < 50; i++)
        DrawSprite(i * 20 - 30, i * 15 - 20, 0, 0, 64, 64, sprite);
    FrameRect(49, 737, 152, 17, RgbToPixel(255, 0, 0));
    FillRect(50, 738, 100, 15, RgbToPixel(0, 255, 0));
    DrawText(10, 10, 20, 0x28FFFF, "Fps - 100");
    DrawText(10, 40, 20, 0x28FFFF, "joystick");
    DrawText(300, 300, 120, 0xFFFFFF, "\xCF\xEE\xE1\xE5\xE4\xE0!");
}

TEST(FramePath, AllocatesNothingAfterTheFirstFrame)
{
    ASSERT_TRUE(OpenDisplay(16));
    IDirectDrawSurface7* sprite = CreateOffscreenSurface(64, 64);
    ASSERT_TRUE(sprite && ApplyColorKey(sprite));
    // A disc of about 24 pixels radius with the key around it, so both kinds of pixel occur.
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            SetPixel(sprite, x, y, (x - 32) * (x - 32) + (y - 32) * (y - 32) < 600 ? 0x1234 : ColorKey);
    // This frame may allocate, so the count is read after it.
    Frame(sprite);
    long before = Allocations;
    for (int i = 0; i < 3; i++)
        Frame(sprite);
    EXPECT_EQ(Allocations - before, 0);
    sprite->Release();
    CloseDisplay();
}

}  // namespace
