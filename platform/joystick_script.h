// A scripted joystick for tools and tests: once attached it is enumerated as the
// first attached joystick, and its reads return the state set here, verbatim
// (axes as the calibrated lX and lY a read gives, even outside the range).
#pragma once

#include <cstdint>

// Attaches the scripted joystick.
void ScriptedJoystickAttach();
// Hides every real joystick, so a replay sees only the scripted one (or none) whatever is plugged in.
void ScriptedJoystickOnly();
// Sets what its next reads return: lX, lY, and bit i of buttons for rgbButtons[i] pressed.
void ScriptedJoystickSet(int32_t lX, int32_t lY, uint32_t buttons);
