// The DirectDraw objects' contract: surface creation and format, locking,
// lost and busy surfaces, the rectangles a blit accepts, the color key, device
// contexts, palettes, and what reaches the screen.
#include "ddraw.h"
#include "fault.h"
#include "gdi.h"
#include "headless/headless.h"
#include "tests/support/surface_support.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The caller owns the window and destroys it after releasing the DirectDraw object that was given
// it.
HWND NewWindow()
{
    HWND window = CreateTestWindow(DefWindowProcA, "ddraw-test");
    ShowWindow(window, SW_SHOW);
    return window;
}

// Describes a plain offscreen surface. The sizes are DWORDs, so a test can pass a value such as
// (DWORD)-5 that is negative once read as an int, and a memory of 0 leaves the choice of memory
// open.
DDSURFACEDESC2 OffscreenDesc(DWORD width, DWORD height, DWORD memory = DDSCAPS_SYSTEMMEMORY)
{
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    // The structure's size as DirectDraw checks it; a description with another value is refused
    // with DDERR_INVALIDPARAMS.
    desc.dwSize = DDSURFACEDESC2_SIZE;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memory;
    return desc;
}

// Just the address, not a copy: good for comparing with a surface's Pixels, but not for reading
// after that surface is released.
const uint8_t* LastPresented = nullptr;  // the pixels of the picture shown last

// Gives each test an exclusive 64x48 display at 16 bits, an offscreen Dest of the same size and a
// 16x16 Source. Surfaces made through Create are released by TearDown, so a test that releases one
// itself must take it out of Made.
class DirectDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window = NewWindow();
        ASSERT_EQ(DirectDrawCreateEx(nullptr, (LPVOID*)&DD, IID_IDirectDraw7, nullptr), DD_OK);
        // Must come before SetDisplayMode, which answers DDERR_NOEXCLUSIVEMODE without it.
        ASSERT_EQ(DD->SetCooperativeLevel(Window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        // Must come before the surfaces are made, because they take their pixel format from the
        // display mode in force at that moment.
        ASSERT_EQ(DD->SetDisplayMode(64, 48, 16, 0, 0), DD_OK);
        // As large as the display, so it covers the whole primary in one blit at 0, 0.
        Dest = Make(64, 48);
        Source = Make(16, 16);
        LastPresented = nullptr;
        HeadlessSetPresentHook([](const DevicePicture& picture) { LastPresented = picture.Pixels; });
    }

    void TearDown() override
    {
        FaultClearAll();
        HeadlessSetPresentHook(nullptr);
        // The surfaces go before the DirectDraw object. The count of 0 expected from its release
        // then shows that the test left no reference on it.
        for (IDirectDrawSurface7* s : Made)
            s->Release();
        // Null if SetUp stopped at the creation of the object.
        if (DD) {
            EXPECT_EQ(DD->Release(), 0u);
        }
        DestroyWindow(Window);
        // The display closes with the last reference to the object, which leaves it free for the
        // next test to open.
        EXPECT_FALSE(HeadlessDisplayOpen());
    }

    // A surface made from the description, released when the test ends.
    IDirectDrawSurface7* Create(DDSURFACEDESC2 desc)
    {
        IDirectDrawSurface7* s = nullptr;
        EXPECT_EQ(DD->CreateSurface(&desc, &s, nullptr), DD_OK);
        // A failed creation is reported above and null is returned; it is kept out of Made, since
        // TearDown calls Release through each entry.
        if (s)
            Made.push_back(s);
        return s;
    }

    IDirectDrawSurface7* Make(int width, int height) { return Create(OffscreenDesc((DWORD)width, (DWORD)height)); }

    IDirectDrawSurface7* MakePrimary()
    {
        DDSURFACEDESC2 desc;
        memset(&desc, 0, sizeof(desc));
        desc.dwSize = DDSURFACEDESC2_SIZE;
        // No width or height is given: the primary takes the size of the display mode. The back
        // buffer count of 1 asks for the chain that GetAttachedSurface walks.
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.dwBackBufferCount = 1;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        return Create(desc);
    }

    // Copies full rows of Pitch bytes, padding included, so two snapshots are equal only when
    // nothing in the surface's memory has changed.
    static std::vector<uint8_t> Snapshot(IDirectDrawSurface7* s)
    {
        SettleSurface(s);
        return std::vector<uint8_t>(s->Pixels, s->Pixels + (size_t)s->Pitch * s->Height);
    }

    HWND Window = nullptr;
    IDirectDraw7* DD = nullptr;
    IDirectDrawSurface7* Dest = nullptr;
    IDirectDrawSurface7* Source = nullptr;
    // Holds one reference for each surface, and TearDown gives it back.
    std::vector<IDirectDrawSurface7*> Made;
};

TEST_F(DirectDraw, CreateSurfaceChecksItsDescription)
{
    // The sizes are refused for different reasons. 100000 x 100000 at two bytes a pixel is
    // 20,000,000,000 bytes, beyond 32 bits; 0x7FFFFFFF pixels make a row of 4,294,967,294 bytes,
    // beyond a signed 32-bit pitch although there is just one row.
    struct Case {
        const char* Name;
        DDSURFACEDESC2 Desc;
        HRESULT Expected;
    } cases[] = {
        {"system memory", OffscreenDesc(16, 16), DD_OK},
        {"no memory named", OffscreenDesc(16, 16, 0), DD_OK},
        {"video memory", OffscreenDesc(16, 16, DDSCAPS_VIDEOMEMORY), DDERR_OUTOFVIDEOMEMORY},
        {"zero width", OffscreenDesc(0, 16), DDERR_INVALIDPARAMS},
        {"negative height", OffscreenDesc(16, (DWORD)-5), DDERR_INVALIDPARAMS},
        {"absurd size", OffscreenDesc(100000, 100000), DDERR_OUTOFMEMORY},
        {"widest row", OffscreenDesc(0x7FFFFFFF, 1), DDERR_OUTOFMEMORY},
    };
    for (Case& c : cases) {
        // Starts as a pointer that is not null and points to no surface, so finding null
        // afterwards proves that a failed CreateSurface clears it.
        IDirectDrawSurface7* s = (IDirectDrawSurface7*)&c;
        EXPECT_EQ(DD->CreateSurface(&c.Desc, &s, nullptr), c.Expected) << c.Name;
        EXPECT_EQ(s != nullptr, c.Expected == DD_OK) << c.Name;
        if (s)
            s->Release();
    }
    DDSURFACEDESC2 desc = OffscreenDesc(16, 16);
    desc.dwSize = 123;
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(DD->CreateSurface(&desc, &s, nullptr), DDERR_INVALIDPARAMS);
    desc = OffscreenDesc(16, 16);
    // The width and height fields are still filled in, but without their flags they do not count.
    desc.dwFlags = DDSD_CAPS;
    EXPECT_EQ(DD->CreateSurface(&desc, &s, nullptr), DDERR_INVALIDPARAMS) << "no size given";
    FaultArm("ddraw.CreateSurface.offscreen");
    desc = OffscreenDesc(16, 16);
    EXPECT_EQ(DD->CreateSurface(&desc, &s, nullptr), DDERR_OUTOFMEMORY);
    EXPECT_EQ(s, nullptr);
}

TEST_F(DirectDraw, SurfacesTakeTheDisplayFormat)
{
    struct {
        int Bpp;
        int Bytes;
        DWORD Red, Green, Blue;
    } cases[] = {{8, 1, 0, 0, 0}, {16, 2, 0xF800, 0x07E0, 0x001F}, {32, 4, 0xFF0000, 0x00FF00, 0x0000FF}};
    for (auto c : cases) {
        // Changing the mode affects surfaces made from here on, so the surface under test is made
        // anew in each pass.
        ASSERT_EQ(DD->SetDisplayMode(64, 48, (DWORD)c.Bpp, 0, 0), DD_OK);
        int width = 0, height = 0, bpp = 0;
        HeadlessDisplayMode(&width, &height, &bpp);
        EXPECT_EQ(bpp, c.Bpp);
        // An odd width forces padding: a row of 33 pixels takes 33, 66 or 132 bytes, so a pitch
        // that is a multiple of 32 has to be larger than the row.
        IDirectDrawSurface7* s = Make(33, 7);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->BytesPerPixel, c.Bytes);
        EXPECT_GE(s->Pitch, 33 * c.Bytes);
        EXPECT_EQ(s->Pitch % 32, 0);
        EXPECT_EQ((uintptr_t)s->Pixels % 32, 0u);
        DDSURFACEDESC2 desc = {};
        desc.dwSize = DDSURFACEDESC2_SIZE;
        ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        EXPECT_EQ(desc.lpSurface, s->Pixels);
        EXPECT_EQ(desc.lPitch, s->Pitch);
        EXPECT_EQ(desc.dwWidth, 33u);
        EXPECT_EQ(desc.dwHeight, 7u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, (DWORD)c.Bpp);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, c.Red);
        EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, c.Green);
        EXPECT_EQ(desc.ddpfPixelFormat.dwBBitMask, c.Blue);
        // At 8 bits the pixels are palette indices, so the color masks are 0 and this flag tells
        // the format apart.
        EXPECT_EQ((desc.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8) != 0, c.Bpp == 8);
        EXPECT_EQ(s->Unlock(nullptr), DD_OK);
        // Checks the visible bytes of each row and steps by Pitch; the padding behind them is not
        // part of the picture.
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 33 * c.Bytes; x++)
                ASSERT_EQ(s->Pixels[y * s->Pitch + x], 0) << "new surfaces start black";
    }
    EXPECT_EQ(DD->SetDisplayMode(64, 48, 24, 0, 0), DDERR_INVALIDMODE);
    FaultArm("ddraw.SetDisplayMode");
    EXPECT_NE(DD->SetDisplayMode(64, 48, 16, 0, 0), DD_OK);
}

TEST_F(DirectDraw, PrimaryIsAChainWithOneBackBuffer)
{
    IDirectDrawSurface7* primary = MakePrimary();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->Width, 64);
    EXPECT_EQ(primary->Height, 48);
    DDSCAPS2 caps = {};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    IDirectDrawSurface7* back = nullptr;
    ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width, 64);
    EXPECT_NE(back, primary);
    FaultArm("ddraw.GetAttachedSurface");
    // Starts as a valid surface, so the null below shows that the failed call cleared it.
    IDirectDrawSurface7* again = primary;
    EXPECT_EQ(primary->GetAttachedSurface(&caps, &again), DDERR_NOTFOUND);
    EXPECT_EQ(again, nullptr);
    // An offscreen surface stands alone, with no back buffer attached to it.
    EXPECT_EQ(Source->GetAttachedSurface(&caps, &again), DDERR_NOTFOUND);

    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = DDSURFACEDESC2_SIZE;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface7* second = nullptr;
    // The first primary is still held in Made, so this request is refused although its description
    // is good.
    EXPECT_NE(DD->CreateSurface(&desc, &second, nullptr), DD_OK) << "one primary at a time";
    FaultArm("ddraw.CreateSurface.primary");
    EXPECT_NE(DD->CreateSurface(&desc, &second, nullptr), DD_OK);
}

TEST_F(DirectDraw, LockedSurfacesAreBusy)
{
    DDSURFACEDESC2 desc = {};
    desc.dwSize = DDSURFACEDESC2_SIZE;
    EXPECT_EQ(Dest->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // Read with the lock already held, so the change seen below belongs to the Unlock, after which
    // the pixels may be different.
    uint32_t generation = Dest->Generation;
    EXPECT_TRUE(Dest->Locked);
    // DDLOCK_WAIT does not wait for a lock held by the program itself; a second Lock fails at once
    // and leaves the first in place.
    EXPECT_EQ(Dest->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    DDBLTFX fx = {};
    fx.dwSize = DDBLTFX_SIZE;
    EXPECT_EQ(Dest->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DDERR_SURFACEBUSY);
    EXPECT_EQ(Dest->BltFast(0, 0, Source, nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
    // The lock counts for both ends of a blit: a locked surface can be neither the target nor the
    // source.
    EXPECT_EQ(Source->BltFast(0, 0, Dest, nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY) << "a locked source";
    HDC dc = nullptr;
    EXPECT_EQ(Dest->GetDC(&dc), DDERR_SURFACEBUSY);
    EXPECT_EQ(Dest->Unlock(nullptr), DD_OK);
    EXPECT_NE(Dest->Generation, generation);
    EXPECT_EQ(Dest->Unlock(nullptr), DDERR_NOTLOCKED);

    desc.dwSize = 100;
    // The size is checked before the surface is marked as locked, so the refusal needs no Unlock.
    EXPECT_EQ(Dest->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_FALSE(Dest->Locked);
}

TEST_F(DirectDraw, LostSurfacesRefuseEverythingUntilRestored)
{
    Fill(Source, 0x4321);
    // Set directly, to stand for a surface whose memory the display has taken away.
    Source->Lost = true;
    DDSURFACEDESC2 desc = {};
    desc.dwSize = DDSURFACEDESC2_SIZE;
    DDBLTFX fx = {};
    fx.dwSize = DDBLTFX_SIZE;
    HDC dc = nullptr;
    EXPECT_EQ(Source->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(Source->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(Source->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DDERR_SURFACELOST);
    EXPECT_EQ(Dest->BltFast(0, 0, Source, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST) << "from a lost source";
    EXPECT_EQ(Source->BltFast(0, 0, Dest, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST) << "onto a lost surface";
    EXPECT_EQ(Source->GetDC(&dc), DDERR_SURFACELOST);
    // Works on a lost surface, where the calls above fail, and gives back memory filled with 0 in
    // place of the 0x4321 picture.
    EXPECT_EQ(Source->Restore(), DD_OK);
    EXPECT_EQ(Source->IsLost(), DD_OK);
    EXPECT_EQ(Pixel16(Source, 3, 3), 0) << "the memory comes back, the picture does not";

    FaultArm("ddraw.Lock.lost", 1);
    EXPECT_EQ(Source->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    // The fault was armed for a single Lock and is used up, so this answer comes from the surface
    // having been marked as lost.
    EXPECT_EQ(Source->IsLost(), DDERR_SURFACELOST) << "stays lost until restored";
    Source->Restore();
    FaultArm("ddraw.IsLost", 1);
    EXPECT_EQ(Source->IsLost(), DDERR_SURFACELOST);
    // The loss reported by IsLost is lasting too: the blit that follows is refused without a fault
    // of its own.
    EXPECT_EQ(Source->BltFast(0, 0, Dest, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
}

TEST_F(DirectDraw, DeviceContextKeepsTheSurfaceBusy)
{
    HDC dc = nullptr;
    ASSERT_EQ(Dest->GetDC(&dc), DD_OK);
    ASSERT_NE(dc, nullptr);
    HDC other = nullptr;
    EXPECT_EQ(Dest->GetDC(&other), DDERR_SURFACEBUSY);
    DDSURFACEDESC2 desc = {};
    desc.dwSize = DDSURFACEDESC2_SIZE;
    EXPECT_EQ(Dest->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(Dest->BltFast(0, 0, Source, nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
    // The refusal must leave the context in force, since Dest releases the same one successfully
    // just below.
    EXPECT_NE(Source->ReleaseDC(dc), DD_OK) << "not this surface's context";
    uint32_t generation = Dest->Generation;
    EXPECT_EQ(Dest->ReleaseDC(dc), DD_OK);
    // GDI may have drawn through the context, so its release moves Generation on as an Unlock
    // does.
    EXPECT_NE(Dest->Generation, generation);
    EXPECT_EQ(Dest->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    Dest->Unlock(nullptr);
    FaultArm("ddraw.GetDC");
    EXPECT_NE(Dest->GetDC(&dc), DD_OK);
    // The variable still held the context released earlier; a failed GetDC overwrites it, so the
    // stale handle cannot be used by mistake.
    EXPECT_EQ(dc, nullptr);
}

TEST_F(DirectDraw, BltFastRefusesRectanglesThatDoNotFit)
{
    // Dest is 64x48 and a whole Source 16x16, so 48, 32 is the last position that fits: 48 + 16 =
    // 64 and 32 + 16 = 48. One step further is refused outright, not clipped. X and Y are
    // unsigned, so -1 arrives as 4294967295. A rectangle with left equal to right is accepted and
    // draws nothing.
    struct Case {
        const char* Name;
        DWORD X, Y;
        bool WholeSource;
        RECT Rect;
        DWORD Flags;
        HRESULT Expected;
        bool Draws;
    } cases[] = {
        {"whole source", 0, 0, true, {}, 0, DD_OK, true},
        {"bottom right corner", 48, 32, true, {}, 0, DD_OK, true},
        {"one past the right", 49, 32, true, {}, 0, DDERR_INVALIDRECT, false},
        {"one past the bottom", 0, 33, true, {}, 0, DDERR_INVALIDRECT, false},
        {"left of the surface", (DWORD)-1, 0, true, {}, 0, DDERR_INVALIDRECT, false},
        {"part of the source", 10, 10, false, {2, 3, 6, 9}, 0, DD_OK, true},
        {"source left of its surface", 0, 0, false, {-1, 0, 4, 4}, 0, DDERR_INVALIDRECT, false},
        {"source past its surface", 0, 0, false, {0, 0, 17, 4}, 0, DDERR_INVALIDRECT, false},
        {"inverted source", 0, 0, false, {6, 4, 2, 8}, 0, DDERR_INVALIDRECT, false},
        {"empty source", 0, 0, false, {4, 4, 4, 8}, 0, DD_OK, false},
        {"key asked, none set", 0, 0, true, {}, DDBLTFAST_SRCCOLORKEY, DDERR_NOCOLORKEY, false},
    };
    Fill(Source, 0x1111);
    for (const Case& c : cases) {
        // Painted anew for each case, so that pixels drawn by the case before cannot be taken for
        // this one's.
        Fill(Dest, 0x2222);
        std::vector<uint8_t> before = Snapshot(Dest);
        RECT rect = c.Rect;
        HRESULT hr = Dest->BltFast(c.X, c.Y, Source, c.WholeSource ? nullptr : &rect, DDBLTFAST_WAIT | c.Flags);
        EXPECT_EQ(hr, c.Expected) << c.Name;
        // Works both ways: an accepted blit must change the surface, and a refused one must leave
        // each byte as it was.
        EXPECT_EQ(Snapshot(Dest) != before, c.Draws) << c.Name;
        if (c.Draws) {
            // The right and bottom edges are exclusive: {2, 3, 6, 9} is 4 wide and 6 high, so at
            // 10, 10 its last pixel lands on 13, 15.
            int w = c.WholeSource ? 16 : c.Rect.right - c.Rect.left;
            int h = c.WholeSource ? 16 : c.Rect.bottom - c.Rect.top;
            EXPECT_EQ(Pixel16(Dest, (int)c.X, (int)c.Y), 0x1111) << c.Name;
            EXPECT_EQ(Pixel16(Dest, (int)c.X + w - 1, (int)c.Y + h - 1), 0x1111) << c.Name;
            // The pixel just right of the drawn area must keep the background. A blit that reaches
            // column 63 has no such pixel.
            if ((int)c.X + w < 64) {
                EXPECT_EQ(Pixel16(Dest, (int)c.X + w, (int)c.Y), 0x2222) << c.Name;
            }
        }
    }
    EXPECT_EQ(Dest->BltFast(0, 0, nullptr, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDPARAMS);
    EXPECT_EQ(LastPresented, nullptr) << "offscreen blits show nothing";
}

TEST_F(DirectDraw, SourceColorKeySkipsKeyPixels)
{
    Fill(Source, 0x0001);
    // Key pixels in the even columns of row 5 alone, so that 0, 5 is skipped while its neighbours
    // 1, 5 and 0, 4 are drawn.
    for (int x = 0; x < 16; x += 2)
        Pixel16(Source, x, 5) = 0xF81F;
    // Low and high are the same value, which is what makes this one key and not a range.
    DDCOLORKEY key = {0xF81F, 0xF81F};
    ASSERT_EQ(Source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    Fill(Dest, 0x2222);
    ASSERT_EQ(Dest->BltFast(0, 0, Source, nullptr, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY), DD_OK);
    EXPECT_EQ(Pixel16(Dest, 0, 5), 0x2222);
    EXPECT_EQ(Pixel16(Dest, 1, 5), 0x0001);
    EXPECT_EQ(Pixel16(Dest, 0, 4), 0x0001);
    ASSERT_EQ(Dest->BltFast(0, 0, Source, nullptr, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(Pixel16(Dest, 0, 5), 0xF81F) << "without the flag the key is copied";

    DDCOLORKEY range = {1, 2};
    EXPECT_NE(Source->SetColorKey(DDCKEY_SRCBLT, &range), DD_OK) << "ranges are not supported";
    // The refused range must not disturb the key set before it.
    EXPECT_EQ(Source->ColorKeyValue, 0xF81Fu);
    // A null key removes the one in force.
    EXPECT_EQ(Source->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
    EXPECT_FALSE(Source->HasColorKey);
}

TEST_F(DirectDraw, BltFillsAndScales)
{
    Fill(Dest, 0x0000);
    // Right and bottom are exclusive, so the fill covers columns 2 to 4 and rows 3 to 6; the
    // pixels checked below lie on both sides of those edges.
    RECT r = {2, 3, 5, 7};
    DDBLTFX fx = {};
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwFillColor = 0xABCD;
    ASSERT_EQ(Dest->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(Pixel16(Dest, 2, 3), 0xABCD);
    EXPECT_EQ(Pixel16(Dest, 4, 6), 0xABCD);
    EXPECT_EQ(Pixel16(Dest, 5, 6), 0);
    EXPECT_EQ(Pixel16(Dest, 4, 7), 0);
    EXPECT_EQ(Pixel16(Dest, 1, 3), 0);

    // One column too wide for the 64 pixels. The fill is refused whole and not cut to fit, so even
    // 63, 47, which lies inside both, stays 0.
    RECT outside = {60, 40, 65, 48};
    EXPECT_EQ(Dest->Blt(&outside, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DDERR_INVALIDRECT);
    EXPECT_EQ(Pixel16(Dest, 63, 47), 0);
    fx.dwSize = 99;
    EXPECT_EQ(Dest->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DDERR_INVALIDPARAMS);
    EXPECT_EQ(Dest->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(Dest->Blt(&r, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS) << "copy without a source";

    // Four different pixels, so the enlarged picture shows where each one went.
    IDirectDrawSurface7* small = Make(2, 2);
    Pixel16(small, 0, 0) = 1;
    Pixel16(small, 1, 0) = 2;
    Pixel16(small, 0, 1) = 3;
    Pixel16(small, 1, 1) = 4;
    // Twice the size of the source in both directions: each source pixel becomes a 2x2 block with
    // no blending, as the table below lists.
    RECT to = {10, 10, 14, 14};
    ASSERT_EQ(Dest->Blt(&to, small, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    const uint16_t expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(Pixel16(Dest, 10 + x, 10 + y), expected[y][x]) << x << "," << y;
    // Three columns from a surface that has two; a scaled copy checks its source rectangle as
    // well.
    RECT from = {0, 0, 3, 2};
    EXPECT_EQ(Dest->Blt(&to, small, &from, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
}

TEST_F(DirectDraw, BlitsOntoThePrimaryReachTheScreen)
{
    IDirectDrawSurface7* primary = MakePrimary();
    ASSERT_NE(primary, nullptr);
    // The checks count on from here, so presents from earlier do not matter.
    int presents = HeadlessPresentCount();
    Fill(Dest, 0x7777);
    EXPECT_EQ(HeadlessPresentCount(), presents);
    ASSERT_EQ(primary->BltFast(0, 0, Dest, nullptr, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(HeadlessPresentCount(), presents + 1);
    // Compares addresses, not contents: the hook received the memory of Dest itself, so no copy
    // was made for the present.
    EXPECT_EQ(LastPresented, Dest->Pixels) << "a whole-surface present shows the surface's own pixels";
    EXPECT_EQ(Pixel16(primary, 63, 47), 0x7777);
    // Filling the primary is a blit onto it as well, and so counts as one more present.
    Fill(primary, 0x1111);
    EXPECT_EQ(HeadlessPresentCount(), presents + 2);
    // Shifted by one column, 1 + 64 = 65 goes past the right edge.
    EXPECT_EQ(primary->BltFast(1, 0, Dest, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
    EXPECT_EQ(HeadlessPresentCount(), presents + 2) << "a refused blit shows nothing";
    HDC dc = nullptr;
    ASSERT_EQ(primary->GetDC(&dc), DD_OK);
    ASSERT_EQ(primary->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(HeadlessPresentCount(), presents + 3) << "what GDI drew is shown too";
}

// The pixel at (x, y) of a 16-bit surface, read through a lock as the program reads it.
uint16_t LockedPixel(IDirectDrawSurface7* s, int x, int y)
{
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = DDSURFACEDESC2_SIZE;
    // 0xDEAD is not among the colors these tests expect, so a failed lock shows up as a wrong
    // pixel in the caller.
    if (s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK)
        return 0xDEAD;
    // lPitch counts bytes, so the row is found through a byte pointer; x * 2 is the offset of a
    // two-byte pixel.
    uint16_t value = *(uint16_t*)((uint8_t*)desc.lpSurface + y * desc.lPitch + x * 2);
    s->Unlock(nullptr);
    return value;
}

// A present shows the drawing surface's pixels without copying them; whatever touches either
// surface afterwards finds the primary holding the picture shown, and the other its own.
TEST_F(DirectDraw, ThePrimaryKeepsThePictureItShowsWithoutACopy)
{
    // Then runs straight after the present, while the primary still shows the pixels of the
    // drawing surface. Two pixels of that surface are checked: 0, 0, which most of the actions
    // change, and 63, 47, which shows whether the rest of the picture survived.
    struct Case {
        const char* What;
        void (*Then)(IDirectDrawSurface7* primary, IDirectDrawSurface7* dest, IDirectDrawSurface7* other);
        uint16_t DestAt00, DestAt6347;  // the drawing surface afterwards (0xFFFF: released)
        uint16_t PrimaryAt00;
    };
    static const Case Cases[] = {
        {"the drawing surface filled whole",
         [](IDirectDrawSurface7*, IDirectDrawSurface7* d, IDirectDrawSurface7*) { Fill(d, 0x2222); }, 0x2222, 0x2222,
         0x7777},
        {"a part of it filled",
         [](IDirectDrawSurface7*, IDirectDrawSurface7* d, IDirectDrawSurface7*) {
             DDBLTFX fx = {};
             fx.dwSize = DDBLTFX_SIZE;
             fx.dwFillColor = 0x3333;
             // Only the corner is painted. The far pixel must still be 0x7777 in the drawing
             // surface, so protecting the primary's picture may not cost this surface its own.
             RECT part = {0, 0, 10, 10};
             d->Blt(&part, nullptr, nullptr, DDBLT_COLORFILL, &fx);
         },
         0x3333, 0x7777, 0x7777},
        {"written through a lock",
         [](IDirectDrawSurface7*, IDirectDrawSurface7* d, IDirectDrawSurface7*) {
             DDSURFACEDESC2 desc;
             memset(&desc, 0, sizeof(desc));
             desc.dwSize = DDSURFACEDESC2_SIZE;
             // An ASSERT that fails here leaves the lambda alone; the checks after Then still run.
             ASSERT_EQ(d->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
             *(uint16_t*)desc.lpSurface = 0x4444;
             d->Unlock(nullptr);
         },
         0x4444, 0x7777, 0x7777},
        {"drawn on by GDI",
         [](IDirectDrawSurface7*, IDirectDrawSurface7* d, IDirectDrawSurface7*) {
             HDC dc = nullptr;
             ASSERT_EQ(d->GetDC(&dc), DD_OK);
             // With an opaque black background two spaces paint a plain black box, so the pixel at
             // 0, 0 does not depend on the shape of a glyph.
             SetBkMode(dc, OPAQUE);
             SetBkColor(dc, 0);
             TextOutA(dc, 0, 0, "  ", 2);
             d->ReleaseDC(dc);
         },
         0x0000, 0x7777, 0x7777},
        {"a sprite blitted onto it",
         [](IDirectDrawSurface7*, IDirectDrawSurface7* d, IDirectDrawSurface7* o) {
             d->BltFast(0, 0, o, nullptr, DDBLTFAST_WAIT);
         },
         0x5555, 0x7777, 0x7777},
        {"lost and restored",
         [](IDirectDrawSurface7*, IDirectDrawSurface7* d, IDirectDrawSurface7*) {
             d->Lost = true;
             // Restoring clears the drawing surface to 0, but the primary must go on holding
             // 0x7777.
             d->Restore();
         },
         0x0000, 0x0000, 0x7777},
        {"released", [](IDirectDrawSurface7*, IDirectDrawSurface7* d, IDirectDrawSurface7*) { d->Release(); }, 0xFFFF,
         0xFFFF, 0x7777},
        {"the primary blitted from",
         [](IDirectDrawSurface7* p, IDirectDrawSurface7*, IDirectDrawSurface7* o) {
             RECT corner = {0, 0, 16, 16};
             o->BltFast(0, 0, p, &corner, DDBLTFAST_WAIT);
             // The last pixel of the 16x16 corner, so the blit has read the picture that the
             // primary shows.
             EXPECT_EQ(LockedPixel(o, 15, 15), 0x7777);
         },
         0x7777, 0x7777, 0x7777},
        {"a part of the primary blitted onto",
         [](IDirectDrawSurface7* p, IDirectDrawSurface7*, IDirectDrawSurface7* o) {
             p->BltFast(0, 0, o, nullptr, DDBLTFAST_WAIT);
             // The sprite is 16 wide, so column 16 is the first one it leaves alone; there the
             // primary must still have the picture shown before.
             EXPECT_EQ(LockedPixel(p, 16, 0), 0x7777);
         },
         0x7777, 0x7777, 0x5555},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.What);
        IDirectDrawSurface7* primary = MakePrimary();
        IDirectDrawSurface7* dest = Make(64, 48);
        // Takes out the entry just added, so it must stand before the sprite is made, or the
        // sprite would be removed in its place.
        Made.pop_back();  // released by the case that releases it, else below
        IDirectDrawSurface7* sprite = Make(16, 16);
        ASSERT_NE(primary, nullptr);
        Fill(sprite, 0x5555);
        Fill(dest, 0x7777);
        ASSERT_EQ(primary->BltFast(0, 0, dest, nullptr, DDBLTFAST_WAIT), DD_OK);
        // Makes sure that the primary shows the memory of dest itself before Then touches one of
        // the two.
        EXPECT_EQ(LastPresented, dest->Pixels);
        c.Then(primary, dest, sprite);
        // In the case that released the surface, dest points to nothing usable, so it is neither
        // read nor released again.
        if (c.DestAt00 != 0xFFFF) {
            EXPECT_EQ(LockedPixel(dest, 0, 0), c.DestAt00);
            EXPECT_EQ(LockedPixel(dest, 63, 47), c.DestAt6347);
            dest->Release();
        }
        EXPECT_EQ(LockedPixel(primary, 0, 0), c.PrimaryAt00);
        // None of the actions reaches this corner of the primary, so it must hold the picture
        // shown in each case, even after dest has been released.
        EXPECT_EQ(LockedPixel(primary, 63, 47), 0x7777);
        // The primary has its own pixels by now and no longer refers to the drawing surface, which
        // may be gone.
        EXPECT_EQ(primary->ShownFrom, nullptr);
        // Taken out of Made before the release, or TearDown would release it a second time. It has
        // to go within the loop, because the next case makes a new primary and just one can exist.
        Made.erase(std::find(Made.begin(), Made.end(), primary));
        primary->Release();
    }
}

TEST_F(DirectDraw, PalettesHoldAll256Entries)
{
    PALETTEENTRY entries[256];
    // Each entry differs from the others and its three colors run differently, entry 200 being
    // 200, 55, 100, so a shifted entry or exchanged colors would fail the comparison.
    for (int i = 0; i < 256; i++)
        entries[i] = PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), (BYTE)(i / 2), 0};
    IDirectDrawPalette* palette = nullptr;
    ASSERT_EQ(DD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr), DD_OK);
    PALETTEENTRY back[256];
    ASSERT_EQ(palette->GetEntries(0, 0, 256, back), DD_OK);
    EXPECT_EQ(memcmp(back, entries, sizeof(back)), 0);
    // 200 + 57 = 257, one past the end of the table.
    EXPECT_EQ(palette->GetEntries(0, 200, 57, back), DDERR_INVALIDPARAMS);
    ASSERT_EQ(Dest->SetPalette(palette), DD_OK);
    // Creation gave one reference and SetPalette added another, so one is left. The palette
    // therefore stays valid for the check below without the test's own reference.
    EXPECT_EQ(palette->Release(), 1u) << "the surface keeps its own reference";
    EXPECT_EQ(Dest->Palette, palette);
    // The 8-bit flag is required; DDPCAPS_ALLOW256 does not stand in for it.
    EXPECT_EQ(DD->CreatePalette(DDPCAPS_ALLOW256, entries, &palette, nullptr), DDERR_INVALIDPARAMS);
    FaultArm("ddraw.CreatePalette");
    EXPECT_NE(DD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr), DD_OK);
    EXPECT_EQ(palette, nullptr);
}

TEST_F(DirectDraw, ReferenceCountsAndTheOneDisplay)
{
    EXPECT_EQ(Source->AddRef(), 2u);
    EXPECT_EQ(Source->Release(), 1u);
    IDirectDraw7* second = nullptr;
    // The fixture's object already holds the display, so a second one is refused, and the refusal
    // must not close the display of the first.
    EXPECT_NE(DirectDrawCreateEx(nullptr, (LPVOID*)&second, IID_IDirectDraw7, nullptr), DD_OK);
    EXPECT_EQ(second, nullptr);
    EXPECT_TRUE(HeadlessDisplayOpen());
    EXPECT_EQ(DD->AddRef(), 2u);
    EXPECT_EQ(DD->Release(), 1u);
    // Releasing one of two references leaves the display open; it closes with the last, which
    // TearDown checks.
    EXPECT_TRUE(HeadlessDisplayOpen());
}

// Does without the fixture, whose SetUp would already have taken the steps that are tried here one
// at a time and in the wrong order.
TEST(DirectDrawSetup, CreateCooperateAndSetTheMode)
{
    HWND window = NewWindow();
    IDirectDraw7* dd = nullptr;
    HeadlessSetDisplayAvailable(false);
    EXPECT_NE(DirectDrawCreateEx(nullptr, (LPVOID*)&dd, IID_IDirectDraw7, nullptr), DD_OK);
    HeadlessSetDisplayAvailable(true);
    GUID other = IID_IDirectDraw7;
    // One changed bit makes the GUID that of no known interface.
    other.Data1 ^= 1;
    EXPECT_NE(DirectDrawCreateEx(nullptr, (LPVOID*)&dd, other, nullptr), DD_OK);
    FaultArm("ddraw.DirectDrawCreateEx", 1);
    EXPECT_NE(DirectDrawCreateEx(nullptr, (LPVOID*)&dd, IID_IDirectDraw7, nullptr), DD_OK);
    // Checked after three kinds of failure: no display, a wrong interface and an armed fault. None
    // may leave an object, and the creation that follows must still succeed.
    EXPECT_EQ(dd, nullptr);
    ASSERT_EQ(DirectDrawCreateEx(nullptr, (LPVOID*)&dd, IID_IDirectDraw7, nullptr), DD_OK);
    // The object exists but has no exclusive level yet, so the mode cannot be set; the same call
    // succeeds further down once the level is granted.
    EXPECT_EQ(dd->SetDisplayMode(64, 48, 16, 0, 0), DDERR_NOEXCLUSIVEMODE);
    FaultArm("ddraw.SetCooperativeLevel", 1);
    EXPECT_NE(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    // A full-screen level needs a window to belong to, so null is refused.
    EXPECT_NE(dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(dd->SetDisplayMode(64, 48, 16, 0, 0), DD_OK);
    EXPECT_EQ(dd->Release(), 0u);
    // With the last reference gone the display is closed, and the window can be destroyed after
    // it.
    EXPECT_FALSE(HeadlessDisplayOpen());
    DestroyWindow(window);
    FaultClearAll();
}

}  // namespace
