// Playing a demo back: its lines replace the keys and the joystick the game
// reads, each from its frame on, until the demo ends and the player takes over.
#pragma once

#include "input_script.h"
#include "taps.h"

#include <cstdint>
#include <string>
#include <vector>

// Reads the demo to play back; false with the reason (naming the line at fault).
bool StartPlayback(const std::string& path, std::string* error);
// The same for a demo's text in memory (one fetched or dropped on the page), named name in messages.
bool StartPlaybackText(const std::string& name, const std::string& text, std::string* error);
// Whether a demo is being played back.
bool PlaybackStarted();
// What the played demo's first line says, and its steps.
const DemoHeader& PlaybackHeader();
const std::vector<ScriptStep>& PlaybackSteps();
// Whether the demo to play back is played with a joystick attached.
bool PlaybackNeedsJoystick();
// The replay tool's way: the script's last line stays held to the end (the game hands over to the player).
void HoldLastLine();
// Plays with a joystick attached even when the demo's first line does not ask for one.
void PlayWithJoystick();
// What the played script holds now.
const ScriptStep& PlaybackHeld();
// The main loop starts: a note on stderr when the demo had a joystick and the game has none.
void PlaybackLoopStart();
// A pass that may run frame `frame` begins: the demo's lines up to it take hold.
void PlaybackPassStart(int32_t frame);
// What the game reads of virtualKey (script key `index`), which the device gives as down.
bool PlaybackKey(int virtualKey, int index, bool down);
// Puts what the demo holds into a joystick read.
void PlaybackJoystick(JoystickReading* reading);
