// Placeholder until the joystick module lands: no joystick.
#include "joystick.h"

bool InitJoystick(HWND) { return false; }
void PollJoystick() {}
void ReleaseJoystick() {}
