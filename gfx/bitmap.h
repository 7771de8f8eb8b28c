// Loading of BMP sprite sheets into color-keyed offscreen surfaces.
#pragma once

#include "ddraw.h"

// A new surface holding the picture of a BMP file, with the sprite color key; null on failure.
IDirectDrawSurface7* LoadBitmapSurface(const char* path);
