// DirectDraw 7 as the program uses it: one display object, surfaces held in
// memory in the display's pixel format, palettes. Names, flag values and
// results are DirectDraw's; only the calls the program makes exist.
#pragma once

#include "win32_types.h"

#define DD_OK S_OK
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_INVALIDMODE ((HRESULT)0x88760078)
#define DDERR_INVALIDRECT ((HRESULT)0x88760096)
#define DDERR_NOTFOUND ((HRESULT)0x887600FF)
#define DDERR_OUTOFVIDEOMEMORY ((HRESULT)0x8876017C)
#define DDERR_SURFACEBUSY ((HRESULT)0x887601AE)
#define DDERR_SURFACELOST ((HRESULT)0x887601C2)
#define DDERR_NOTLOCKED ((HRESULT)0x887601E6)
#define DDERR_NODC ((HRESULT)0x8876023F)
#define DDERR_NOEXCLUSIVEMODE ((HRESULT)0x887600E1)
#define DDERR_NOPALETTEATTACHED ((HRESULT)0x8876024F)
#define DDERR_NOCOLORKEY ((HRESULT)0x88760215)
#define DDERR_INVALIDPIXELFORMAT ((HRESULT)0x88760091)
#define DDERR_PRIMARYSURFACEALREADYEXISTS ((HRESULT)0x88760234)

#define DDSCL_FULLSCREEN 0x00000001u
#define DDSCL_EXCLUSIVE 0x00000010u
#define DDSCL_NORMAL 0x00000008u

#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_PITCH 0x00000008u
#define DDSD_BACKBUFFERCOUNT 0x00000020u
#define DDSD_LPSURFACE 0x00000800u
#define DDSD_PIXELFORMAT 0x00001000u

#define DDSCAPS_BACKBUFFER 0x00000004u
#define DDSCAPS_COMPLEX 0x00000008u
#define DDSCAPS_FLIP 0x00000010u
#define DDSCAPS_OFFSCREENPLAIN 0x00000040u
#define DDSCAPS_PRIMARYSURFACE 0x00000200u
#define DDSCAPS_SYSTEMMEMORY 0x00000800u
#define DDSCAPS_VIDEOMEMORY 0x00004000u

#define DDPCAPS_8BIT 0x00000004u
#define DDPCAPS_ALLOW256 0x00000040u

#define DDCKEY_SRCBLT 0x00000008u

#define DDLOCK_WAIT 0x00000001u

#define DDBLTFAST_NOCOLORKEY 0x00000000u
#define DDBLTFAST_SRCCOLORKEY 0x00000001u
#define DDBLTFAST_WAIT 0x00000010u

#define DDBLT_COLORFILL 0x00000400u
#define DDBLT_WAIT 0x01000000u

#define DDPF_RGB 0x00000040u
#define DDPF_PALETTEINDEXED8 0x00000020u

// Sizes the callers put into the dwSize fields; the layer checks them.
#define DDSURFACEDESC2_SIZE 124
#define DDBLTFX_SIZE 100

struct IUnknown;

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

struct DDSURFACEDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
};

struct DDBLTFX {
    DWORD dwSize;
    DWORD dwFillColor;
};

class IDirectDrawPalette;
class IDirectDrawSurface7;

// The one display object. It remembers the window and the mode it was given.
class IDirectDraw7 {
public:
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD refreshRate, DWORD flags);
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, IUnknown* outer);
    HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, IUnknown* outer);
    DWORD AddRef();
    DWORD Release();

    // Layer-internal state.
    HWND Window = nullptr;
    DWORD CooperativeFlags = 0;
    int Width = 0;  // display mode (pixels); 0 until SetDisplayMode
    int Height = 0;
    int Bpp = 0;  // 8, 16 or 32
    DWORD RefCount = 1;
    IDirectDrawSurface7* Primary = nullptr;
};

class IDirectDrawPalette {
public:
    HRESULT GetEntries(DWORD flags, DWORD start, DWORD count, PALETTEENTRY* entries);
    HRESULT SetEntries(DWORD flags, DWORD start, DWORD count, const PALETTEENTRY* entries);
    DWORD AddRef();
    DWORD Release();

    PALETTEENTRY Entries[256] = {};
    DWORD RefCount = 1;
};

// A surface: pixels in memory, in the display's format (1, 2 or 4 bytes a pixel).
class IDirectDrawSurface7 {
public:
    HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** surface);
    HRESULT SetPalette(IDirectDrawPalette* palette);
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event);
    HRESULT Unlock(RECT* rect);
    HRESULT IsLost();
    HRESULT Restore();
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags);
    HRESULT Blt(RECT* destRect, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx);
    HRESULT GetDC(HDC* dc);
    HRESULT ReleaseDC(HDC dc);
    DWORD AddRef();
    DWORD Release();

    // Layer-internal state.
    IDirectDraw7* Owner = nullptr;
    int Width = 0;              // pixels
    int Height = 0;             // pixels
    int BytesPerPixel = 2;      // 1, 2 or 4
    int Pitch = 0;              // bytes from one row to the next
    uint8_t* Memory = nullptr;  // MemoryBytes bytes, 64-byte aligned, Pitch a multiple of 32
    size_t MemoryBytes = 0;
    uint8_t* Pixels = nullptr;  // pixel (0, 0) inside Memory
    DWORD Caps = 0;             // DDSCAPS_* the surface was made with
    bool HasColorKey = false;
    DWORD ColorKeyValue = 0;
    bool Lost = false;  // set only by tests (fault injection or directly)
    bool Locked = false;
    HDC DC = nullptr;  // non-null while GetDC is out
    IDirectDrawPalette* Palette = nullptr;
    IDirectDrawSurface7* Attached = nullptr;  // the primary's back buffer
    uint32_t Generation = 0;                  // bumped whenever the pixels may have changed
    // A primary shown from a whole surface's pixels holds no copy of them until its memory is
    // touched or the other surface changes (SettleSurface); the two point at each other till then.
    IDirectDrawSurface7* ShownFrom = nullptr;  // on the primary: the surface whose pixels it shows
    IDirectDrawSurface7* ShownBy = nullptr;    // on that surface: the primary
    void* BlitCache = nullptr;                 // owned by the pixel routines (pixel_ops.h)
    DWORD RefCount = 1;
};

HRESULT WINAPI DirectDrawCreateEx(GUID* driver, LPVOID* object, REFIID iid, IUnknown* outer);
extern const IID IID_IDirectDraw7;

struct DevicePicture;
// A surface's pixels as the device shows them (device.h), with its palette for 8 bits.
DevicePicture SurfacePicture(const IDirectDrawSurface7* surface);
// Gives a surface's memory its own picture: a primary takes its copy of the pixels it shows, and a
// surface a primary shows hands it them, before anything reads or writes the memory itself.
void SettleSurface(IDirectDrawSurface7* surface);
// The entries of the palette made last, while it is alive; null when there is none.
const PALETTEENTRY* NewestPaletteEntries();
