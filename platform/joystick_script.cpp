// Placeholder until the joystick stand-in lands.
#include "joystick_script.h"

void ScriptedJoystickAttach() {}
void ScriptedJoystickSet(int32_t, int32_t, uint32_t) {}
