// The window icon: the ship drawn small and reduced to 16 colors, written out
// as the C++ source of the program's icon resource.
#pragma once

#include "canvas.h"

#include <string>

// The ship rendered at 32 x 32.
Image IconImage();
// app/icon_resource.cpp: resource 101, palette entry 0 transparent, 15 colors of the ship.
std::string IconSource();
