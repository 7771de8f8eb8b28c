// DirectDraw 7 objects in memory. The display object stands for the screen
// the device shows; surfaces are plain pixel buffers in the display's format;
// the picture reaches the screen whenever something is blitted onto the primary.
#include "ddraw.h"

#include "device.h"
#include "fault.h"
#include "gdi.h"
#include "host/host.h"
#include "pacer.h"
#include "pixel_ops.h"
#include "taps.h"
#include "win32.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

const IID IID_IDirectDraw7 = {0x15e65ec0, 0x3b9c, 0x11d2, {0xb9, 0x2f, 0x00, 0x60, 0x97, 0x97, 0xea, 0x5b}};

// The display is exclusive: one display object at a time.
static IDirectDraw7* LiveDirectDraw = nullptr;
// Every surface not yet freed, so that the display object can let go of them.
static std::vector<IDirectDrawSurface7*> LiveSurfaces;

// Larger surfaces are refused as out of memory rather than tried (bytes).
static const uint64_t MaxSurfaceBytes = 1ull << 30;

static int BytesPerPixelOf(int bpp)
{
    return bpp == 8 ? 1 : bpp == 32 ? 4 : 2;
}

// Fresh, zeroed pixel memory for a surface of its Width x Height x BytesPerPixel.
static HRESULT AllocatePixels(IDirectDrawSurface7* s)
{
    uint64_t pitch = ((uint64_t)s->Width * (uint64_t)s->BytesPerPixel + 31) & ~(uint64_t)31;
    // Rows a multiple of 1 KB apart share the low bits of their addresses every few
    // rows, and the processor then holds a load from one row back behind a store to
    // another; 64 bytes of padding keep them apart.
    if (pitch % 1024 == 0)
        pitch += 64;
    uint64_t bytes = pitch * (uint64_t)s->Height;
    if (bytes == 0 || bytes > MaxSurfaceBytes)
        return DDERR_OUTOFMEMORY;
    size_t reserved = 0;
    uint8_t* memory = HostAllocatePixels((size_t)bytes, &reserved);
    if (!memory)
        return DDERR_OUTOFMEMORY;
    s->Memory = memory;
    s->MemoryBytes = reserved;
    s->Pitch = (int)pitch;
    s->Pixels = s->Memory;
    return DD_OK;
}

// Ends a shared picture; copy: the primary takes its copy of the pixels first.
static void Unshare(IDirectDrawSurface7* primary, bool copy)
{
    IDirectDrawSurface7* source = primary->ShownFrom;
    if (!source)
        return;
    if (copy)
        PixelCopy(primary, 0, 0, source, RECT{0, 0, source->Width, source->Height});
    primary->ShownFrom = nullptr;
    source->ShownBy = nullptr;
}

void SettleSurface(IDirectDrawSurface7* surface)
{
    if (surface->ShownFrom)
        Unshare(surface, true);
    else if (surface->ShownBy)
        Unshare(surface->ShownBy, true);
}

// The primary shows the source without a copy when the blit covers it whole with a surface
// laid out like it; the game's present every frame.
static bool CanShare(const IDirectDrawSurface7* primary, const IDirectDrawSurface7* source, DWORD x, DWORD y,
                     const RECT& rect)
{
    return (primary->Caps & DDSCAPS_PRIMARYSURFACE) && primary->Owner && source != primary && x == 0 && y == 0
        && rect.left == 0 && rect.top == 0 && rect.right == primary->Width && rect.bottom == primary->Height
        && source->Width == primary->Width && source->Height == primary->Height
        && source->BytesPerPixel == primary->BytesPerPixel && source->Pitch == primary->Pitch
        && source->MemoryBytes == primary->MemoryBytes && !(source->Caps & DDSCAPS_PRIMARYSURFACE);
}

// A surface a primary shows is about to be painted over whole: the primary takes its memory,
// which holds the picture shown, and the surface takes the primary's, all of it about to be painted.
static void HandOverMemory(IDirectDrawSurface7* source)
{
    IDirectDrawSurface7* primary = source->ShownBy;
    std::swap(primary->Memory, source->Memory);
    std::swap(primary->Pixels, source->Pixels);
    primary->ShownFrom = nullptr;
    source->ShownBy = nullptr;
    primary->Generation++;
    source->Generation++;
}

static void FreeSurface(IDirectDrawSurface7* s)
{
    if (s->ShownFrom)
        Unshare(s, false);
    SettleSurface(s);
    for (size_t i = 0; i < LiveSurfaces.size(); i++) {
        if (LiveSurfaces[i] == s) {
            LiveSurfaces.erase(LiveSurfaces.begin() + (long)i);
            break;
        }
    }
    if (s->Owner && s->Owner->Primary == s)
        s->Owner->Primary = nullptr;
    if (s->DC)
        GdiDeleteSurfaceDC(s->DC);
    if (s->Palette)
        s->Palette->Release();
    PixelReleaseCache(s);
    HostFreePixels(s->Memory, s->MemoryBytes);
    delete s;
}

static HRESULT NewSurface(IDirectDraw7* owner, int width, int height, DWORD caps, IDirectDrawSurface7** out)
{
    IDirectDrawSurface7* s = new (std::nothrow) IDirectDrawSurface7;
    if (!s)
        return DDERR_OUTOFMEMORY;
    s->Owner = owner;
    s->Width = width;
    s->Height = height;
    s->BytesPerPixel = BytesPerPixelOf(owner->Bpp);
    s->Caps = caps;
    HRESULT hr = AllocatePixels(s);
    if (hr != DD_OK) {
        delete s;
        return hr;
    }
    LiveSurfaces.push_back(s);
    *out = s;
    return DD_OK;
}

HRESULT WINAPI DirectDrawCreateEx(GUID* driver, LPVOID* object, REFIID iid, IUnknown* outer)
{
    if (!object)
        return DDERR_INVALIDPARAMS;
    *object = nullptr;
    if (driver || outer)
        return DDERR_INVALIDPARAMS;
    if (memcmp(&iid, &IID_IDirectDraw7, sizeof(IID)) != 0)
        return DDERR_UNSUPPORTED;
    if (LiveDirectDraw)
        return DDERR_GENERIC;
    // Fault "ddraw.DirectDrawCreateEx": no display driver.
    if (FaultFires("ddraw.DirectDrawCreateEx") || !DeviceOpenDisplay())
        return DDERR_GENERIC;
    IDirectDraw7* dd = new (std::nothrow) IDirectDraw7;
    if (!dd) {
        DeviceCloseDisplay();
        return DDERR_OUTOFMEMORY;
    }
    LiveDirectDraw = dd;
    *object = dd;
    return DD_OK;
}

HRESULT IDirectDraw7::SetCooperativeLevel(HWND window, DWORD flags)
{
    if ((flags & DDSCL_EXCLUSIVE) && !IsWindow(window))
        return DDERR_INVALIDPARAMS;
    if ((flags & DDSCL_EXCLUSIVE) != 0 && (flags & DDSCL_FULLSCREEN) == 0)
        return DDERR_INVALIDPARAMS;
    // Fault "ddraw.SetCooperativeLevel": another program holds the display.
    if (FaultFires("ddraw.SetCooperativeLevel"))
        return DDERR_GENERIC;
    Window = window;
    CooperativeFlags = flags;
    return DD_OK;
}

HRESULT IDirectDraw7::SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD, DWORD flags)
{
    if (!(CooperativeFlags & DDSCL_EXCLUSIVE))
        return DDERR_NOEXCLUSIVEMODE;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || flags != 0)
        return DDERR_INVALIDPARAMS;
    if (bpp != 8 && bpp != 16 && bpp != 32)
        return DDERR_INVALIDMODE;
    // Fault "ddraw.SetDisplayMode": the mode is not available.
    if (FaultFires("ddraw.SetDisplayMode") || !DeviceSetMode(Window, (int)width, (int)height, (int)bpp))
        return DDERR_INVALIDMODE;
    Width = (int)width;
    Height = (int)height;
    Bpp = (int)bpp;
    return DD_OK;
}

HRESULT IDirectDraw7::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, IUnknown* outer)
{
    if (!surface)
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (!desc || desc->dwSize != DDSURFACEDESC2_SIZE || outer || !(desc->dwFlags & DDSD_CAPS))
        return DDERR_INVALIDPARAMS;
    if (desc->dwFlags & DDSD_PIXELFORMAT)
        return DDERR_INVALIDPIXELFORMAT;  // surfaces take the display's format only
    DWORD caps = desc->ddsCaps.dwCaps;

    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (Bpp == 0)
            return DDERR_NOEXCLUSIVEMODE;
        if (Primary)
            return DDERR_PRIMARYSURFACEALREADYEXISTS;
        bool chain = (caps & DDSCAPS_FLIP) != 0;
        if (chain != ((desc->dwFlags & DDSD_BACKBUFFERCOUNT) != 0))
            return DDERR_INVALIDPARAMS;
        if (chain && ((caps & DDSCAPS_COMPLEX) == 0 || desc->dwBackBufferCount == 0))
            return DDERR_INVALIDPARAMS;
        if (chain && desc->dwBackBufferCount != 1)
            return DDERR_UNSUPPORTED;
        // Fault "ddraw.CreateSurface.primary": no primary surface.
        if (FaultFires("ddraw.CreateSurface.primary"))
            return DDERR_OUTOFVIDEOMEMORY;
        IDirectDrawSurface7* primary = nullptr;
        HRESULT hr = NewSurface(this, Width, Height, caps, &primary);
        if (hr != DD_OK)
            return hr;
        if (chain) {
            IDirectDrawSurface7* back = nullptr;
            hr = NewSurface(this, Width, Height, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX, &back);
            if (hr != DD_OK) {
                FreeSurface(primary);
                return hr;
            }
            primary->Attached = back;
        }
        Primary = primary;
        *surface = primary;
        return DD_OK;
    }

    if (caps & (DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX))
        return DDERR_INVALIDPARAMS;
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
        return DDERR_INVALIDPARAMS;
    int width = (int)desc->dwWidth, height = (int)desc->dwHeight;
    if (width <= 0 || height <= 0)
        return DDERR_INVALIDPARAMS;
    // All surfaces live in main memory: there is no video memory to place one in.
    if (caps & DDSCAPS_VIDEOMEMORY)
        return DDERR_OUTOFVIDEOMEMORY;
    // Fault "ddraw.CreateSurface.offscreen": no memory for an offscreen surface (checked only
    // for the system-memory try, so a count selects the n-th surface actually made).
    if (FaultFires("ddraw.CreateSurface.offscreen"))
        return DDERR_OUTOFMEMORY;
    return NewSurface(this, width, height, caps | DDSCAPS_SYSTEMMEMORY, surface);
}

// The palette made last, while it lives: 8-bit surfaces without one of their own are drawn with it.
static IDirectDrawPalette* NewestPalette = nullptr;

HRESULT IDirectDraw7::CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, IUnknown* outer)
{
    if (!palette)
        return DDERR_INVALIDPARAMS;
    *palette = nullptr;
    if (!entries || outer || !(flags & DDPCAPS_8BIT))
        return DDERR_INVALIDPARAMS;
    // Fault "ddraw.CreatePalette": no palette.
    if (FaultFires("ddraw.CreatePalette"))
        return DDERR_GENERIC;
    IDirectDrawPalette* p = new (std::nothrow) IDirectDrawPalette;
    if (!p)
        return DDERR_OUTOFMEMORY;
    memcpy(p->Entries, entries, sizeof(p->Entries));
    NewestPalette = p;
    *palette = p;
    return DD_OK;
}

const PALETTEENTRY* NewestPaletteEntries()
{
    return NewestPalette ? NewestPalette->Entries : nullptr;
}

DWORD IDirectDraw7::AddRef()
{
    return ++RefCount;
}

DWORD IDirectDraw7::Release()
{
    if (--RefCount > 0)
        return RefCount;
    // Surfaces still held by their callers outlive the display; they no longer reach the screen.
    for (IDirectDrawSurface7* s : LiveSurfaces)
        if (s->Owner == this)
            s->Owner = nullptr;
    if (LiveDirectDraw == this)
        LiveDirectDraw = nullptr;
    delete this;
    DeviceCloseDisplay();
    return 0;
}

HRESULT IDirectDrawPalette::GetEntries(DWORD, DWORD start, DWORD count, PALETTEENTRY* entries)
{
    if (!entries || start > 256 || count > 256 - start)
        return DDERR_INVALIDPARAMS;
    memcpy(entries, Entries + start, count * sizeof(PALETTEENTRY));
    return DD_OK;
}

HRESULT IDirectDrawPalette::SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries)
{
    if (!entries || start > 256 || count > 256 - start)
        return DDERR_INVALIDPARAMS;
    memcpy(Entries + start, entries, count * sizeof(PALETTEENTRY));
    return DD_OK;
}

DWORD IDirectDrawPalette::AddRef()
{
    return ++RefCount;
}

DWORD IDirectDrawPalette::Release()
{
    if (--RefCount > 0)
        return RefCount;
    if (NewestPalette == this)
        NewestPalette = nullptr;
    delete this;
    return 0;
}

HRESULT IDirectDrawSurface7::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface)
{
    if (!surface)
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (!caps)
        return DDERR_INVALIDPARAMS;
    // Fault "ddraw.GetAttachedSurface": no back buffer found.
    if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || !Attached || FaultFires("ddraw.GetAttachedSurface"))
        return DDERR_NOTFOUND;
    Attached->AddRef();
    *surface = Attached;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::SetPalette(IDirectDrawPalette* palette)
{
    if (palette)
        palette->AddRef();
    if (Palette)
        Palette->Release();
    Palette = palette;
    Generation++;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::SetColorKey(DWORD flags, DDCOLORKEY* key)
{
    if (!(flags & DDCKEY_SRCBLT))
        return DDERR_UNSUPPORTED;
    if (!key) {
        HasColorKey = false;
        return DD_OK;
    }
    if (key->dwColorSpaceLowValue != key->dwColorSpaceHighValue)
        return DDERR_UNSUPPORTED;  // one key value, no ranges
    // Fault "ddraw.SetColorKey": the key is refused.
    if (FaultFires("ddraw.SetColorKey"))
        return DDERR_GENERIC;
    HasColorKey = true;
    ColorKeyValue = key->dwColorSpaceLowValue;
    return DD_OK;
}

static void DescribeFormat(int bytesPerPixel, DDPIXELFORMAT* pf)
{
    memset(pf, 0, sizeof(*pf));
    pf->dwSize = sizeof(DDPIXELFORMAT);
    if (bytesPerPixel == 1) {
        pf->dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
        pf->dwRGBBitCount = 8;
    } else if (bytesPerPixel == 2) {
        pf->dwFlags = DDPF_RGB;
        pf->dwRGBBitCount = 16;
        pf->dwRBitMask = 0xF800;
        pf->dwGBitMask = 0x07E0;
        pf->dwBBitMask = 0x001F;
    } else {
        pf->dwFlags = DDPF_RGB;
        pf->dwRGBBitCount = 32;
        pf->dwRBitMask = 0xFF0000;
        pf->dwGBitMask = 0x00FF00;
        pf->dwBBitMask = 0x0000FF;
    }
}

HRESULT IDirectDrawSurface7::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD, HANDLE event)
{
    if (!desc || desc->dwSize != DDSURFACEDESC2_SIZE || event)
        return DDERR_INVALIDPARAMS;
    if (Lost)
        return DDERR_SURFACELOST;
    // Fault "ddraw.Lock.lost": the surface is found lost at the lock (it stays lost until restored).
    if (FaultFires("ddraw.Lock.lost")) {
        Lost = true;
        return DDERR_SURFACELOST;
    }
    if (Locked || DC)
        return DDERR_SURFACEBUSY;
    SettleSurface(this);
    uint8_t* first = Pixels;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > Width || rect->bottom > Height || rect->left >= rect->right
            || rect->top >= rect->bottom)
            return DDERR_INVALIDRECT;
        first += (size_t)rect->top * Pitch + (size_t)rect->left * BytesPerPixel;
    }
    memset(desc, 0, sizeof(*desc));
    desc->dwSize = DDSURFACEDESC2_SIZE;
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
    desc->dwWidth = (DWORD)Width;
    desc->dwHeight = (DWORD)Height;
    desc->lPitch = Pitch;
    desc->lpSurface = first;
    desc->ddsCaps.dwCaps = Caps;
    DescribeFormat(BytesPerPixel, &desc->ddpfPixelFormat);
    Locked = true;
    Generation++;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Unlock(RECT*)
{
    if (!Locked)
        return DDERR_NOTLOCKED;
    Locked = false;
    Generation++;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::IsLost()
{
    // Fault "ddraw.IsLost": the surface reports itself lost (and is, until restored).
    if (FaultFires("ddraw.IsLost"))
        Lost = true;
    return Lost ? DDERR_SURFACELOST : DD_OK;
}

HRESULT IDirectDrawSurface7::Restore()
{
    if (Attached)
        Attached->Restore();
    if (!Lost)
        return DD_OK;
    // The memory comes back, its picture does not.
    SettleSurface(this);
    memset(Memory, 0, MemoryBytes);
    Lost = false;
    Locked = false;
    Generation++;
    return DD_OK;
}

// Shared checks of both blits: the surfaces can take part, and the rectangles lie inside them.
static HRESULT CheckBlitSurface(const IDirectDrawSurface7* s)
{
    if (s->Lost)
        return DDERR_SURFACELOST;
    if (s->Locked || s->DC)
        return DDERR_SURFACEBUSY;
    return DD_OK;
}

static bool RectInside(const RECT& r, const IDirectDrawSurface7* s)
{
    return r.left >= 0 && r.top >= 0 && r.right <= s->Width && r.bottom <= s->Height;
}

static bool RectInverted(const RECT& r)
{
    return r.right < r.left || r.bottom < r.top;
}

static bool RectEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

static RECT WholeOf(const IDirectDrawSurface7* s)
{
    return RECT{0, 0, s->Width, s->Height};
}

DevicePicture SurfacePicture(const IDirectDrawSurface7* surface)
{
    DevicePicture picture;
    const IDirectDrawSurface7* pixels = surface->ShownFrom ? surface->ShownFrom : surface;
    picture.Pixels = pixels->Pixels;
    picture.Pitch = pixels->Pitch;
    picture.Width = surface->Width;
    picture.Height = surface->Height;
    picture.Format = (DevicePixelFormat)surface->BytesPerPixel;
    picture.Palette = surface->Palette ? surface->Palette->Entries : nullptr;
    return picture;
}

// After the pixels of dest changed: caches are stale, and the primary goes to the screen.
static void Changed(IDirectDrawSurface7* dest)
{
    dest->Generation++;
    if ((dest->Caps & DDSCAPS_PRIMARYSURFACE) && dest->Owner) {
        DevicePresent(SurfacePicture(dest));
        PacerFrameShown();
        if (CurrentTaps().Present)
            CurrentTaps().Present();
    }
}

HRESULT IDirectDrawSurface7::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags)
{
    if (!source)
        return DDERR_INVALIDPARAMS;
    HRESULT hr = CheckBlitSurface(this);
    if (hr == DD_OK)
        hr = CheckBlitSurface(source);
    if (hr != DD_OK)
        return hr;
    if (source->BytesPerPixel != BytesPerPixel)
        return DDERR_INVALIDPIXELFORMAT;
    bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) != 0;
    if (keyed && !source->HasColorKey)
        return DDERR_NOCOLORKEY;
    RECT src = sourceRect ? *sourceRect : WholeOf(source);
    if (RectInverted(src) || !RectInside(src, source))
        return DDERR_INVALIDRECT;
    // No clipper: a destination that does not fit is refused, not clipped.
    int64_t dx = (int32_t)x, dy = (int32_t)y;
    int64_t w = src.right - src.left, h = src.bottom - src.top;
    if (dx < 0 || dy < 0 || dx + w > Width || dy + h > Height)
        return DDERR_INVALIDRECT;
    if (RectEmpty(src))
        return DD_OK;
    if (source->ShownFrom)
        SettleSurface(source);
    if (!keyed && CanShare(this, source, x, y, src)) {
        Unshare(this, false);
        if (source->ShownBy)
            SettleSurface(source);
        ShownFrom = source;
        source->ShownBy = this;
    } else {
        SettleSurface(this);
        if (keyed)
            PixelCopyKeyed(this, (int)dx, (int)dy, source, src, source->ColorKeyValue);
        else
            PixelCopy(this, (int)dx, (int)dy, source, src);
    }
    Changed(this);
    return DD_OK;
}

HRESULT IDirectDrawSurface7::Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags,
                                 DDBLTFX* fx)
{
    HRESULT hr = CheckBlitSurface(this);
    if (hr != DD_OK)
        return hr;
    RECT dest = destRect ? *destRect : WholeOf(this);
    if (RectInverted(dest) || !RectInside(dest, this))
        return DDERR_INVALIDRECT;

    if (flags & DDBLT_COLORFILL) {
        if (!fx || fx->dwSize != DDBLTFX_SIZE)
            return DDERR_INVALIDPARAMS;
        if (RectEmpty(dest))
            return DD_OK;
        if (ShownBy && dest.left == 0 && dest.top == 0 && dest.right == Width && dest.bottom == Height)
            HandOverMemory(this);
        else
            SettleSurface(this);
        PixelFill(this, dest, fx->dwFillColor);
        Changed(this);
        return DD_OK;
    }

    if (!source)
        return DDERR_INVALIDPARAMS;
    hr = CheckBlitSurface(source);
    if (hr != DD_OK)
        return hr;
    if (source->BytesPerPixel != BytesPerPixel)
        return DDERR_INVALIDPIXELFORMAT;
    RECT src = sourceRect ? *sourceRect : WholeOf(source);
    if (RectInverted(src) || !RectInside(src, source))
        return DDERR_INVALIDRECT;
    if (RectEmpty(dest) || RectEmpty(src))
        return DD_OK;
    if (source->ShownFrom)
        SettleSurface(source);
    SettleSurface(this);
    if (dest.right - dest.left == src.right - src.left && dest.bottom - dest.top == src.bottom - src.top)
        PixelCopy(this, dest.left, dest.top, source, src);
    else
        PixelCopyScaled(this, dest, source, src);
    Changed(this);
    return DD_OK;
}

HRESULT IDirectDrawSurface7::GetDC(HDC* dc)
{
    if (!dc)
        return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    if (Lost)
        return DDERR_SURFACELOST;
    if (Locked || DC)
        return DDERR_SURFACEBUSY;
    // Fault "ddraw.GetDC": no device context for the surface.
    if (FaultFires("ddraw.GetDC"))
        return DDERR_NODC;
    SettleSurface(this);
    HDC created = GdiCreateSurfaceDC(this);
    if (!created)
        return DDERR_NODC;
    DC = created;
    *dc = created;
    return DD_OK;
}

HRESULT IDirectDrawSurface7::ReleaseDC(HDC dc)
{
    if (!DC || dc != DC)
        return DDERR_NODC;
    GdiDeleteSurfaceDC(DC);
    DC = nullptr;
    Changed(this);
    return DD_OK;
}

DWORD IDirectDrawSurface7::AddRef()
{
    return ++RefCount;
}

DWORD IDirectDrawSurface7::Release()
{
    if (RefCount > 0)
        RefCount--;
    // A back buffer goes with its flipping chain, never by itself.
    if (RefCount > 0 || (Caps & DDSCAPS_BACKBUFFER))
        return RefCount;
    if (Attached)
        FreeSurface(Attached);
    FreeSurface(this);
    return 0;
}
