// The joystick: found, calibrated and acquired at start, polled once per frame.
#pragma once

#include "win32_types.h"
#include "dinput.h"

// The window given to InitJoystick: its instance and the cooperative level.
extern HWND JoystickWindow;
// The DirectInput object; null when not created or released.
extern IDirectInput7A* DirectInputObject;
// The joystick device; null when not created or released.
extern IDirectInputDevice7A* JoystickDevice;
// Instance GUID of the joystick the enumeration chose.
extern GUID JoystickGuid;
// Set to 1 by EnumJoystickCallback.
extern BOOL JoystickFound;
// The text of a calibration failure; nothing shows it.
extern char JoystickMessage[255];

// Finds, calibrates and acquires the first attached joystick; false when there is none.
bool InitJoystick(HWND window);
// Enumeration callback: takes the first joystick reported and stops the enumeration.
BOOL CALLBACK EnumJoystickCallback(LPCDIDEVICEINSTANCEA instance, LPVOID context);
// Sets range, dead zone and saturation of the x and y axes; false at the first refusal.
bool CalibrateJoystick();
// Reads the joystick into the joystick fields of InputState.
void PollJoystick();
// Acquires (on) or unacquires the device; nothing without a device.
void SetJoystickAcquired(bool on);
// Releases the device and DirectInput; harmless when run twice.
void ReleaseJoystick();
