// Three buffers change roles under one lock and are never copied: the game's
// thread fills the back one and swaps it with the ready one; the presenter swaps
// the ready one with the front one and shows that. The buffers are plain memory,
// freed only after the presenter has ended, so no destructor at exit can free
// them under it. SDL's own thread, lock and conditions: SDL frees what it keeps
// per thread (its error text) when its threads end, and the lock and conditions
// live as long as the process, so none is torn down under a waiter.
#include "sdl/sdl_handover.h"

#include <SDL.h>

#include <cstdlib>
#include <new>
#include <utility>

static HandedPicture Pictures[3];
static int BackPicture = 0;      // the game's thread fills it
static int ReadyPicture = 1;     // the latest complete one
static int FrontPicture = 2;     // the presenter shows it
static bool ReadyFresh = false;  // ReadyPicture is newer than what the presenter showed
static bool Busy = false;        // the presenter is showing a picture
static int Held = 0;             // holds in force: no picture is shown
static bool Stopping = false;    // the presenter is to end; waiters return
static SDL_mutex* Lock = nullptr;
static SDL_cond* Wake = nullptr;  // a picture came, a hold ended, or stop
static SDL_cond* Idle = nullptr;  // the presenter finished a picture, or stop
// Set and cleared by the game's thread alone (start and stop); cleared under the lock, since
// a waiter on another thread reads it there.
static SDL_Thread* Presenter = nullptr;
static void (*Show)(const HandedPicture& picture) = nullptr;
static uint64_t Period = 0;  // µs between pictures taken; 0: no pace
static uint64_t Due = 0;     // the presenter's clock (µs) from which the next picture may be taken
static bool Pacing = false;  // the presenter sleeps until Due: a picture put meanwhile need not wake it
// The game's thread alone: when it last put a picture, and the time between its last two puts (µs).
static uint64_t LastPut = 0;
static uint64_t PutInterval = 0;

// The presenter's clock in µs, from SDL's performance counter.
static uint64_t PresenterClock()
{
    static const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t counts = SDL_GetPerformanceCounter();
    return counts / frequency * 1000000 + counts % frequency * 1000000 / frequency;
}

uint64_t HandOverNextDue(uint64_t due, uint64_t now, uint64_t periodUs)
{
    if (periodUs == 0)
        return now;
    // On the grid while the pictures keep it busy; a picture after a pause is taken at once
    // and starts a new one.
    return due != 0 && now >= due && now - due < periodUs ? due + periodUs : now + periodUs;
}

void HandOverSetPeriod(uint64_t periodUs)
{
    if (Lock)
        SDL_LockMutex(Lock);
    Period = periodUs;
    Due = 0;
    if (Lock) {
        SDL_CondBroadcast(Wake);
        SDL_UnlockMutex(Lock);
    }
}

// The presenter: the latest picture, once it is fresh and nothing holds; null when stopping.
static const HandedPicture* TakeLatest()
{
    SDL_LockMutex(Lock);
    for (;;) {
        while (!Stopping && !(ReadyFresh && Held == 0))
            SDL_CondWait(Wake, Lock);
        if (Stopping || Period == 0)
            break;
        // Paced: waits for the picture's time, woken early by a stop, a hold or a new pace.
        uint64_t now = PresenterClock();
        if (Due == 0 || now >= Due) {
            Due = HandOverNextDue(Due, now, Period);
            break;
        }
        Pacing = true;
        SDL_CondWaitTimeout(Wake, Lock, (Uint32)((Due - now + 999) / 1000));
        Pacing = false;
    }
    const HandedPicture* picture = nullptr;
    if (!Stopping) {
        std::swap(ReadyPicture, FrontPicture);
        ReadyFresh = false;
        Busy = true;
        picture = &Pictures[FrontPicture];
    }
    SDL_UnlockMutex(Lock);
    return picture;
}

static void FinishShown()
{
    SDL_LockMutex(Lock);
    Busy = false;
    SDL_CondBroadcast(Idle);
    SDL_UnlockMutex(Lock);
}

static int RunPresenter(void*)
{
    while (const HandedPicture* picture = TakeLatest()) {
        Show(*picture);
        FinishShown();
    }
    return 0;
}

// The roles and flags of a presenter not yet started.
static void ResetState()
{
    BackPicture = 0;
    ReadyPicture = 1;
    FrontPicture = 2;
    ReadyFresh = false;
    Busy = false;
    Held = 0;
    Stopping = false;
    Pacing = false;
    LastPut = 0;
    PutInterval = 0;
}

static void FreeBuffers()
{
    for (HandedPicture& picture : Pictures) {
        delete[] picture.Pixels;
        picture.Pixels = nullptr;
        picture.BytesPerPixel = 0;
    }
}

bool HandOverStart(size_t bytes, void (*show)(const HandedPicture& picture))
{
    if (Presenter || !show)
        return false;
    if (!Lock)
        Lock = SDL_CreateMutex();
    if (!Wake)
        Wake = SDL_CreateCond();
    if (!Idle)
        Idle = SDL_CreateCond();
    if (!Lock || !Wake || !Idle)
        return false;
    for (HandedPicture& picture : Pictures) {
        picture.Pixels = new (std::nothrow) uint8_t[bytes]();
        picture.BytesPerPixel = 0;
        if (!picture.Pixels) {
            FreeBuffers();
            return false;
        }
    }
    ResetState();
    Show = show;
    // An exit while the game runs (from a library) stops the presenter before the static
    // objects it draws with are destroyed.
    static bool stopAtExit = atexit(HandOverStop) == 0;
    (void)stopAtExit;
    Presenter = SDL_CreateThread(RunPresenter, "presenter", nullptr);
    if (!Presenter) {
        FreeBuffers();
        return false;
    }
    return true;
}

bool HandOverRunning()
{
    return Presenter != nullptr;
}

HandedPicture& HandOverBack()
{
    return Pictures[BackPicture];
}

void HandOverPut()
{
    if (!Lock)
        return;
    uint64_t now = PresenterClock();
    PutInterval = LastPut != 0 ? now - LastPut : 0;
    LastPut = now;
    SDL_LockMutex(Lock);
    std::swap(BackPicture, ReadyPicture);
    ReadyFresh = true;
    // Sleeping out its pace, the presenter takes the latest picture when it wakes anyway.
    if (!Pacing)
        SDL_CondSignal(Wake);
    SDL_UnlockMutex(Lock);
}

bool HandOverPictureUnneeded(uint64_t due, uint64_t now, uint64_t putIntervalUs)
{
    return putIntervalUs != 0 && due > now && due - now > putIntervalUs;
}

bool HandOverWanted()
{
    if (!Lock || Period == 0)
        return true;
    uint64_t now = PresenterClock();
    SDL_LockMutex(Lock);
    bool later = Pacing && HandOverPictureUnneeded(Due, now, PutInterval);
    SDL_UnlockMutex(Lock);
    if (later) {
        PutInterval = now - LastPut;
        LastPut = now;
    }
    return !later;
}

void HandOverHold()
{
    if (!Lock)
        return;
    SDL_LockMutex(Lock);
    Held += Presenter != nullptr;
    while (Busy)
        SDL_CondWait(Idle, Lock);
    SDL_UnlockMutex(Lock);
}

void HandOverRelease()
{
    if (!Lock)
        return;
    SDL_LockMutex(Lock);
    if (Held > 0)
        Held--;
    SDL_CondBroadcast(Wake);
    SDL_UnlockMutex(Lock);
}

void HandOverWaitShown()
{
    if (!Lock)
        return;
    SDL_LockMutex(Lock);
    while (Presenter && !Stopping && Held == 0 && (ReadyFresh || Busy))
        SDL_CondWait(Idle, Lock);
    SDL_UnlockMutex(Lock);
}

void HandOverStop()
{
    if (!Presenter)
        return;
    SDL_LockMutex(Lock);
    Stopping = true;
    SDL_CondBroadcast(Wake);
    SDL_CondBroadcast(Idle);
    SDL_UnlockMutex(Lock);
    // From the presenter itself (an exit called there) the thread can neither be waited for
    // nor its buffers freed; it takes no further picture.
    if (SDL_ThreadID() == SDL_GetThreadID(Presenter))
        return;
    SDL_WaitThread(Presenter, nullptr);
    FreeBuffers();
    SDL_LockMutex(Lock);
    Presenter = nullptr;
    ResetState();
    SDL_UnlockMutex(Lock);
}
