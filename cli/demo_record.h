// Recording a demo: the keys and the joystick the game read, one line for each
// frame in which they changed and at least one every 100 frames, written as the
// frames end.
#pragma once

#include "taps.h"

#include <cstdint>
#include <string>

// Opens the file to record the demo into; false with the reason.
bool StartRecording(const std::string& path, std::string* error);
// Whether a demo is being recorded.
bool Recording();
// Writes the demo's first line (once): the program, its version and whether a joystick is attached.
void RecordHeader();
// A pass of the main loop begins: the keys are read afresh.
void RecordPassStart();
// The game read script key `index` as down; gives back what it reads, the same all through a pass.
bool RecordKey(int index, bool down);
// The game read the joystick.
void RecordJoystick(const JoystickReading& reading);
// Frame `frame` ended: a line when what the game read changed, or 100 frames after the last one.
void RecordFrameEnd(int32_t frame);
// Ends the demo after frames frames (the last one still running when frameRunning) and closes it.
void FinishRecording(int32_t frames, bool frameRunning);
// The same for a program going down: write(2) alone, no allocation; the file stays open.
void FinishRecordingNow(int32_t frames, bool frameRunning);
