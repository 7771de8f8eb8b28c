// The headless device: no screen, no input devices and no real clock. The
// caller sets keys and desktop events, the clock advances 1 ms a read, and
// message boxes and presents are recorded. Nothing of it reaches a screen.
#include "device.h"
#include "headless/headless.h"

#include "codepage.h"
#include "events.h"

#include <cstring>
#include <vector>

static bool DisplayAvailable = true;
static bool DisplayOpen = false;
static int ModeWidth = 0, ModeHeight = 0, ModeBpp = 0;
static bool WindowVisible = false;
static bool CursorVisible = true;
static bool Minimized = false;
static bool Focused = true;
static HICON WindowIcon = nullptr;
static bool KeysDown[256];
static DWORD Clock = 0;  // ms
static int SleepCount = 0;
static DWORD SleepOverrun = 0;  // ms a sleep goes past the tick before the one asked for
static void (*PassHook)() = nullptr;
static void (*PresentHook)(const DevicePicture&) = nullptr;
static int PresentCount = 0;
static std::vector<HeadlessMessageBox> MessageBoxes;
static std::vector<WindowEvent> PendingEvents;

// The texts reach the device as UTF-8; tests see them as the program passed them.
static std::string Utf8ToCp1251(const char* text)
{
    std::string out;
    const unsigned char* p = (const unsigned char*)text;
    const unsigned char* end = p + strlen(text);
    while (p < end) {
        uint32_t c = NextUtf8CodePoint(p, end);
        int byte = UnicodeToCp1251(c);
        out += byte >= 0 ? (char)byte : c == 0xFFFD ? (char)0x98 : '?';
    }
    return out;
}

bool DeviceOpenDisplay()
{
    DisplayOpen = DisplayAvailable;
    return DisplayOpen;
}

bool DeviceSetMode(HWND, int width, int height, int bpp)
{
    ModeWidth = width;
    ModeHeight = height;
    ModeBpp = bpp;
    return DisplayOpen;
}

void DeviceCloseDisplay()
{
    DisplayOpen = false;
}

void DevicePresent(const DevicePicture& picture)
{
    PresentCount++;
    if (PresentHook)
        PresentHook(picture);
}

void DeviceShowWindow(bool visible)
{
    WindowVisible = visible;
}

void DeviceSetIcon(HICON icon)
{
    WindowIcon = icon;
}

void DeviceShowCursor(bool visible)
{
    CursorVisible = visible;
}

void DevicePumpEvents()
{
    if (PassHook)
        PassHook();
    std::vector<WindowEvent> events;
    events.swap(PendingEvents);
    for (WindowEvent e : events)
        PostWindowEvent(e);
}

bool DeviceKeyDown(int virtualKey)
{
    return virtualKey >= 0 && virtualKey < 256 && KeysDown[virtualKey];
}

bool DeviceHasFocus()
{
    return Focused && !Minimized;
}

DWORD DeviceTicks()
{
    return Clock++;
}

// As a real sleep would, the clock comes to the tick before the one asked for (plus the overrun
// a test asked for); a clock that is there already stays.
void DeviceSleepUntil(DWORD tick)
{
    SleepCount++;
    if ((int32_t)(tick - 1 - Clock) > 0)
        Clock = tick - 1 + SleepOverrun;
}

int HeadlessSleepCount()
{
    return SleepCount;
}

void HeadlessSetSleepOverrun(DWORD ms)
{
    SleepOverrun = ms;
}

void DeviceMessageBox(const char* text, const char* caption)
{
    MessageBoxes.push_back({Utf8ToCp1251(text), Utf8ToCp1251(caption), WindowVisible});
}

void HeadlessSetKey(int virtualKey, bool down)
{
    if (virtualKey >= 0 && virtualKey < 256)
        KeysDown[virtualKey] = down;
}

void HeadlessReleaseKeys()
{
    for (bool& k : KeysDown)
        k = false;
}

DWORD HeadlessClock()
{
    return Clock;
}

void HeadlessSetClock(DWORD ms)
{
    Clock = ms;
}

void HeadlessSetDisplayAvailable(bool available)
{
    DisplayAvailable = available;
}

void HeadlessSetPassHook(void (*hook)())
{
    PassHook = hook;
}

void HeadlessSetPresentHook(void (*hook)(const DevicePicture& picture))
{
    PresentHook = hook;
}

const std::vector<HeadlessMessageBox>& HeadlessMessageBoxes()
{
    return MessageBoxes;
}

int HeadlessPresentCount()
{
    return PresentCount;
}

bool HeadlessWindowVisible()
{
    return WindowVisible;
}

// Delivered at the next PeekMessageA, as the desktop's events would be.
void HeadlessMinimize(bool minimized)
{
    Minimized = minimized;
    PendingEvents.push_back(minimized ? WindowMinimized : WindowRestored);
}

void HeadlessRequestClose()
{
    PendingEvents.push_back(WindowCloseAsked);
}

void HeadlessSetFocus(bool focused)
{
    Focused = focused;
    PendingEvents.push_back(focused ? WindowFocusGained : WindowFocusLost);
}

bool HeadlessDisplayOpen()
{
    return DisplayOpen;
}

void HeadlessDisplayMode(int* width, int* height, int* bpp)
{
    if (width)
        *width = ModeWidth;
    if (height)
        *height = ModeHeight;
    if (bpp)
        *bpp = ModeBpp;
}

bool HeadlessCursorVisible()
{
    return CursorVisible;
}

HICON HeadlessWindowIcon()
{
    return WindowIcon;
}
