// The display: takes the screen, creates the surfaces every frame is drawn
// on, gives sprites their color key, locks and restores surfaces, copies the
// finished frame to the screen and releases it all at the end.
#include "gfx/display.h"

#include "app/shell.h"
#include "win32.h"

#include <cstdlib>
#include <cstring>

int32_t ScreenWidth = 1024;
int32_t ScreenHeight = 768;
uint16_t ScreenBpp = 16;
int32_t MemoryMode = 3;
uint32_t ColorKey = 0;
IDirectDraw7* DirectDrawObject = nullptr;
IDirectDrawSurface7* PrimarySurface = nullptr;
IDirectDrawSurface7* BackBuffer = nullptr;
IDirectDrawSurface7* DrawSurface = nullptr;
IDirectDrawSurface7* ProbeSurface = nullptr;
IDirectDrawPalette* DisplayPalette = nullptr;
PALETTEENTRY PaletteEntries[256] = {};
IDirectDrawSurface7* Surfaces[400] = {};
int32_t SurfaceCount = 0;

// A lock that keeps reporting the surface lost is given up after this many restores.
static const int MaxLockRetries = 100;

// The color table of an 8-bit BMP with a 40-byte info header: 256 entries at offset 54 (bytes).
static const LONG PaletteOffset = 54;
static const DWORD PaletteBytes = 1024;

// The order matters: the mode is set before any surface is created, because surfaces made without
// a pixel format take that of the display, and ColorKey is set before sprites are loaded, because
// ApplyColorKey copies its value into each surface. A failing step returns at once and leaves what
// was already created in the globals.
bool InitDirectDraw(HWND window, int bpp)
{
    PrimarySurface = nullptr;
    BackBuffer = nullptr;
    DrawSurface = nullptr;
    DisplayPalette = nullptr;

    if (DirectDrawCreateEx(nullptr, (LPVOID*)&DirectDrawObject, IID_IDirectDraw7, nullptr) != DD_OK) {
        FatalError(window, "DirectDrawCreate");
        return false;
    }
    if (DirectDrawObject->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != DD_OK) {
        FatalError(window, "SetCooperativeLevel");
        return false;
    }
    // A depth other than 8, 16 or 32 becomes 16; a request for 24, for example, gives a 16-bit
    // screen.
    ScreenBpp = (bpp == 8 || bpp == 16 || bpp == 32) ? (uint16_t)bpp : 16;
    // The key is a raw pixel value, so it depends on the depth: palette index 254 at 8 bits, and
    // magenta at the others. At 16 bits, 0xF81F is red 31, green 0, blue 31 in 5-6-5 layout.
    ColorKey = ScreenBpp == 8 ? 0xFE : ScreenBpp == 16 ? 0xF81F : 0xFF00FF;
    if (DirectDrawObject->SetDisplayMode(ScreenWidth, ScreenHeight, ScreenBpp, 0, 0) != DD_OK) {
        FatalError(window, "SetDisplayMode");
        return false;
    }
    if (!CreateMainSurfaces()) {
        FatalError(window, "CreateMainSurfaces");
        return false;
    }
    // Only an 8-bit mode has palette indices to translate. The palette is attached to the primary,
    // which must therefore exist by now.
    if (ScreenBpp == 8) {
        DisplayPalette = CreateDirectDrawPalette(DirectDrawObject, "data\\palette.bmp");
        if (!DisplayPalette) {
            FatalError(window, "CreateDirectDrawPalette");
            return false;
        }
        PrimarySurface->SetPalette(DisplayPalette);
    }
    return true;
}

bool CreateMainSurfaces()
{
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = DDSURFACEDESC2_SIZE;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    if (DirectDrawObject->CreateSurface(&desc, &PrimarySurface, nullptr) != DD_OK)
        return false;

    // The back buffer is not created separately: it came with the primary as part of the flipping
    // chain and is only fetched here.
    DDSCAPS2 caps;
    memset(&caps, 0, sizeof(caps));
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    if (PrimarySurface->GetAttachedSurface(&caps, &BackBuffer) != DD_OK)
        return false;

    DrawSurface = CreateOffscreenSurface(ScreenWidth, ScreenHeight);
    if (!DrawSurface)
        return false;
    ProbeSurface = CreateOffscreenSurface(16, 16);
    if (!ProbeSurface)
        return false;
    return true;
}

// One attempt in the given memory. No pixel format is set, so the surface gets the one of the
// current display mode, which lets it be blitted to the other surfaces without conversion.
static IDirectDrawSurface7* TryOffscreenSurface(int width, int height, DWORD memory)
{
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = DDSURFACEDESC2_SIZE;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = (DWORD)width;
    desc.dwHeight = (DWORD)height;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memory;
    IDirectDrawSurface7* surface = nullptr;
    if (FAILED(DirectDrawObject->CreateSurface(&desc, &surface, nullptr)))
        return nullptr;
    return surface;
}

IDirectDrawSurface7* CreateOffscreenSurface(int width, int height)
{
    if (!DirectDrawObject)
        return nullptr;
    // Mode 3 turns to system memory only after video memory has refused; a value outside 1 to 3
    // creates nothing and gives null.
    switch (MemoryMode) {
    case 3: {
        IDirectDrawSurface7* surface = TryOffscreenSurface(width, height, DDSCAPS_VIDEOMEMORY);
        return surface ? surface : TryOffscreenSurface(width, height, DDSCAPS_SYSTEMMEMORY);
    }
    case 2: return TryOffscreenSurface(width, height, DDSCAPS_VIDEOMEMORY);
    case 1: return TryOffscreenSurface(width, height, DDSCAPS_SYSTEMMEMORY);
    }
    return nullptr;
}

IDirectDrawPalette* CreateDirectDrawPalette(IDirectDraw7* directDraw, const char* path)
{
    // The old palette goes first, so after a failure below DisplayPalette is null rather than a
    // released pointer. The new palette is only returned; storing it in DisplayPalette is left to
    // the caller.
    if (DisplayPalette) {
        DisplayPalette->Release();
        DisplayPalette = nullptr;
    }
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;

    // Zeroed, so that a file shorter than the table gives black for the entries it lacks.
    uint8_t* table = (uint8_t*)calloc(PaletteBytes, 1);
    if (!table) {
        CloseHandle(file);
        return nullptr;
    }
    DWORD read = 0;
    SetFilePointer(file, PaletteOffset, nullptr, FILE_BEGIN);
    ReadFile(file, table, PaletteBytes, &read, nullptr);
    CloseHandle(file);

    // BMP color entries are four bytes in the order blue, green, red, unused. Entry 3 starts at
    // byte 12, so its red is byte 14 and its blue byte 12. peFlags is not touched and stays 0.
    for (int i = 0; i < 256; i++) {
        PaletteEntries[i].peRed = table[i * 4 + 2];
        PaletteEntries[i].peGreen = table[i * 4 + 1];
        PaletteEntries[i].peBlue = table[i * 4 + 0];
    }
    IDirectDrawPalette* palette = nullptr;
    // DDPCAPS_ALLOW256 makes all 256 entries definable; without it, entries 0 and 255 would be
    // kept for black and white.
    if (directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, PaletteEntries, &palette, nullptr) != DD_OK)
        palette = nullptr;
    free(table);
    return palette;
}

bool ApplyColorKey(IDirectDrawSurface7* surface)
{
    DDCOLORKEY key;
    // Equal low and high values make the key a single color, not a range. It takes effect only in
    // blits that ask for the source key, as DrawSpriteTo does.
    key.dwColorSpaceLowValue = ColorKey;
    key.dwColorSpaceHighValue = ColorKey;
    return surface->SetColorKey(DDCKEY_SRCBLT, &key) == DD_OK;
}

// On false, pixels and pitch are left unset and there is nothing to unlock. On true, the caller
// must call UnlockSurface before the surface is blitted or its DC is taken.
bool LockSurface(IDirectDrawSurface7* surface, uint8_t** pixels, int32_t* pitch)
{
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = DDSURFACEDESC2_SIZE;
    HRESULT result = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    // Only a lost surface is worth another try; a different error ends the loop at once. Restore's
    // own result is not needed, because a failed restore shows up as another lost result from
    // Lock. Restoring brings back the memory, not the picture.
    for (int tries = 0; result == DDERR_SURFACELOST && tries < MaxLockRetries; tries++) {
        surface->Restore();
        result = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    }
    if (result != DD_OK)
        return false;
    *pixels = (uint8_t*)desc.lpSurface;
    *pitch = desc.lPitch;
    return true;
}

void UnlockSurface(IDirectDrawSurface7* surface)
{
    surface->Unlock(nullptr);
}

bool ClearSurface(IDirectDrawSurface7* surface)
{
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = DDSURFACEDESC2_SIZE;
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
        return false;
    // Pitch times height covers any padding at the row ends too: a pitch of 2048 and 768 rows
    // clear 1572864 bytes. Zero is pixel value 0, which at 8 bits is palette entry 0 and not
    // necessarily black.
    memset(desc.lpSurface, 0, (size_t)desc.lPitch * desc.dwHeight);
    surface->Unlock(nullptr);
    return true;
}

// The lock serves only to obtain the description and is dropped straight away. The pitch may be
// larger than width times bytes per pixel, so row addresses must be computed from it.
bool GetSurfaceLayout(IDirectDrawSurface7* surface, int32_t* pitch, int32_t* height)
{
    DDSURFACEDESC2 desc;
    memset(&desc, 0, sizeof(desc));
    desc.dwSize = DDSURFACEDESC2_SIZE;
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr)))
        return false;
    *pitch = desc.lPitch;
    *height = (int32_t)desc.dwHeight;
    surface->Unlock(nullptr);
    return true;
}

bool RestoreSurfaces()
{
    if (!PrimarySurface)
        return false;
    // DrawSurface is looked at only when the primary was lost: it is redrawn in full every frame anyway.
    if (PrimarySurface->IsLost() != DD_OK) {
        // The primary comes first, since the display mode must be back before other surfaces can
        // be restored.
        PrimarySurface->Restore();
        if (DrawSurface && DrawSurface->IsLost() != DD_OK)
            DrawSurface->Restore();
    }
    return true;
}

void Present()
{
    if (!Active || !PrimarySurface)
        return;
    RECT source = {0, 0, ScreenWidth, ScreenHeight};
    // A full-size copy without color key, so pixels of the key color reach the screen as they are.
    PrimarySurface->BltFast(0, 0, DrawSurface, &source, DDBLTFAST_WAIT);
}

// DirectDrawObject is released last, after the surfaces and the palette made from it, and its null
// value is what turns a second call into a no-op. The other pointers are nulled as they go, so
// Present and the drawing functions that test them stop drawing instead of using a released
// surface.
void ReleaseDirectDraw()
{
    if (!DirectDrawObject)
        return;
    if (PrimarySurface) {
        PrimarySurface->Release();
        PrimarySurface = nullptr;
    }
    if (DrawSurface) {
        DrawSurface->Release();
        DrawSurface = nullptr;
    }
    if (DisplayPalette) {
        DisplayPalette->Release();
        DisplayPalette = nullptr;
    }
    for (int32_t i = 0; i < SurfaceCount; i++) {
        if (Surfaces[i]) {
            Surfaces[i]->Release();
            Surfaces[i] = nullptr;
        }
    }
    if (ProbeSurface) {
        ProbeSurface->Release();
        ProbeSurface = nullptr;
    }
    DirectDrawObject->Release();
    DirectDrawObject = nullptr;
}
