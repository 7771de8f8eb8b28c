// The window icon: the ship drawn small and reduced to 16 colors, written out
// as the C++ source of the program's icon resource and as a Windows icon file; and the same ship at the
// sizes of the desktop's icon theme.
#pragma once

#include "canvas.h"

#include <cstdint>
#include <string>
#include <vector>

// The sizes of the desktop icons (pixels square), the ones desktops ask for.
const int DesktopIconCount = 8;
extern const int DesktopIconSizes[DesktopIconCount];
// The same ship at size x size as a PNG with alpha, for the desktop's icon theme.
std::vector<uint8_t> DesktopIconPng(int size);
// The ship rendered at 32 x 32.
Image IconImage();
// The 32 x 32 ship reduced to 16 colors: entry 0 transparent, 15 colors of the ship.
struct IconColorTable {
    uint32_t Palette[16];  // 0xAARRGGBB
    uint8_t Indices[32 * 32];
};
IconColorTable QuantizeIcon();
// app/icon_resource.cpp: resource 101 as the layer's LoadIconA finds it.
std::string IconSource();
// app/icon.ico: the same image as a Windows icon file (4 bits a pixel with its mask), which
// the Windows build compiles into the programs as their group icon 101.
std::vector<uint8_t> IconFile();
