// Shared pieces of the graphics tests: a display on the headless device,
// pixel access, ImageMagick fixtures, and pictures left behind on failure.
#pragma once

#include "ddraw.h"
#include "tests/support/test_files.h"

#include <string>
#include <vector>

// Takes the display at 1024 x 768 and bpp bits, and sets Active. At 8 bits the
// palette is then made a gray ramp (entry i is level i) with magenta at 254.
// False (with a test failure) if it cannot.
bool OpenDisplay(int bpp);
// Releases the display; surfaces the test made itself are released by the test.
void CloseDisplay();

// A fresh empty folder under the temporary directory, removed when the test process ends.
std::string TempFolder();
// Runs a shell command; true when it exits with 0 (a failure is reported).
bool Shell(const std::string& command);
// The picture of an image file as ImageMagick reads it: 8-bit red, green, blue per pixel.
bool ReadWithImageMagick(const std::string& path, int width, int height, std::vector<uint8_t>* rgb);

uint32_t PixelAt(IDirectDrawSurface7* surface, int x, int y);
void SetPixel(IDirectDrawSurface7* surface, int x, int y, uint32_t value);
// The color a pixel value shows (8-bit channels, 5-6-5 widened by repeating high bits).
void PixelToRgb(IDirectDrawSurface7* surface, uint32_t value, int* red, int* green, int* blue);

// A surface's pixels, row by row (Width x Height values).
typedef std::vector<uint32_t> Picture;
Picture Snapshot(IDirectDrawSurface7* surface);
// Compares a surface with the expected picture; on a difference reports the first
// few pixels and leaves both pictures as BMP files named after the test.
bool SamePicture(IDirectDrawSurface7* surface, const Picture& expected, const std::string& what);
