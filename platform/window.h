// Layer-internal window services behind the device events (events.cpp): which
// window the device shows, and how the desktop's events reach that window.
#pragma once

#include "win32.h"

// The window the device shows: the most recently created window that still exists, or null.
HWND WindowShown();
// The desktop minimized (true) or restored (false) the device's window: sends WM_ACTIVATE.
void WindowDesktopMinimized(bool minimized);
// The device's window gained or lost the keyboard focus: sends WM_ACTIVATE (minimized flag unchanged).
void WindowDesktopFocus(bool focused);
// True while a posted message or the quit message waits to be taken from the queue.
bool WindowMessagesQueued();
// True when the window's class asks for double-click messages (CS_DBLCLKS).
bool WindowWantsDoubleClicks(HWND window);
