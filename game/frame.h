// One frame of the game and the frame-rate sample shown in the HUD.
#pragma once

#include <cstdint>

// Calls of UpdateFps since the last sample, 0 to 9 between calls.
extern int32_t FpsFrameCount;
// timeGetTime of the sample before the last (ms).
extern uint32_t FpsPrevTime;
// timeGetTime of the last sample (ms).
extern uint32_t FpsLastTime;
// Frames per second of the last sample.
extern int32_t FpsValue;

// Clears, updates and draws every list, draws the HUD, waits out 10 ms and presents.
void GameFrame();
// Counts a frame, samples the rate every 10th call, returns FpsValue.
int32_t UpdateFps();
