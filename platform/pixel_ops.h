// Pixel loops behind the DirectDraw blits. Rectangles arrive checked against
// both surfaces and non-empty; surfaces share one format (1, 2 or 4 bytes a pixel).
#pragma once

#include "ddraw.h"

// Sets every pixel of the rectangle to value.
void PixelFill(IDirectDrawSurface7* dest, const RECT& rect, DWORD value);
// Copies the source rectangle to (x, y) of dest.
void PixelCopy(IDirectDrawSurface7* dest, int x, int y, IDirectDrawSurface7* source, const RECT& rect);
// As PixelCopy, skipping source pixels equal to key.
void PixelCopyKeyed(IDirectDrawSurface7* dest, int x, int y, IDirectDrawSurface7* source, const RECT& rect, DWORD key);
// Scales the source rectangle onto the destination rectangle (nearest pixel).
void PixelCopyScaled(IDirectDrawSurface7* dest, const RECT& destRect, IDirectDrawSurface7* source,
                     const RECT& sourceRect);
// Frees whatever the routines above keep in surface->BlitCache.
void PixelReleaseCache(IDirectDrawSurface7* surface);
