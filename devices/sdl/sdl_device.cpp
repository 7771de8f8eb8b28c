// The SDL device: one window, borderless desktop-fullscreen or resizable
// (Alt+Enter switches), its events as messages, the clock and message boxes.
// The picture reaches the window through sdl_present.cpp.
#include "sdl/sdl_device.h"

#include "device.h"
#include "resource.h"
#include "sdl/sdl_input.h"
#include "sdl/sdl_scale.h"
#include "sdl/sdl_options.h"
#include "sdl/sdl_wake_margin.h"
#include "events.h"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#ifndef _WIN32
#include <langinfo.h>
#endif
#ifdef __linux__
#include <sys/prctl.h>
#include <time.h>
#endif

SdlDeviceState SdlState;
static bool VideoOpen = false;
static bool WindowVisible = false;  // as last set through DeviceShowWindow
static bool CursorVisible = true;
static HICON WindowIcon = nullptr;
static PresentLayout WindowLayout;  // in window coordinates, for the mouse
static bool StartInWindow = false;  // asked for a window instead of full screen
static bool FullScreen = true;      // the window covers the screen now
static int WindowedWidth = 0;       // the window's size when it last was no full screen
static int WindowedHeight = 0;
static bool Minimized = false;  // the desktop minimized the window (or unmapped it)
// Longest wait for the next event while minimized (ms): the program's loop runs no frames then
// and asks again at once, so this bounds how late a message that is not an event (a timer) comes.
static const Uint32 MinimizedWait = 10;

const char* SdlProgramName()
{
#ifdef __GLIBC__
    return program_invocation_short_name;
#else
    return "kelmar";
#endif
}

SDL_Window* SdlWindow()
{
    return SdlState.Window;
}

const char* SdlLibraryName()
{
    return "SDL2.dll";
}

void SdlStartInWindow(bool inWindow)
{
    StartInWindow = inWindow;
}

bool SdlFullScreen()
{
    return SdlState.Window && FullScreen;
}

void SdlWindowToDisplay(int windowX, int windowY, int* displayX, int* displayY)
{
    if (!SdlState.Window || SdlState.DisplayWidth <= 0 || SdlState.DisplayHeight <= 0) {
        *displayX = windowX;
        *displayY = windowY;
        return;
    }
    WindowToDisplay(WindowLayout, SdlState.DisplayWidth, SdlState.DisplayHeight, windowX, windowY, displayX, displayY);
}

static void UpdateWindowLayout()
{
    int width = 0, height = 0;
    if (SdlState.Window)
        SDL_GetWindowSize(SdlState.Window, &width, &height);
    WindowLayout = FitDisplay(width, height, SdlState.DisplayWidth, SdlState.DisplayHeight);
}

static void ApplyIcon()
{
    if (!SdlState.Window || !WindowIcon || !WindowIcon->Palette || !WindowIcon->Indices)
        return;
    const IconResource* icon = WindowIcon;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, icon->Width, icon->Height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!image)
        return;
    for (int y = 0; y < icon->Height; y++) {
        uint32_t* row = (uint32_t*)((uint8_t*)image->pixels + y * image->pitch);
        for (int x = 0; x < icon->Width; x++)
            row[x] = icon->Palette[icon->Indices[y * icon->Width + x] & 15];
    }
    SDL_SetWindowIcon(SdlState.Window, image);
    SDL_FreeSurface(image);
}

bool DeviceOpenDisplay()
{
    if (VideoOpen)
        return true;
    // The window's class (X) and application id (Wayland) name the desktop entry, so that a
    // dock ties the window to the entry's icon. SDL reads them from these variables (else it
    // takes the program's file name); set by the user, they stay as they are.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", KELMAR_WINDOW_CLASS, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", KELMAR_WINDOW_CLASS, 0);
    SdlPrepareDisplayLoss();
    if (!SdlBeginXCall())
        return false;
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // With no display SDL quietly takes a driver that shows nothing; only take it when asked for by name.
    const char* driver = started ? SDL_GetCurrentVideoDriver() : nullptr;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    bool invisible = driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
    VideoOpen = driver && !(invisible && !(asked && strcmp(asked, driver) == 0));
    if (started && !VideoOpen)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SdlEndXCall();
    return VideoOpen;
}

// The screen's size, where a full-screen window is made and put. Without a window
// manager nothing resizes a window that asks for full screen: it keeps the size it
// was made with while SDL takes it for the screen's, and the picture, scaled for the
// screen, would be cut. Made at the screen's size, its real size is the one SDL reports.
static void ScreenSize(int* width, int* height)
{
    SDL_DisplayMode desktop;
    int display = SdlState.Window ? SDL_GetWindowDisplayIndex(SdlState.Window) : 0;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
        *width = desktop.w;
        *height = desktop.h;
    }
}

// Fits a width x height window into an area: false when it fits as it is; else true, with the
// largest size of its shape (4 x 3 for 1024 x 768, in whole steps, so that it is kept
// exactly) that the area holds, and the place where that size sits centred in it.
static bool FitInArea(int width, int height, const SDL_Rect& area, int* fitWidth, int* fitHeight, int* x, int* y)
{
    if (area.w <= 0 || area.h <= 0 || (width <= area.w && height <= area.h))
        return false;
    int a = width, b = height;
    while (b != 0) {
        int r = a % b;
        a = b;
        b = r;
    }
    int stepWidth = width / a, stepHeight = height / a;
    int steps = area.w / stepWidth < area.h / stepHeight ? area.w / stepWidth : area.h / stepHeight;
    if (steps > 0) {
        *fitWidth = steps * stepWidth;
        *fitHeight = steps * stepHeight;
    } else {
        *fitWidth = width < area.w ? width : area.w;
        *fitHeight = height < area.h ? height : area.h;
    }
    *x = area.x + (area.w - *fitWidth) / 2;
    *y = area.y + (area.h - *fitHeight) / 2;
    return true;
}

// The screen's usable area: the screen less the desktop's panels.
static bool UsableArea(SDL_Rect* area)
{
    int display = SdlState.Window ? SDL_GetWindowDisplayIndex(SdlState.Window) : 0;
    return SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, area) == 0;
}

// The frame the window manager last gave the window (pixels; all 0 while none is known).
static int FrameLeft = 0, FrameRight = 0, FrameTop = 0, FrameBottom = 0;

// Takes in the window's frame as SDL knows it now; false when it knows of none.
static bool LearnFrame()
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(SdlState.Window, &top, &left, &bottom, &right) != 0
        || top + left + bottom + right <= 0)
        return false;
    FrameLeft = left;
    FrameRight = right;
    FrameTop = top;
    FrameBottom = bottom;
    return true;
}

// The usable area less the window's last known frame: where the window itself may lie.
static bool AreaInsideFrame(SDL_Rect* area)
{
    if (!UsableArea(area))
        return false;
    area->x += FrameLeft;
    area->y += FrameTop;
    area->w -= FrameLeft + FrameRight;
    area->h -= FrameTop + FrameBottom;
    return true;
}

// The window's size for a width x height display: that size, or where the screen's usable
// area (less the window's frame, once known) is smaller, the largest size of the display's
// shape that fits it, with *fitted set and *x, *y where that size sits centred in the area.
static void WindowedSize(int width, int height, int* windowWidth, int* windowHeight, bool* fitted, int* x, int* y)
{
    *windowWidth = width;
    *windowHeight = height;
    SDL_Rect area;
    *fitted = AreaInsideFrame(&area) && FitInArea(width, height, area, windowWidth, windowHeight, x, y);
}

// Where a window of this size goes when it fits: centred on the screen, as SDL places it,
// unless its known frame would stick out of the usable area there; then centred in the area.
static void PlaceWindow(int width, int height, int* x, int* y)
{
    *x = *y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect area, bounds;
    int display = SDL_GetWindowDisplayIndex(SdlState.Window);
    if (FrameLeft + FrameRight + FrameTop + FrameBottom <= 0 || !AreaInsideFrame(&area)
        || SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0)
        return;
    int centredX = bounds.x + (bounds.w - width) / 2, centredY = bounds.y + (bounds.h - height) / 2;
    if (centredX >= area.x && centredY >= area.y && centredX + width <= area.x + area.w
        && centredY + height <= area.y + area.h)
        return;
    *x = area.x + (area.w - width) / 2;
    *y = area.y + (area.h - height) / 2;
}

// A window manager frames and places a window a while after it is shown, through states
// that look final (the size or place it had before full screen): for this many pumps (about
// frames) after the window is entered, whether it fits the usable area with its frame is
// looked at again.
static const int FrameCheckPumps = 300;
static int FrameChecksLeft = 0;

// Makes a framed window smaller, keeping its shape, when it does not fit the usable area with
// its frame, and moves it into the area when its frame sticks out.
static void FitFramedWindow()
{
    if (FrameChecksLeft <= 0 || FullScreen || !SdlState.Window)
        return;
    FrameChecksLeft--;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(SdlState.Window, &top, &left, &bottom, &right) != 0) {
        FrameChecksLeft = 0;  // a driver that never tells (Wayland's)
        return;
    }
    if (!LearnFrame())
        return;  // no frame (yet, or no window manager)
    // The usable area is asked of the server, and a resize waits for its answer.
    if (!SdlBeginXCall())
        return;
    SDL_Rect inside;
    int width = 0, height = 0, x = 0, y = 0;
    SDL_GetWindowSize(SdlState.Window, &width, &height);
    bool move = AreaInsideFrame(&inside) && width > 0 && height > 0;
    if (move && !FitInArea(width, height, inside, &WindowedWidth, &WindowedHeight, &x, &y)) {
        SDL_GetWindowPosition(SdlState.Window, &x, &y);
        move = x < inside.x || y < inside.y || x + width > inside.x + inside.w || y + height > inside.y + inside.h;
        WindowedWidth = width;
        WindowedHeight = height;
        x = inside.x + (inside.w - width) / 2;
        y = inside.y + (inside.h - height) / 2;
    }
    if (move) {
        SdlHoldPresenter();
        SDL_SetWindowSize(SdlState.Window, WindowedWidth, WindowedHeight);
        SDL_SetWindowPosition(SdlState.Window, x, y);
        UpdateWindowLayout();
        SdlWindowChanged(true);
        SdlReleasePresenter();
    }
    SdlEndXCall();
}

static bool MakeWindow(int width, int height, int bpp);

bool DeviceSetMode(HWND, int width, int height, int bpp)
{
    if (!VideoOpen || width <= 0 || height <= 0 || (bpp != 8 && bpp != 16 && bpp != 32))
        return false;
    if (!SdlBeginXCall())
        return false;
    bool made = MakeWindow(width, height, bpp);
    SdlEndXCall();
    return made;
}

// DeviceSetMode's work, inside one guarded call: the window is made, given its route, and shown.
static bool MakeWindow(int width, int height, int bpp)
{
    SdlStopPresenter();
    if (SdlState.Window)
        SDL_DestroyWindow(SdlState.Window);
    SdlState.Window = nullptr;
    Minimized = false;
    SdlState.DisplayWidth = width;
    SdlState.DisplayHeight = height;
    // Shown only once it has its icon and its way to the screen.
    FullScreen = !StartInWindow;
    bool fitted = false;
    int fittedX = 0, fittedY = 0;
    WindowedSize(width, height, &WindowedWidth, &WindowedHeight, &fitted, &fittedX, &fittedY);
    // High DPI: on an output that scales (Wayland), the renderer draws at the output's own pixels
    // rather than having the desktop scale a smaller picture up, blurred.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI
        | (FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE);
    int madeWidth = WindowedWidth, madeHeight = WindowedHeight;
    int madeX = SDL_WINDOWPOS_UNDEFINED, madeY = SDL_WINDOWPOS_UNDEFINED;
    if (FullScreen) {
        ScreenSize(&madeWidth, &madeHeight);
    } else if (fitted) {
        madeX = fittedX;
        madeY = fittedY;
    }
    FrameChecksLeft = FullScreen ? 0 : FrameCheckPumps;
    // Not made for OpenGL: a renderer, where the texture route is taken, remakes it for its own
    // driver; the window surface needs none, and loading one costs tens of MB and a tenth of a second.
    SdlState.Window = SDL_CreateWindow("game", madeX, madeY, madeWidth, madeHeight, flags);
    if (!SdlState.Window)
        return false;
    SdlWatchDisplay(SdlState.Window);
    // With no window manager a full-screen window is just this borderless one at the screen's
    // size and place; asked for full screen, SDL would wait in vain for one to answer, 100 ms
    // before the first picture. Alt+Enter back to full screen asks SDL as ever.
    if (FullScreen && SdlX11WithoutWindowManager(SdlState.Window))
        SDL_SetWindowFullscreen(SdlState.Window, 0);
    ApplyIcon();
    SDL_ShowCursor(CursorVisible ? SDL_ENABLE : SDL_DISABLE);
    UpdateWindowLayout();

    // A window nothing can be shown in is no display: the step fails rather than run unseen.
    if (!SdlStartPresenter(bpp / 8)) {
        SDL_DestroyWindow(SdlState.Window);
        SdlState.Window = nullptr;
        SdlState.DisplayWidth = SdlState.DisplayHeight = 0;
        WindowLayout = PresentLayout();
        return false;
    }
    if (WindowVisible)
        SDL_ShowWindow(SdlState.Window);
    return true;
}

void DeviceCloseDisplay()
{
    SdlStopPresenter();
    // SDL hides a window before it destroys it, and waits for the server to confirm: on a lost
    // display the window and the connection are left to the process's end.
    if (SdlBeginXCall()) {
        if (SdlState.Window)
            SDL_DestroyWindow(SdlState.Window);
        if (VideoOpen)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SdlEndXCall();
    }
    SdlState.Window = nullptr;
    Minimized = false;
    SdlState.DisplayWidth = SdlState.DisplayHeight = 0;
    WindowLayout = PresentLayout();
    VideoOpen = false;
}

void DeviceShowWindow(bool visible)
{
    WindowVisible = visible;
    // SDL waits for the server to confirm a window shown or hidden: on a lost one, for ever.
    if (!SdlState.Window || !SdlBeginXCall())
        return;
    if (visible)
        SDL_ShowWindow(SdlState.Window);
    else
        SDL_HideWindow(SdlState.Window);
    SdlEndXCall();
}

void DeviceSetIcon(HICON icon)
{
    WindowIcon = icon;
    ApplyIcon();
}

void DeviceShowCursor(bool visible)
{
    CursorVisible = visible;
    if (VideoOpen)
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

static void HandleWindowEvent(const SDL_WindowEvent& event, bool* closePosted)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        if (!*closePosted)
            PostWindowEvent(WindowCloseAsked);
        *closePosted = true;
        break;
    // The window keeps its activation state, so each change reaches the procedure once.
    case SDL_WINDOWEVENT_MINIMIZED:
        Minimized = true;
        PostWindowEvent(WindowMinimized);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        Minimized = false;
        PostWindowEvent(WindowRestored);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: PostWindowEvent(WindowFocusGained); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: PostWindowEvent(WindowFocusLost); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        UpdateWindowLayout();
        SdlWindowChanged(true);
        break;
    case SDL_WINDOWEVENT_EXPOSED: SdlWindowChanged(false); break;
    }
}

// Alt+Enter: full screen becomes a window of the size it last had, and back. The program is
// not told: its display and its window stay as they are, only the picture is scaled anew.
static void SwitchFullScreen()
{
    if (!SdlState.Window || !SdlBeginXCall())
        return;
    SdlHoldPresenter();
    if (FullScreen) {
        // A size the screen's usable area cannot hold shrinks to one it can, centred in it.
        bool fitted = false;
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        WindowedSize(WindowedWidth, WindowedHeight, &WindowedWidth, &WindowedHeight, &fitted, &x, &y);
        if (!fitted)
            PlaceWindow(WindowedWidth, WindowedHeight, &x, &y);
        // Asked for while still full screen, the size and place are the ones SDL leaves full
        // screen to. Else it first restores the window as it was before, at the screen's size,
        // and under Wine, where the window manager's answers come late, the window could stay
        // at that size (less the frame) or keep the old place.
        SDL_SetWindowSize(SdlState.Window, WindowedWidth, WindowedHeight);
        SDL_SetWindowPosition(SdlState.Window, x, y);
        SDL_SetWindowFullscreen(SdlState.Window, 0);
        SDL_SetWindowBordered(SdlState.Window, SDL_TRUE);
        SDL_SetWindowResizable(SdlState.Window, SDL_TRUE);
        SDL_SetWindowSize(SdlState.Window, WindowedWidth, WindowedHeight);
        SDL_SetWindowPosition(SdlState.Window, x, y);
        FrameChecksLeft = FrameCheckPumps;
    } else {
        LearnFrame();
        SDL_GetWindowSize(SdlState.Window, &WindowedWidth, &WindowedHeight);
        int width = WindowedWidth, height = WindowedHeight;
        ScreenSize(&width, &height);
        SDL_SetWindowSize(SdlState.Window, width, height);
        SDL_SetWindowPosition(SdlState.Window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        SDL_SetWindowFullscreen(SdlState.Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    FullScreen = !FullScreen;
    UpdateWindowLayout();
    SdlWindowChanged(true);
    SdlReleasePresenter();
    SdlEndXCall();
}

static bool IsAltEnter(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN || event.key.repeat || !(event.key.keysym.mod & KMOD_ALT))
        return false;
    SDL_Scancode key = event.key.keysym.scancode;
    return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

void DevicePumpEvents()
{
    if (!VideoOpen)
        return;
    SdlCheckEndWanted();
    bool closePosted = false;  // SDL follows a close of its last window with SDL_QUIT: one close
    // Minimized with nothing queued, the program would spin on an empty queue: wait for an
    // event instead (it stays queued for the loop below), or until the bound has passed.
    if (Minimized && SdlState.Window && !EventsPending())
        SDL_WaitEventTimeout(nullptr, MinimizedWait);
    // A lost display ends the game as a close does, once.
    static bool LossAnswered = false;
    if (SdlDisplayLost() && !LossAnswered && SdlState.Window) {
        PostWindowEvent(WindowCloseAsked);
        LossAnswered = closePosted = true;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            if (!closePosted)
                PostWindowEvent(WindowCloseAsked);
            closePosted = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            if (SdlState.Window && event.window.windowID == SDL_GetWindowID(SdlState.Window))
                HandleWindowEvent(event.window, &closePosted);
        } else {
            if (IsAltEnter(event))
                SwitchFullScreen();
            SdlTranslateInputEvent(event);
        }
    }
    FitFramedWindow();
}

bool DeviceHasFocus()
{
    return SdlState.Window && (SDL_GetWindowFlags(SdlState.Window) & SDL_WINDOW_INPUT_FOCUS);
}

// Counted from SDL's performance counter. SDL's own tick counter truncates the part of a
// second toward zero where it should round down, so once a second one of its milliseconds
// lasts two, and the frame that waits across it lasts 11 ms.
// Asked at the first use, not before main: on Windows SDL2.dll is loaded at its first call,
// which the entry makes only once it has seen that the DLL is there.
static Uint64 TickFrequency()
{
    static const Uint64 frequency = SDL_GetPerformanceFrequency();
    return frequency;
}

// Counts of the performance counter since the first look at the clock.
static Uint64 CounterElapsed()
{
    static const Uint64 start = SDL_GetPerformanceCounter();
    return SDL_GetPerformanceCounter() - start;
}

// Milliseconds in a count of the performance counter, rounded down.
static Uint64 CounterToMs(Uint64 counts)
{
    Uint64 frequency = TickFrequency();
    return counts / frequency * 1000 + counts % frequency * 1000 / frequency;
}

DWORD DeviceTicks()
{
    return (DWORD)CounterToMs(CounterElapsed());
}

// Sleeps from `elapsed` until the performance counter reads `due` (both counts since its start).
// On Linux the sleep is to an absolute time on the monotonic clock, so time lost between the
// reading and the sleep is not added to it, and the thread's timer slack is made as small as
// the kernel takes: by default a sleep may end up to 50 µs late, to save the kernel wake-ups.
static void SleepToCount(Uint64 elapsed, Uint64 due)
{
    Uint64 ns = (due - elapsed) * 1000000000 / TickFrequency();
#ifdef __linux__
    static const bool SlackSet = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)SlackSet;
    timespec at;
    clock_gettime(CLOCK_MONOTONIC, &at);
    ns += (Uint64)at.tv_nsec;
    at.tv_sec += (time_t)(ns / 1000000000);
    at.tv_nsec = (long)(ns % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
#else
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
#endif
}

// Wakes a margin before the tick asked for: the last stretch, and whatever the sleep overran
// by, is left to the caller's spin, which keeps the frame on time. The margin is learnt from
// how late the recent sleeps woke (sdl_wake_margin.h).
static WakeMargin SleepMargin;

void DeviceSleepUntil(DWORD tick)
{
    Uint64 elapsed = CounterElapsed();
    Uint64 ms = CounterToMs(elapsed);
    int32_t ahead = (int32_t)(tick - (DWORD)ms);
    if (ahead < 2)
        return;
    Uint64 at = ms + (Uint64)ahead;
    // The first count at which the ticks read the tick asked for, less the margin.
    Uint64 due = at / 1000 * TickFrequency() + (at % 1000 * TickFrequency() + 999) / 1000
        - (Uint64)(WakeMarginUs(SleepMargin) * (double)TickFrequency() / 1e6);
    if (due <= elapsed)
        return;
    SleepToCount(elapsed, due);
    Uint64 woke = CounterElapsed();
    WakeMarginNote(SleepMargin, woke > due ? (double)(woke - due) * 1e6 / (double)TickFrequency() : 0);
}

#ifndef _WIN32
// Whether the locale the environment names holds UTF-8 (the process's own stays as it was).
static bool EnvironmentLocaleIsUtf8()
{
    const char* current = setlocale(LC_CTYPE, nullptr);
    std::string kept = current ? current : "C";
    bool utf8 = setlocale(LC_CTYPE, "") && strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    setlocale(LC_CTYPE, kept.c_str());
    return utf8;
}
#endif

void DeviceMessageBox(const char* text, const char* caption)
{
    // Owned by the window while it is on the screen, so the box is not hidden behind it.
    SDL_Window* window = SdlState.Window;
    SDL_Window* owner = window && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) ? window : nullptr;
    // The box has a connection of its own, which Xlib would end the process on when it is lost.
    if (!SdlBeginXCall())
        return;
#ifndef _WIN32
    // SDL's X11 box draws its UTF-8 text through the locale the environment names, which it
    // sets for the box: in one without UTF-8 (POSIX, as on a fresh system) it draws no text at
    // all. The box is then shown under C.UTF-8, which every glibc system has.
    const char* all = getenv("LC_ALL");
    std::string keptAll = all ? all : "";
    bool swapped = !EnvironmentLocaleIsUtf8() && setenv("LC_ALL", "C.UTF-8", 1) == 0;
#endif
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, owner);
#ifndef _WIN32
    if (swapped) {
        if (all)
            setenv("LC_ALL", keptAll.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
#endif
    SdlEndXCall();
}
