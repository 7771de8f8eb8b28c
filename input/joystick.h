// The joystick: found, calibrated and acquired at start, polled once per frame.
#pragma once

#include "win32.h"

// Finds, calibrates and acquires the first attached joystick; false when there is none.
bool InitJoystick(HWND window);
// Reads the joystick into the joystick fields of InputState.
void PollJoystick();
// Releases the device and DirectInput; harmless when run twice.
void ReleaseJoystick();
