// Resources built into the program, as LoadIconA finds them.
#pragma once

#include <cstdint>

// An icon image with a 16-color palette, one palette index a pixel.
struct IconResource {
    int Id;
    int Width;
    int Height;
    const uint32_t* Palette;  // 16 entries, 0xAARRGGBB; alpha 0 is transparent
    const uint8_t* Indices;   // Width * Height entries, rows top to bottom, 0..15
};

// The program's icons; defined by the program (app/icon_resource.cpp).
extern const IconResource ProgramIcons[];
extern const int ProgramIconCount;
