// The program's display opened for tests on whatever device the test links.
#pragma once

#include "win32_types.h"

// Takes the display at 1024 x 768 and bpp bits for the window, and sets Active. At 8 bits
// the palette is then made a gray ramp (entry i is level i) with magenta at 254.
// False (with a test failure) if it cannot.
bool OpenTestDisplay(HWND window, int bpp);
