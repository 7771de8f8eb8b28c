// A frame, as the pacer sees it, runs from one present of the primary to the
// next. Its first tick read is its start; the reads after it are the program's
// wait. The wait's length is learnt exactly: when the program read tick v - 1,
// went on reading and stopped at tick v (the read before the present), its
// deadline was v. Once learnt, a read well before the deadline sleeps on the
// device until about a millisecond before it, and the program spins the rest on
// the real clock. The program's own comparison still ends the wait, so the wait
// never ends early; a sleep that overruns only makes that frame late.
#include "pacer.h"

#include "device.h"

static bool SavePower = false;
static bool FrameOpen = false;  // a tick was read since the last present
static DWORD FrameStart = 0;    // the frame's first tick read
static DWORD LastRead = 0;      // the latest tick read of the frame, and the one before it
static DWORD PriorRead = 0;
static int ReadCount = 0;  // tick reads in this frame
static DWORD Wait = 0;     // learnt ms from the start to the deadline; 0: not yet

void SetSavePower(bool on)
{
    SavePower = on;
    FrameOpen = false;
    Wait = 0;
}

bool SavePowerOn()
{
    return SavePower;
}

DWORD PacerLearntWait()
{
    return Wait;
}

DWORD PacedTicks()
{
    DWORD now = DeviceTicks();
    if (!FrameOpen) {
        FrameOpen = true;
        FrameStart = LastRead = now;
        ReadCount = 1;
        return now;
    }
    DWORD deadline = FrameStart + Wait;
    // Two ticks or more ahead: sleeping until about a tick before is worth it.
    if (Wait > 0 && (int32_t)(deadline - now) >= 2) {
        DeviceSleepUntil(deadline);
        now = DeviceTicks();
    }
    PriorRead = LastRead;
    LastRead = now;
    ReadCount++;
    return now;
}

void PacerFrameShown()
{
    if (!FrameOpen)
        return;
    FrameOpen = false;
    // At least one read went on waiting, and the next read, one tick later, stopped it.
    if (ReadCount >= 3 && LastRead - PriorRead == 1)
        Wait = LastRead - FrameStart;
}
