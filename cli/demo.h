// The frame runner of both programs, on the layer's taps: counts the frames of
// the main loop, plays an input script in place of the keyboard and joystick,
// records the inputs the game reads as a demo, and writes the game's state
// after every frame. The game and the replay tool run the same code, so their
// traces of the same input compare byte for byte.
#pragma once

#include "input_script.h"

#include <cstdint>
#include <string>
#include <vector>

// The program that the runner's messages on stderr name ("kelmar" unless set).
void SetRunnerProgram(const char* name);
// Opens the file to record the demo into; false with the reason.
bool StartRecording(const std::string& path, std::string* error);
// Reads the demo to play back; false with the reason (naming the line at fault).
bool StartPlayback(const std::string& path, std::string* error);
// The same for a demo's text in memory (one fetched or dropped on the page), named name in messages.
bool StartPlaybackText(const std::string& name, const std::string& text, std::string* error);
// What the played demo's first line says, and its steps.
const DemoHeader& PlaybackHeader();
const std::vector<ScriptStep>& PlaybackSteps();
// Whether the demo to play back is played with a joystick attached.
bool PlaybackNeedsJoystick();
// The replay tool's way: the script's last line stays held to the end (the game hands over to the player).
void HoldLastLine();
// Plays with a joystick attached even when the demo's first line does not ask for one.
void PlayWithJoystick();
// Opens the file for the state trace ("-": standard output); false with the reason. Live: each
// frame's line reaches the file by the end of the frame (else it goes in blocks, for speed).
bool StartTrace(const std::string& path, bool live, std::string* error);
// Ends the game (through its own quit path) once this many frames ran; 0: no limit.
void SetFrameLimit(int32_t frames);
// Called after each frame's trace line with the frame's number.
void SetFrameHook(void (*hook)(int32_t frame));
// Notes that an output failed: reported on stderr at once (the first only), and the run ends with status 1;
// with StopOnFailure the game is ended too.
void RunFailed(const std::string& message);
void StopOnFailure();
// Whether an output failed.
bool RunHasFailed();
// Frames run so far, and what the played script holds now.
int32_t FramesRun();
const ScriptStep& PlaybackHeld();
// Sets the platform layer's taps for what was started; nothing when nothing was. Call before WinMain.
void AttachDemoTaps();
// After WinMain: removes the taps, ends the demo with the last frame that ran and closes the
// files; false with the reason when one of them could not be written.
bool FinishDemo(std::string* error);
// For a program going down without returning from the game (the display connection lost, a
// signal): ends the demo with the frame that ran and hands every line of the trace to the system.
// Only write(2), no allocation and no stdio; runs once, and FinishDemo adds nothing after it.
void FinishOutputsNow();
