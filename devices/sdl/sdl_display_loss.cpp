// The X server going away under the game (the session ends, the server
// crashes), at any moment from SDL's first X call to its last. Left to itself,
// Xlib's fatal I/O error handler calls exit() from whichever thread noticed,
// the presenter included: static objects were destroyed while the presenter
// still drew from them, and the demo and trace lost their ends. Here the loss
// is noted instead, with one line on standard error.
//
// Once the window's connection is watched (SdlWatchDisplay), Xlib is told to
// carry on (its calls on the dead connection then return at once) and the
// event pump ends the game through its window as a close would. That is safe
// only where the main thread is not inside one of SDL's calls that wait for
// the server (showing, hiding or destroying a window loops in XIfEvent for
// ever on a dead connection) or that reach OpenGL (Mesa's GLX crashes on the
// failed replies): those calls run between SdlBeginXCall and SdlEndXCall, and
// a loss noticed during one, or on a connection that is not watched (before
// the window exists, a message box's), ends the process at once instead,
// through the program's own way of finishing its outputs. Xlib is reached
// through SDL's own loading of it, as SDL reaches it.
#include "sdl/sdl_device.h"
#include "sdl/sdl_options.h"

#include <SDL_syswm.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <thread>

static std::atomic<bool> DisplayLost{false};
static void (*EndingNow)() = nullptr;

bool SdlDisplayLost()
{
    return DisplayLost;
}

void SdlOnLostDisplayEnd(void (*finish)())
{
    EndingNow = finish;
}

#if defined(SDL_VIDEO_DRIVER_X11) && defined(__GLIBC__)

#include <X11/Xlibint.h>  // LockDisplay: the display's own lock, as Xlib takes it

typedef int (*IOErrorHandler)(Display*);
typedef void (*IOErrorExitHandler)(Display*, void*);
static std::atomic<Display*> WatchedDisplay{nullptr};
static int (*UnlockUserLock)(Display*) = nullptr;  // XUnlockDisplay
static void (*SetExitHandler)(Display*, IOErrorExitHandler, void*) = nullptr;
static std::thread::id MainThread;
static pid_t GamePid = 0;  // SDL shows a message box from a child process of its own

// Where the main thread is: in none of the guarded calls, inside one, or parked for good
// because another thread is ending the process while it was inside one.
enum MainCallState { MainOutside, MainInCall, MainTakenOver };
static std::atomic<int> MainCall{MainOutside};
// A thread that may not return to Xlib asks the main thread to end the process.
static std::atomic<bool> EndWanted{false};

[[noreturn]] static void Park()
{
    for (;;)
        pause();
}

// Finishes the outputs and ends with status 1; a second thread arriving here waits for the first.
static thread_local bool EndingHere = false;  // this thread is finishing the outputs

[[noreturn]] static void EndNow()
{
    static std::atomic<bool> ending{false};
    if (ending.exchange(true))
        Park();
    EndingHere = true;
    if (EndingNow)
        EndingNow();
    _exit(1);
}

// Once the loss is noted, another thread still reading a reply on the dead connection can
// fail one of Xlib's assertions ("Too much data requested from _XRead", now and then under
// load): that abort ends the game as the loss does, its outputs finished.
static void EndOnAbort(int)
{
    if (EndingHere)
        _exit(1);
    EndNow();
}

// Any connection of the process: the one line, then either back to Xlib (the watched
// connection, with the main thread where a dead connection does no harm) or the end.
static int NoteLostDisplay(Display* display)
{
    // The box's child: the game, its parent, goes on and says what it must.
    if (getpid() != GamePid)
        _exit(1);
    if (!DisplayLost.exchange(true)) {
        struct sigaction action = {};
        action.sa_handler = EndOnAbort;
        sigaction(SIGABRT, &action, nullptr);
        fprintf(stderr, "%s: the connection to the X server was lost: the game ends\n", program_invocation_short_name);
    }
    bool watched = SetExitHandler && display == WatchedDisplay.load();
    if (std::this_thread::get_id() == MainThread) {
        if (!watched || MainCall.load() == MainInCall)
            EndNow();
        return 0;
    }
    // The main thread is inside a call that would never come back: this thread ends the game.
    int inCall = MainInCall;
    if (MainCall.compare_exchange_strong(inCall, MainTakenOver))
        EndNow();
    if (!watched) {
        // Xlib would exit on return; the main thread ends the game at its next call here.
        EndWanted = true;
        Park();
    }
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

void SdlPrepareDisplayLoss()
{
    MainThread = std::this_thread::get_id();
    GamePid = getpid();
    static void* library = SDL_LoadObject("libX11.so.6");
    if (!library)
        return;
    IOErrorHandler (*setHandler)(IOErrorHandler) =
        (IOErrorHandler(*)(IOErrorHandler))SDL_LoadFunction(library, "XSetIOErrorHandler");
    SetExitHandler = (void (*)(Display*, IOErrorExitHandler, void*))SDL_LoadFunction(library, "XSetIOErrorExitHandler");
    UnlockUserLock = (int (*)(Display*))SDL_LoadFunction(library, "XUnlockDisplay");
    // Set before SDL opens its connections, so that none of them can end the process from Xlib.
    if (setHandler)
        setHandler(NoteLostDisplay);
}

void SdlWatchDisplay(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* display = info.info.x11.display;
    // Without the exit handler (Xlib before 1.7) every loss ends the process at once.
    if (display == WatchedDisplay.load() || !SetExitHandler)
        return;
    SetExitHandler(display, KeepRunning, nullptr);
    WatchedDisplay = display;
}

bool SdlBeginXCall()
{
    if (EndWanted)
        EndNow();
    // Published before the loss is looked at, and the loss before the state is (both
    // sequentially consistent): a loss noted now either is seen here or sees the call.
    MainCall = MainInCall;
    if (!DisplayLost)
        return true;
    MainCall = MainOutside;
    return false;
}

void SdlEndXCall()
{
    if (MainCall.exchange(MainOutside) == MainTakenOver)
        Park();
}

void SdlCheckEndWanted()
{
    if (EndWanted)
        EndNow();
}

#else

void SdlPrepareDisplayLoss()
{
}

void SdlWatchDisplay(SDL_Window*)
{
}

bool SdlBeginXCall()
{
    return !DisplayLost;
}

void SdlEndXCall()
{
}

void SdlCheckEndWanted()
{
}

#endif
