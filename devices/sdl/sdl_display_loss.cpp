// The X server going away under the game (the session ends, the server
// crashes). Left to itself, Xlib's fatal I/O error handler calls exit() from
// whichever thread noticed, the presenter included: static objects were
// destroyed while the presenter still drew from them, and the demo and trace
// lost their ends. Here the loss is noted instead, with one line on standard
// error, and Xlib is told to carry on (its calls on the dead connection then
// return at once); the event pump ends the game through its window as a close
// would. Xlib is reached through SDL's own loading of it, as SDL reaches it.
#include "sdl/sdl_device.h"
#include "sdl/sdl_options.h"

#include <SDL_syswm.h>

#include <atomic>
#include <cerrno>  // program_invocation_short_name
#include <cstdio>

static std::atomic<bool> DisplayLost{false};

bool SdlDisplayLost()
{
    return DisplayLost;
}

#if defined(SDL_VIDEO_DRIVER_X11) && defined(__GLIBC__)

#include <X11/Xlibint.h>  // LockDisplay: the display's own lock, as Xlib takes it

typedef int (*IOErrorHandler)(Display*);
typedef void (*IOErrorExitHandler)(Display*, void*);
static Display* WatchedDisplay = nullptr;
static int (*UnlockUserLock)(Display*) = nullptr;  // XUnlockDisplay

// Any connection of the process (the message box has one of its own): the one line.
static int NoteLostDisplay(Display*)
{
    if (!DisplayLost.exchange(true))
        fprintf(stderr, "%s: the connection to the X server was lost: the game ends\n", program_invocation_short_name);
    return 0;
}

// The window's connection: returning tells Xlib not to exit. For the exit Xlib took the
// display's user lock and let go of its own lock, and it keeps it so when the handler returns:
// the user lock left taken, every other thread's next call on the display (the presenter's)
// would wait for it for ever, and the caller of the failed call would let go of a lock it no
// longer holds. Both are put back as the caller holds them.
static void KeepRunning(Display* display, void*)
{
    if (UnlockUserLock)
        UnlockUserLock(display);
    LockDisplay(display);
}

void SdlWatchDisplay(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    if (display == WatchedDisplay)
        return;
    static void* library = SDL_LoadObject("libX11.so.6");
    if (!library)
        return;
    IOErrorHandler (*setHandler)(IOErrorHandler) =
        (IOErrorHandler(*)(IOErrorHandler))SDL_LoadFunction(library, "XSetIOErrorHandler");
    void (*setExitHandler)(Display*, IOErrorExitHandler, void*) =
        (void (*)(Display*, IOErrorExitHandler, void*))SDL_LoadFunction(library, "XSetIOErrorExitHandler");
    UnlockUserLock = (int (*)(Display*))SDL_LoadFunction(library, "XUnlockDisplay");
    // Without the exit handler (Xlib before 1.7) Xlib still exits, after the line.
    if (setHandler)
        setHandler(NoteLostDisplay);
    if (setExitHandler)
        setExitHandler(display, KeepRunning, nullptr);
    WatchedDisplay = display;
}

#else

void SdlWatchDisplay(SDL_Window*)
{
}

#endif
