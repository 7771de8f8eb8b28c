// ReadBitmapSize, the screenshot module's reader of a BMP's width and height.
#include "fuzz_support.h"

#include "gfx/screenshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = FuzzInputFile(data, size);
    int32_t width = 0, height = 0;
    if (path && ReadBitmapSize(&width, &height, path) && size < 26)
        abort();  // a file too short for both fields gives no size
    return 0;
}
