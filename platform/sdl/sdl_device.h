// Internals shared by the files of the SDL device.
#pragma once

#include <SDL.h>

// The SDL window, or null while the display is not open.
SDL_Window* SdlWindow();
// Maps a position in window pixels to the 1024 x 768 display's pixels (scaling and letterbox).
void SdlWindowToDisplay(int windowX, int windowY, int* displayX, int* displayY);
