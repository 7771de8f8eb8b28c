// Layer-internal window services for the devices: which window the device
// shows, and how desktop events reach that window as messages.
#pragma once

#include "win32.h"

// The window the device shows: the most recently created window that still exists, or null.
HWND DeviceWindow();
// The desktop minimized (true) or restored (false) the device's window: sends WM_ACTIVATE.
void WindowDesktopMinimized(bool minimized);
// The device's window gained or lost the keyboard focus: sends WM_ACTIVATE (minimized flag unchanged).
void WindowDesktopFocus(bool focused);
// True while a posted message or the quit message waits to be taken from the queue.
bool WindowMessagesQueued();
