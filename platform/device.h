// The device under the platform layer: where the display, the keyboard and
// mouse events, the clock and message boxes come from. Two implementations,
// picked at link time: sdl/ (the game) and headless/ (tests and tools).
#pragma once

#include "win32.h"

class IDirectDrawSurface7;

// Connects to the display; false when there is none to show a window on (the display object fails).
bool DeviceOpenDisplay();
// Opens the window full screen for a width x height x bpp display; false when that cannot be done.
bool DeviceSetMode(HWND window, int width, int height, int bpp);
// Closes the window and the display connection; harmless when not open.
void DeviceCloseDisplay();
// Shows the primary surface's pixels (called whenever something is blitted onto the primary).
void DevicePresent(IDirectDrawSurface7* primary);
// Shows or hides the program's window on the screen.
void DeviceShowWindow(bool visible);
// Gives the window its icon.
void DeviceSetIcon(HICON icon);
// Shows or hides the mouse cursor over the window.
void DeviceShowCursor(bool visible);
// Turns pending device events into window messages (posted, or sent to the window procedure).
void DevicePumpEvents();
// True while the key with this virtual-key code is down now.
bool DeviceKeyDown(int virtualKey);
// True while the window has the keyboard focus (exclusive foreground devices depend on it).
bool DeviceHasFocus();
// Milliseconds since some fixed start.
DWORD DeviceTicks();
// Shows a message box (UTF-8 texts) and waits until it is closed.
void DeviceMessageBox(const char* text, const char* caption);
// Opens the audio output, 16-bit stereo at a rate the device picks (into *rate); from then on the
// device calls mix, from its own audio thread or when pulled, to fill each stretch of output.
// False when there is no audio output or it is open already.
bool DeviceOpenAudio(int* rate, void (*mix)(int16_t* out, int frames));
// Closes the audio output; once it returns, mix is neither running nor called again. Harmless when not open.
void DeviceCloseAudio();
