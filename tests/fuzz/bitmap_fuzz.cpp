// LoadBitmapSurface and its copy into the surface (StretchDIBits), at 16 bits per pixel.
#include "fuzz_support.h"

#include "gfx/bitmap.h"
#include "gfx/display.h"
#include "tests/support/test_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = InitDirectDraw(CreateTestWindow(), 16);
    const char* path = FuzzInputFile(data, size);
    if (!ready || !path)
        return 0;
    if (IDirectDrawSurface7* surface = LoadBitmapSurface(path))
        surface->Release();
    return 0;
}
