// Placeholder until the bitmap loader lands.
#include "bitmap.h"

IDirectDrawSurface7* LoadBitmapSurface(const char*) { return nullptr; }
