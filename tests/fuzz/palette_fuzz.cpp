// CreateDirectDrawPalette: the color table of the 8-bit display's palette file.
#include "fuzz_support.h"

#include "gfx/display.h"
#include "tests/support/test_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = InitDirectDraw(CreateTestWindow(), 16);
    const char* path = FuzzInputFile(data, size);
    if (!ready || !path)
        return 0;
    if (IDirectDrawPalette* palette = CreateDirectDrawPalette(DirectDrawObject, path))
        palette->Release();
    return 0;
}
