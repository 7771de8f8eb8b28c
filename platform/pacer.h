// The power-saving pacer behind GetTickCount: while it is on, a program that
// polls the tick counter for a deadline is put to sleep until shortly before
// the deadline, and the counter reads exactly as it does while spinning.
#pragma once

#include "win32_types.h"

// Turns the pacer on or off (off at start: GetTickCount only reads the device's clock).
void SetSavePower(bool on);
// Whether the pacer is on.
bool SavePowerOn();
// GetTickCount's value with the pacer on: the device's clock, read after any sleep.
DWORD PacedTicks();
// The primary was shown: the frame ends, and the next tick read starts a new one.
void PacerFrameShown();
// The wait the pacer has learnt, ms from a frame's first tick read (0: none learnt yet).
DWORD PacerLearntWait();
