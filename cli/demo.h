// Demos and the state trace of the live game: the inputs the game reads,
// recorded frame by frame as an input script; such a script played back in
// place of the keyboard and joystick; the game's state after every frame.
// Frames are counted as the replay tool counts them, so its traces compare.
#pragma once

#include <string>

// Opens the file to record the demo into; false with the reason.
bool StartRecording(const std::string& path, std::string* error);
// Reads the demo to play back; false with the reason (naming the line at fault).
bool StartPlayback(const std::string& path, std::string* error);
// Whether the demo to play back was played with a joystick attached.
bool PlaybackNeedsJoystick();
// Opens the file for the state trace; false with the reason.
bool StartTrace(const std::string& path, std::string* error);
// Sets the platform layer's taps for what was started; nothing when nothing was. Call before WinMain.
void AttachDemoTaps();
// After WinMain: removes the taps, ends the demo with the last frame that ran and closes the
// files; false with the reason when one of them could not be written.
bool FinishDemo(std::string* error);
