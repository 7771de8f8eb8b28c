// The device under the platform layer: the display, keyboard and mouse events,
// joysticks, the clock, message boxes and audio. One implementation per target in
// devices/, picked at link time: sdl/ (the game), web/ (the page), headless/ (tests
// and tools), null/ (every routine doing nothing, the start of a new device). A
// device provides every routine declared here and reports what the desktop did
// through events.h; HACKING.md's "Adding a device" says what else goes with one.
#pragma once

#include "win32_types.h"

// A picture to show; the device reads it during the call only.
enum DevicePixelFormat { DevicePixelsIndexed8 = 1, DevicePixelsRgb565 = 2, DevicePixelsXrgb8888 = 4 };
struct DevicePicture {
    const uint8_t* Pixels;     // pixel (0, 0); the format's value is its bytes a pixel
    int Pitch, Width, Height;  // bytes from one row to the next; size in pixels
    DevicePixelFormat Format;
    const PALETTEENTRY* Palette;  // 256 entries for DevicePixelsIndexed8 (null: all black)
};

// An attached joystick: Instance names it until it is unplugged; Product is the same for one model.
struct DeviceJoystickInfo {
    int32_t Instance;
    uint8_t Product[16];
    char Name[260];
};
// A joystick's state: axes X Y Z, rotations X Y Z and two sliders, raw -32768..32767 unless
// Calibrated (a scripted joystick, whose axes are final values); hats up 1 right 2 down 4 left 8.
struct DeviceJoystickState {
    int AxisCount, HatCount, ButtonCount;
    int32_t Axes[8];
    bool Calibrated;
    uint8_t Hats[4];
    bool Buttons[32];
};
struct DeviceJoystick;  // an open joystick, the device's own

// Connects to the display; false when there is none to show a window on (the display object fails).
bool DeviceOpenDisplay();
// Opens the window full screen for a width x height x bpp display; false when that cannot be done.
bool DeviceSetMode(HWND window, int width, int height, int bpp);
// Closes the window and the display connection; harmless when not open.
void DeviceCloseDisplay();
// Shows a picture of the display's size (called whenever something is blitted onto the primary).
void DevicePresent(const DevicePicture& picture);
// Shows or hides the program's window on the screen.
void DeviceShowWindow(bool visible);
// Gives the window its icon.
void DeviceSetIcon(HICON icon);
// Shows or hides the mouse cursor over the window.
void DeviceShowCursor(bool visible);
// Reports the pending desktop events to the layer (events.h), which makes the window messages.
void DevicePumpEvents();
// True while the key with this virtual-key code is down now.
bool DeviceKeyDown(int virtualKey);
// True while the window has the keyboard focus (exclusive foreground devices depend on it).
bool DeviceHasFocus();
// Milliseconds since some fixed start.
DWORD DeviceTicks();
// Sleeps until about a millisecond before DeviceTicks reaches tick (returns at once when that is
// nearer); never past what the device can help. The headless device moves its clock instead.
void DeviceSleepUntil(DWORD tick);
// Shows a message box (UTF-8 texts) and waits until it is closed.
void DeviceMessageBox(const char* text, const char* caption);
// Opens the audio output, 16-bit stereo at a rate the device picks (into *rate); from then on the
// device calls mix, from its own audio thread or when pulled, to fill each stretch of output.
// False when there is no audio output or it is open already.
bool DeviceOpenAudio(int* rate, void (*mix)(int16_t* out, int frames));
// Closes the audio output; once it returns, mix is neither running nor called again. Harmless when not open.
void DeviceCloseAudio();
// Starts the joystick service, which the routines below need; false when there is none. One stop per start.
bool DeviceStartJoysticks();
// Stops it again; harmless when it is not running.
void DeviceStopJoysticks();
// Lists the joysticks attached now, those plugged in since the last look included: writes
// the first max of them and returns how many there are.
int DeviceListJoysticks(DeviceJoystickInfo* list, int max);
// Opens an attached joystick; null when it cannot be, *attached telling whether it is attached.
DeviceJoystick* DeviceOpenJoystick(int32_t instance, bool* attached);
// Closes a joystick DeviceOpenJoystick gave; harmless with null.
void DeviceCloseJoystick(DeviceJoystick* joystick);
// Takes in what the joysticks did since the last update (an unplugged one is noticed here).
void DeviceUpdateJoysticks();
// Whether the joystick is still attached (a device may take the same pad plugged back in as it again).
bool DeviceJoystickAttached(DeviceJoystick* joystick);
// The joystick's state as of the last update.
void DeviceReadJoystick(DeviceJoystick* joystick, DeviceJoystickState* state);
