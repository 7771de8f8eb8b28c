// Writing a rectangle of a surface to an uncompressed BMP file, and reading a BMP's size.
#pragma once

#include "ddraw.h"

// Writes the rectangle of the surface to path as a BMP in the display's depth; false when the file cannot be created or written
// (a file of that name saved before is then left as it was).
bool SaveScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, IDirectDrawSurface7* surface,
                    const char* path);
// Reads the width and height of a BMP file; false when it cannot be opened.
bool ReadBitmapSize(int32_t* width, int32_t* height, const char* path);
