// The sound buffer table.
#pragma once

#include "win32.h"

// Opens the default sound device for the window.
bool InitDirectSound(HWND window);
// Releases every buffer and the device; harmless when run twice.
void ReleaseSound();
