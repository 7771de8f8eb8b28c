// Window classes and windows, the thread's message queue, timers, and the
// small window-related services (icon, cursor, stock objects, module handle).
// Messages Windows sends run the window procedure at once; posted ones wait
// in the queue; WM_QUIT comes only once nothing is posted, WM_TIMER after that.
#include "window.h"

#include "device.h"
#include "fault.h"
#include "resource.h"
#include "taps.h"

#include <deque>
#include <iterator>
#include <string>
#include <strings.h>
#include <vector>

struct WindowClass {
    std::string Name;
    WNDCLASSA Class;
};

struct WindowObject {
    WNDPROC Proc;
    HINSTANCE Instance;
    DWORD Style;
    DWORD ExStyle;
    bool Alive;
    bool Destroying;  // inside DestroyWindow: a second call does nothing
    bool Visible;
    bool Minimized;
    bool Activated;   // the window has been activated and not deactivated since
    UINT ClassStyle;  // its class's CS_ flags
};

struct Timer {
    HWND Window;
    uintptr_t Id;
    UINT Interval;  // ms
    DWORD Due;      // tick count (ms) of the next WM_TIMER
};

static std::vector<WindowClass> Classes;
// Windows are never freed: a destroyed one stays here, dead, so calls on its handle are harmless.
static std::deque<WindowObject> Windows;
static std::deque<MSG> PostedMessages;
static std::vector<Timer> Timers;
static bool QuitPosted = false;
static int QuitCode = 0;
static int CursorCount = 0;  // the cursor shows while this is 0 or more
static uintptr_t NextThreadTimerId = 1;

// Windows keeps at most this many posted messages a thread; further posts fail.
static const size_t MaxPostedMessages = 10000;

// The program's instance handle: a token that fits GetWindowLongA's 32 bits, never dereferenced.
static const HINSTANCE ProgramInstance = (HINSTANCE)(uintptr_t)0x400000;

static WindowObject* Live(HWND window)
{
    for (WindowObject& w : Windows)
        if (&w == window)
            return w.Alive ? &w : nullptr;
    return nullptr;
}

HWND WindowShown()
{
    for (auto it = Windows.rbegin(); it != Windows.rend(); ++it)
        if (it->Alive)
            return &*it;
    return nullptr;
}

static LRESULT Send(WindowObject* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    return w->Proc ? w->Proc(w, message, wParam, lParam) : 0;
}

static void SendActivate(WindowObject* w, int state)
{
    Send(w, WM_ACTIVATE, (WPARAM)(DWORD)MAKELONG(state, w->Minimized ? 1 : 0), 0);
}

static void SetVisible(WindowObject* w, bool visible)
{
    if (w->Visible == visible)
        return;
    w->Visible = visible;
    if (w == WindowShown())
        DeviceShowWindow(visible);
}

static void ForgetMessagesOf(HWND window)
{
    for (auto it = PostedMessages.begin(); it != PostedMessages.end();)
        it = it->hwnd == window ? PostedMessages.erase(it) : it + 1;
    for (size_t i = 0; i < Timers.size();)
        if (Timers[i].Window == window)
            Timers.erase(Timers.begin() + (long)i);
        else
            i++;
}

HINSTANCE GetModuleHandleA(LPCSTR name)
{
    return name ? nullptr : ProgramInstance;
}

WORD RegisterClassA(const WNDCLASSA* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (const WindowClass& c : Classes) {
        if (strcasecmp(c.Name.c_str(), windowClass->lpszClassName) == 0) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    // Fault "window.RegisterClassA": the class cannot be registered.
    if (FaultFires("window.RegisterClassA")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    WindowClass c{windowClass->lpszClassName, *windowClass};
    c.Class.lpszClassName = nullptr;  // the caller's string need not outlive the call
    c.Class.lpszMenuName = nullptr;   // no menu resources exist
    Classes.push_back(c);
    return (WORD)(0xC000 + Classes.size() - 1);
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR, DWORD style, int, int, int, int, HWND, HMENU,
                     HINSTANCE instance, LPVOID)
{
    const WindowClass* found = nullptr;
    for (const WindowClass& c : Classes)
        if (className && strcasecmp(c.Name.c_str(), className) == 0)
            found = &c;
    if (!found) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    // Fault "window.CreateWindowExA": the window cannot be created.
    if (FaultFires("window.CreateWindowExA")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Windows.push_back(WindowObject{found->Class.lpfnWndProc, instance, style, exStyle, true, false, false, false, false,
                                   found->Class.style});
    WindowObject* w = &Windows.back();
    DeviceSetIcon(found->Class.hIcon);
    if (style & WS_VISIBLE)
        ShowWindow(w, SW_SHOW);
    return w;
}

BOOL ShowWindow(HWND window, int showCmd)
{
    WindowObject* w = Live(window);
    if (!w)
        return FALSE;
    BOOL wasVisible = w->Visible ? TRUE : FALSE;
    switch (showCmd) {
    case SW_HIDE:
        SetVisible(w, false);
        if (w->Activated) {
            w->Activated = false;
            Send(w, WM_ACTIVATE, (WPARAM)(DWORD)MAKELONG(WA_INACTIVE, 0), 0);
        }
        break;
    case SW_SHOWMINIMIZED:
        SetVisible(w, true);
        if (!w->Minimized || !w->Activated) {
            w->Minimized = true;
            w->Activated = true;
            SendActivate(w, WA_ACTIVE);
        }
        break;
    case SW_MINIMIZE:
    case 7:   // SW_SHOWMINNOACTIVE
    case 11:  // SW_FORCEMINIMIZE
        SetVisible(w, true);
        if (!w->Minimized) {
            w->Minimized = true;
            if (w->Activated) {
                w->Activated = false;
                SendActivate(w, WA_INACTIVE);
            }
        }
        break;
    default:  // every form that shows the window normally, and activates it
        SetVisible(w, true);
        if (w->Minimized || !w->Activated) {
            w->Minimized = false;
            w->Activated = true;
            SendActivate(w, WA_ACTIVE);
        }
        break;
    }
    return wasVisible;
}

bool WindowMessagesQueued()
{
    return !PostedMessages.empty() || QuitPosted;
}

void WindowDesktopMinimized(bool minimized)
{
    WindowObject* w = Live(WindowShown());
    if (!w || w->Minimized == minimized)
        return;
    w->Minimized = minimized;
    w->Activated = !minimized;
    SendActivate(w, minimized ? WA_INACTIVE : WA_ACTIVE);
}

void WindowDesktopFocus(bool focused)
{
    WindowObject* w = Live(WindowShown());
    if (!w || w->Activated == focused)
        return;
    w->Activated = focused;
    SendActivate(w, focused ? WA_ACTIVE : WA_INACTIVE);
}

bool WindowWantsDoubleClicks(HWND window)
{
    WindowObject* w = Live(window);
    return w && (w->ClassStyle & CS_DBLCLKS);
}

BOOL UpdateWindow(HWND window)
{
    return Live(window) ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND window)
{
    WindowObject* w = Live(window);
    if (!w || w->Destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    w->Destroying = true;
    SetVisible(w, false);
    ForgetMessagesOf(window);
    Send(w, WM_DESTROY, 0, 0);
    w->Alive = false;
    ForgetMessagesOf(window);  // whatever WM_DESTROY posted to the window itself
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    return Live(window) ? TRUE : FALSE;
}

LONG GetWindowLongA(HWND window, int index)
{
    WindowObject* w = Live(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_HINSTANCE: return (LONG)(intptr_t)w->Instance;
    case -16: return (LONG)w->Style;    // GWL_STYLE
    case -20: return (LONG)w->ExStyle;  // GWL_EXSTYLE
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

int ShowCursor(BOOL show)
{
    bool before = CursorCount >= 0;
    CursorCount += show ? 1 : -1;
    if ((CursorCount >= 0) != before)
        DeviceShowCursor(CursorCount >= 0);
    return CursorCount;
}

// The timer procedure is not supported: WM_TIMER always goes to the window procedure.
uintptr_t SetTimer(HWND window, uintptr_t id, UINT elapseMs, void*)
{
    if (window && !Live(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!window)
        id = NextThreadTimerId++;
    if (elapseMs < 10)
        elapseMs = 10;  // Windows' smallest timer interval
    DWORD due = DeviceTicks() + elapseMs;
    for (Timer& t : Timers) {
        if (t.Window == window && t.Id == id) {
            t.Interval = elapseMs;
            t.Due = due;
            return window ? (id ? id : 1) : id;
        }
    }
    Timers.push_back(Timer{window, id, elapseMs, due});
    return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, uintptr_t id)
{
    for (size_t i = 0; i < Timers.size(); i++) {
        if (Timers[i].Window == window && Timers[i].Id == id) {
            Timers.erase(Timers.begin() + (long)i);
            return TRUE;
        }
    }
    return FALSE;
}

static bool InRange(UINT message, UINT filterMin, UINT filterMax)
{
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    if (!msg)
        return FALSE;
    if (CurrentTaps().Pass)
        CurrentTaps().Pass();
    DevicePumpEvents();
    bool remove = (removeMsg & PM_REMOVE) != 0;

    for (auto it = PostedMessages.begin(); it != PostedMessages.end(); ++it) {
        if ((window && it->hwnd != window) || !InRange(it->message, filterMin, filterMax))
            continue;
        *msg = *it;
        if (remove)
            PostedMessages.erase(it);
        return TRUE;
    }

    if (QuitPosted && InRange(WM_QUIT, filterMin, filterMax)) {
        *msg = MSG{nullptr, WM_QUIT, (WPARAM)QuitCode, 0, 0, {0, 0}};
        if (remove)
            QuitPosted = false;
        return TRUE;
    }

    // Timers are looked at only now, so WM_TIMER never overtakes a posted message.
    if (!Timers.empty() && InRange(WM_TIMER, filterMin, filterMax)) {
        DWORD now = DeviceTicks();
        for (Timer& t : Timers) {
            if ((window && t.Window != window) || (int32_t)(now - t.Due) < 0)
                continue;
            *msg = MSG{t.Window, WM_TIMER, (WPARAM)t.Id, 0, now, {0, 0}};
            if (remove)
                t.Due = now + t.Interval;  // missed periods are not made up
            return TRUE;
        }
    }
    return FALSE;
}

// The device already turns key presses into WM_CHAR, so there is nothing to translate.
BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    WindowObject* w = Live(msg->hwnd);
    return w ? Send(w, msg->message, msg->wParam, msg->lParam) : 0;
}

// Messages of the desktop and the devices that end the program or change its state.
static bool ChangesState(UINT message)
{
    switch (message) {
    case WM_CLOSE:
    case WM_QUIT:
    case WM_DESTROY:
    case WM_ACTIVATE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return true;
    }
    return false;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window && !Live(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // As on Windows, mouse moves do not pile up: one waits at most, with the latest
    // position, behind whatever came before it.
    if (message == WM_MOUSEMOVE) {
        for (auto it = PostedMessages.rbegin(); it != PostedMessages.rend(); ++it) {
            if (it->message == WM_MOUSEMOVE && it->hwnd == window) {
                PostedMessages.erase(std::next(it).base());
                break;
            }
        }
    }
    // The limit holds for the program's own messages; none that changes the program's
    // state is ever turned away, so a flood cannot swallow a close or a key.
    if (PostedMessages.size() >= MaxPostedMessages && !ChangesState(message)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    PostedMessages.push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowObject* w = Live(window);
    return w ? Send(w, message, wParam, lParam) : 0;
}

void PostQuitMessage(int exitCode)
{
    QuitPosted = true;
    QuitCode = exitCode;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return 0;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    uintptr_t id = (uintptr_t)name;
    if (!instance || id > 0xFFFF)
        return nullptr;  // neither system icons nor icons by name exist here
    for (int i = 0; i < ProgramIconCount; i++)
        if (ProgramIcons[i].Id == (int)id)
            return &ProgramIcons[i];
    return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    static const char Arrow = 0;
    // Only the system's arrow exists; the device draws it.
    if (instance || name != IDC_ARROW)
        return nullptr;
    return &Arrow;
}

// Stock objects are tokens that only a window class holds; nothing draws with them.
HGDIOBJ GetStockObject(int object)
{
    if (object < 0 || object > 19)
        return nullptr;
    return (HGDIOBJ)(uintptr_t)(0x1000 + object);
}
