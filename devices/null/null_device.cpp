// The null device: every routine of device.h, doing nothing. There is a
// display that shows nothing, no input, a clock that runs and an audio output
// that plays nothing; no joystick service. A new device starts as a copy of
// this file, and each comment says what a real device does in that place.
#include "device.h"
#include "events.h"

#include <chrono>
#include <cstdio>

static bool DisplayOpen = false;
static bool AudioOpen = false;

bool DeviceOpenDisplay()
{
    // Connects to the display server; false when there is none, so that the program reports it.
    DisplayOpen = true;
    return true;
}

bool DeviceSetMode(HWND, int width, int height, int bpp)
{
    // Opens a full-screen window for the display, and the way pictures of its format reach it.
    return DisplayOpen && width > 0 && height > 0 && (bpp == 8 || bpp == 16 || bpp == 32);
}

void DeviceCloseDisplay()
{
    // Closes the window and the connection; the program may open them again.
    DisplayOpen = false;
}

void DevicePresent(const DevicePicture&)
{
    // Converts the picture (5-6-5, 8-8-8 or 8 bits with its palette) and shows it, scaled to the window.
}

void DeviceShowWindow(bool)
{
    // Maps or unmaps the window; one made while hidden is shown as it is made.
}

void DeviceSetIcon(HICON)
{
    // Gives the window the icon's pixels (resource.h: a 16-color palette and one index a pixel).
}

void DeviceShowCursor(bool)
{
    // Shows or hides the mouse cursor while it is over the window.
}

void DevicePumpEvents()
{
    // Takes the desktop's pending events and reports each one to the layer (events.h):
    //   PostKeyEvent: a key pressed, repeated or released, as its virtual-key code, scan code and extended bit;
    //   PostTextEvent or PostCharEvent: characters typed (UTF-8 text, or one code point);
    //   PostMouseMoveEvent, PostMouseButtonEvent: the mouse, in display pixels;
    //   PostWindowEvent: the window minimized, restored, focused, unfocused, or asked to close.
    // A device may wait here for an event while the window is minimized and nothing is pending
    // (EventsPending), or yield to its host, as the browser's does.
}

bool DeviceKeyDown(int)
{
    // Tells whether the key with this virtual-key code is down now (PostedKeyDown, for a device
    // that keeps no key state of its own).
    return false;
}

bool DeviceHasFocus()
{
    // Tells whether the window has the keyboard focus.
    return false;
}

DWORD DeviceTicks()
{
    // Counts milliseconds from the most precise monotonic clock the host has.
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return (DWORD)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

void DeviceSleepUntil(DWORD)
{
    // Sleeps on the host's timer until about a millisecond before DeviceTicks reaches the tick.
}

void DeviceMessageBox(const char* text, const char* caption)
{
    // Shows the box over the window and returns once the user has closed it; here the text goes to stderr.
    fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
}

bool DeviceOpenAudio(int* rate, void (*mix)(int16_t* out, int frames))
{
    // Opens 16-bit stereo output and calls mix from its own thread for each stretch it plays.
    if (AudioOpen || !mix)
        return false;
    AudioOpen = true;
    *rate = 44100;
    return true;
}

void DeviceCloseAudio()
{
    // Closes the output, and returns only once mix has stopped running.
    AudioOpen = false;
}

bool DeviceStartJoysticks()
{
    // Starts the host's joystick service, which the routines below use.
    return false;
}

void DeviceStopJoysticks()
{
    // Stops it again.
}

int DeviceListJoysticks(DeviceJoystickInfo*, int)
{
    // Writes the attached joysticks (a stable instance, the product's id, the name) and counts them.
    return 0;
}

DeviceJoystick* DeviceOpenJoystick(int32_t, bool* attached)
{
    // Opens the joystick of that instance, telling whether it is attached at all.
    *attached = false;
    return nullptr;
}

void DeviceCloseJoystick(DeviceJoystick*)
{
    // Closes it.
}

void DeviceUpdateJoysticks()
{
    // Takes in the joysticks' events since the last update, noticing one that was unplugged.
}

bool DeviceJoystickAttached(DeviceJoystick*)
{
    // Tells whether the joystick is still plugged in.
    return false;
}

void DeviceReadJoystick(DeviceJoystick*, DeviceJoystickState* state)
{
    // Gives the raw axes, the hats and the buttons as of the last update.
    *state = DeviceJoystickState();
}
