// The headless device's joystick, for tools and tests: once attached it is the
// one attached joystick, and its reads return the state set here, verbatim
// (axes as the calibrated lX and lY a read gives, even outside the range).
#pragma once

#include <cstdint>

// Attaches the scripted joystick.
void ScriptedJoystickAttach();
// Sets what its next reads return: lX, lY, and bit i of buttons for rgbButtons[i] pressed.
void ScriptedJoystickSet(int32_t lX, int32_t lY, uint32_t buttons);
