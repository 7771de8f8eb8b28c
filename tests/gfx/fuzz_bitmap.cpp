// A libFuzzer entry for the bitmap loader: every input is written to a file and
// loaded at 16 bits per pixel. Built only where the compiler has -fsanitize=fuzzer.
#include "app/shell.h"
#include "gfx/bitmap.h"
#include "gfx/display.h"
#include "tests/support/test_window.h"

#include <cstdio>
#include <string>
#include <unistd.h>

static bool Ready()
{
    return InitDirectDraw(CreateTestWindow(), 16);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = Ready();
    static std::string path = "/tmp/kelmar-fuzz-" + std::to_string(getpid()) + ".bmp";
    if (!ready)
        return 0;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    if (IDirectDrawSurface7* surface = LoadBitmapSurface(path.c_str()))
        surface->Release();
    return 0;
}
