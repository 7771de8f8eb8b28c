// The frame runner of both programs, on the layer's taps: counts the frames of
// the main loop and ends the game after a limit, and at each pass, frame, key
// and joystick read drives what was started (demo_record.h, demo_playback.h,
// trace_file.h). The game and the replay tool run the same code, so their
// traces of the same input compare byte for byte.
#pragma once

#include <cstdint>
#include <string>

// Ends the game through the main loop's own quit path, after the frame running now.
void EndGame();
// Ends the game once this many frames ran; 0: no limit.
void SetFrameLimit(int32_t frames);
// Called after each frame's trace line with the frame's number.
void SetFrameHook(void (*hook)(int32_t frame));
// Frames run so far.
int32_t FramesRun();
// Sets the platform layer's taps for what was started; nothing when nothing was. Call before WinMain.
void AttachDemoTaps();
// After WinMain: removes the taps, ends the demo with the last frame that ran and closes the
// files; false with the reason when one of them could not be written.
bool FinishDemo(std::string* error);
// For a program going down without returning from the game (the display connection lost, a
// signal): ends the demo with the frame that ran and hands every line of the trace to the system.
// Only write(2), no allocation and no stdio; runs once, and FinishDemo adds nothing after it.
void FinishOutputsNow();
