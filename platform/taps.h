// Taps for what a program does around the game (demos, the state trace): the
// layer calls them at the start of every message-loop pass, whenever the
// primary is shown, and at every key-state and joystick read, whose answers a
// tap may replace. With no taps set the layer behaves as if this did not exist.
#pragma once

#include <cstdint>

// What one joystick read gives the program: the calibrated axes lX and lY, bit i for rgbButtons[i] pressed.
struct JoystickReading {
    int32_t X;
    int32_t Y;
    uint32_t Buttons;
};

struct ProgramTaps {
    void (*Pass)();     // start of every PeekMessageA, before device events are pumped
    void (*Present)();  // the primary surface was just shown
    bool (*Key)(int virtualKey,
                bool down);  // GetAsyncKeyState: down as the device says; returns what the program is told
    void (*Joystick)(JoystickReading* reading);  // a joystick read succeeded with reading; the tap may change it
    bool HideJoysticks;                          // DirectInput enumerates no joystick
};

// Sets the taps (copied); nullptr removes them. Members left null are not called.
void SetProgramTaps(const ProgramTaps* taps);
// The taps set now (every member null while none are).
const ProgramTaps& CurrentTaps();

// Called by the file stand-in when a file opened for writing cannot be created or written (its
// first failed write), or cannot take another's place, with the file's name and the reason in
// words: the game looks at no result of its screenshot, so the program around it says why. Unset
// (nullptr), nothing is called.
typedef void (*FileWriteFailureTap)(const char* path, const char* reason);
void SetFileWriteFailureTap(FileWriteFailureTap tap);
// The one set now (nullptr while none is).
FileWriteFailureTap CurrentFileWriteFailureTap();
