// The devices' reports as the window messages Windows sends for them. Keys
// give WM_KEYDOWN and WM_KEYUP, or their WM_SYS forms with Alt and for F10,
// with lParam packed bit by bit; characters give WM_CHAR in Windows-1251; the
// mouse gives its messages with MK_ flags and the position in lParam, and
// double clicks by Windows' rule for a window class with CS_DBLCLKS.
#include "events.h"

#include "codepage.h"
#include "device.h"
#include "window.h"

#include <cstdlib>

// The held keys, by scan code and extended bit: the virtual-key code each went down as, 0 while up.
static uint8_t HeldKeys[512];
// The buttons held, as MK_ flags.
static WPARAM ButtonsHeld = 0;

// A press counts as a double click when it follows a first press of the same button within this
// time (ms) and distance (display pixels, either way); Windows' defaults.
const DWORD DoubleClickTime = 500;
const int DoubleClickDistance = 4;

// The last press, for telling double clicks apart; a double click starts no new one.
struct Press {
    bool Counts;
    MouseButton Button;
    DWORD Time;  // DeviceTicks
    int X, Y;
};
static Press LastPress = {};

void PostKeyEvent(int virtualKey, int scanCode, bool extended, KeyAction action, unsigned modifiers)
{
    uint8_t& held = HeldKeys[(scanCode & 0xFF) | (extended ? 0x100 : 0)];
    bool down = action != KeyReleased;
    bool wasDown = held != 0;
    held = down ? (uint8_t)virtualKey : 0;
    bool alt = (modifiers & ModifierAlt) != 0 || virtualKey == VK_MENU;
    // lParam: repeat count 1, scan code, extended bit, Alt context, previous state, transition.
    uint32_t lParam = 1 | (uint32_t)(scanCode & 0xFF) << 16;
    if (extended)
        lParam |= 1u << 24;
    if (alt)
        lParam |= 1u << 29;
    if (!down)
        lParam |= 3u << 30;
    else if (action == KeyRepeated || wasDown)
        lParam |= 1u << 30;
    // With Alt every key is a system key; F10 is one of its own (it would open the menu).
    bool system = alt || virtualKey == VK_F10;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    HWND window = WindowShown();
    PostMessageA(window, message, (WPARAM)virtualKey, (LPARAM)lParam);
    if (!down || system)
        return;
    // The keys whose characters no keyboard layout changes, as TranslateMessage makes them.
    switch (virtualKey) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE: PostMessageA(window, WM_CHAR, (WPARAM)virtualKey, (LPARAM)lParam); break;
    }
}

void PostCharEvent(uint32_t codePoint)
{
    int byte = UnicodeToCp1251(codePoint);
    if (byte >= 0)
        PostMessageA(WindowShown(), WM_CHAR, (WPARAM)byte, 1);
}

void PostTextEvent(const char* utf8, size_t length)
{
    const unsigned char* text = (const unsigned char*)utf8;
    const unsigned char* end = text + length;
    while (text < end) {
        uint32_t codePoint = NextUtf8CodePoint(text, end);
        if (codePoint != InvalidCodePoint)
            PostCharEvent(codePoint);
    }
}

static WPARAM KeyFlags(unsigned modifiers)
{
    return ((modifiers & ModifierShift) ? MK_SHIFT : 0) | ((modifiers & ModifierControl) ? MK_CONTROL : 0);
}

void PostMouseMoveEvent(int x, int y, unsigned modifiers)
{
    PostMessageA(WindowShown(), WM_MOUSEMOVE, ButtonsHeld | KeyFlags(modifiers), (LPARAM)(uint32_t)MAKELONG(x, y));
}

static bool IsDoubleClick(HWND window, MouseButton button, int x, int y)
{
    DWORD now = DeviceTicks();
    bool second = LastPress.Counts && LastPress.Button == button && now - LastPress.Time <= DoubleClickTime
        && abs(x - LastPress.X) <= DoubleClickDistance && abs(y - LastPress.Y) <= DoubleClickDistance
        && WindowWantsDoubleClicks(window);
    LastPress = {!second, button, now, x, y};
    return second;
}

void PostMouseButtonEvent(MouseButton button, bool down, int x, int y, unsigned modifiers)
{
    static const UINT Messages[3][3] = {
        // down, double click, up
        {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
        {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_RBUTTONUP},
        {WM_MBUTTONDOWN, WM_MBUTTONDOWN, WM_MBUTTONUP},  // the middle button's second press is a plain one
    };
    static const WPARAM Flags[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
    if (button < MouseLeft || button > MouseMiddle)
        return;
    HWND window = WindowShown();
    UINT message = Messages[button][!down ? 2 : IsDoubleClick(window, button, x, y) ? 1 : 0];
    ButtonsHeld = down ? (ButtonsHeld | Flags[button]) : (ButtonsHeld & ~Flags[button]);
    PostMessageA(window, message, ButtonsHeld | KeyFlags(modifiers), (LPARAM)(uint32_t)MAKELONG(x, y));
}

void PostWindowEvent(WindowEvent event)
{
    switch (event) {
    case WindowMinimized: WindowDesktopMinimized(true); break;
    case WindowRestored: WindowDesktopMinimized(false); break;
    case WindowFocusGained: WindowDesktopFocus(true); break;
    case WindowFocusLost:
        // The held keys' releases go to the window that has the focus now.
        for (uint8_t& held : HeldKeys)
            held = 0;
        WindowDesktopFocus(false);
        break;
    case WindowCloseAsked:
        if (HWND window = WindowShown())
            PostMessageA(window, WM_CLOSE, 0, 0);
        break;
    }
}

bool EventsPending()
{
    return WindowMessagesQueued();
}

bool PostedKeyDown(int virtualKey)
{
    for (uint8_t held : HeldKeys)
        if (held != 0 && held == virtualKey)
            return true;
    return false;
}
