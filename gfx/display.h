// The display: the screen mode, the surfaces every frame is drawn on, the
// sprite color key, locking, lost-surface restoring, presenting and teardown.
#pragma once

#include "ddraw.h"

// Display size (pixels) and depth (bits per pixel: 8, 16 or 32 after InitDirectDraw).
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern uint16_t ScreenBpp;
// Where offscreen surfaces go: 3 video then system memory, 2 video only, 1 system only.
extern int32_t MemoryMode;
// The source color key pixel value of every loaded bitmap surface.
extern uint32_t ColorKey;
extern IDirectDraw7* DirectDrawObject;
// The visible surface, a flipping chain with one back buffer that is never drawn to.
extern IDirectDrawSurface7* PrimarySurface;
extern IDirectDrawSurface7* BackBuffer;
// Every frame is composed here, then copied to the primary by Present.
extern IDirectDrawSurface7* DrawSurface;
// 16 x 16 surface used only by RgbToPixel.
extern IDirectDrawSurface7* ProbeSurface;
// The primary's palette at 8 bits per pixel; null otherwise.
extern IDirectDrawPalette* DisplayPalette;
extern PALETTEENTRY PaletteEntries[256];
// Further surfaces that teardown releases (nothing adds to it).
extern IDirectDrawSurface7* Surfaces[400];
extern int32_t SurfaceCount;

// Takes the screen at ScreenWidth x ScreenHeight x bpp; reports its failing step through FatalError.
bool InitDirectDraw(HWND window, int bpp);
// Creates the primary with its back buffer, DrawSurface and ProbeSurface.
bool CreateMainSurfaces();
// A new offscreen surface in the memory MemoryMode chooses, or null.
IDirectDrawSurface7* CreateOffscreenSurface(int width, int height);
// The screen palette from the color table of an 8-bit BMP file, or null.
IDirectDrawPalette* CreateDirectDrawPalette(IDirectDraw7* directDraw, const char* path);
// Gives the surface the sprite color key.
bool ApplyColorKey(IDirectDrawSurface7* surface);
// Locks the whole surface, restoring it if lost; true with the address and pitch (bytes).
bool LockSurface(IDirectDrawSurface7* surface, uint8_t** pixels, int32_t* pitch);
// Unlocks a surface that LockSurface locked.
void UnlockSurface(IDirectDrawSurface7* surface);
// Sets every byte of the surface to zero.
bool ClearSurface(IDirectDrawSurface7* surface);
// The surface's pitch (bytes) and height (rows).
bool GetSurfaceLayout(IDirectDrawSurface7* surface, int32_t* pitch, int32_t* height);
// Restores the primary (and then DrawSurface) when lost; false only without a primary.
bool RestoreSurfaces();
// Copies DrawSurface to the screen, while Active.
void Present();
// Releases the display and its surfaces; a second call does nothing.
void ReleaseDirectDraw();
