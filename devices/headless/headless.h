// Controls of the headless device, for tests and tools: input set by the
// caller, a virtual clock, recorded message boxes, hooks into the main loop.
#pragma once

#include "device.h"

#include <string>
#include <vector>

// Holds or releases a key, as GetAsyncKeyState will report it.
void HeadlessSetKey(int virtualKey, bool down);
// Releases every key.
void HeadlessReleaseKeys();
// The virtual clock (ms): every read of GetTickCount or timeGetTime advances it by 1 ms.
DWORD HeadlessClock();
void HeadlessSetClock(DWORD ms);
// Sleeps asked of the device so far (DeviceSleepUntil, the save-power pacer's), and how many ms
// past the tick before the asked one each sleep moves the clock (default 0: exactly there).
int HeadlessSleepCount();
void HeadlessSetSleepOverrun(DWORD ms);
// Whether DeviceOpenDisplay succeeds (default true).
void HeadlessSetDisplayAvailable(bool available);
// For tests: called at the start of every PeekMessageA, before the queue is looked at (programs use the taps).
void HeadlessSetPassHook(void (*hook)());
// For tests: called whenever the primary surface is shown, with the picture the device was given.
void HeadlessSetPresentHook(void (*hook)(const DevicePicture& picture));
// Message boxes shown so far, texts as passed to MessageBoxA (Windows-1251).
struct HeadlessMessageBox {
    std::string Text;
    std::string Caption;
    bool WindowVisible;  // whether the program's window was visible when the box was shown
};
const std::vector<HeadlessMessageBox>& HeadlessMessageBoxes();
// Number of times the primary surface was shown.
int HeadlessPresentCount();
// Whether the device window is visible now.
bool HeadlessWindowVisible();
// Pretends the window was minimized (true) or restored (false), as the desktop would report it.
void HeadlessMinimize(bool minimized);
// Pretends the desktop asked the window to close.
void HeadlessRequestClose();
// Pretends the window lost (false) or regained (true) the keyboard focus.
void HeadlessSetFocus(bool focused);
// Whether the display is open (between DeviceOpenDisplay and DeviceCloseDisplay).
bool HeadlessDisplayOpen();
// The last mode DeviceSetMode was given (zeros before the first).
void HeadlessDisplayMode(int* width, int* height, int* bpp);
// Whether the mouse cursor is shown, and the icon the window was given.
bool HeadlessCursorVisible();
HICON HeadlessWindowIcon();
// The audio output: opens whenever available (default true), at HeadlessAudioRate, stereo,
// and plays only what a test pulls; a pull while it is closed gives silence.
const int HeadlessAudioRate = 44100;
void HeadlessSetAudioAvailable(bool available);
bool HeadlessAudioOpen();
void HeadlessPullAudio(int16_t* out, int frames);
