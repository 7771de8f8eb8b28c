// How long before a deadline the frame wait's sleep ends, learnt from how late the
// sleeps woke: the caller spins the rest, so the margin is spent on every frame. A
// wake-up later than the margin makes its frame that much late, and the next frame,
// counted from the same tick, that much shorter: a frame may end a little late
// without the frames a second changing, so the margin covers only what the
// allowance does not.
#pragma once

// The latenesses of the last sleeps, in µs.
struct WakeMargin {
    static const int Samples = 256;
    double LateUs[Samples] = {};
    int Count = 0;  // samples held, up to Samples
    int Next = 0;   // where the next one goes
};

// The margin before any sleep was seen (µs).
const double FirstWakeMarginUs = 500;
// How late a frame may end (µs): its period stays within a millisecond of the spinning wait's.
const double WakeLateAllowanceUs = 500;
// Wake-ups the margin covers: all but one in WakeCoverShare, and all but one in
// WakeLateShare within the allowance, whichever margin is smaller. On a quiet machine the
// second is none at all; on a loaded one the first keeps the spin short when a good part of
// the wake-ups come late anyway.
const int WakeCoverShare = 10, WakeLateShare = 100;
// Room added to the covering margin (µs).
const double WakeMarginRoomUs = 20;
// The largest margin (µs): a machine that wakes later than this makes the frame late rather
// than every frame spin longer (and a long spin on a loaded machine is itself cut short).
const double MaxWakeMarginUs = 1000;

// Notes one sleep's lateness: µs past the time it was asked to end (0 or less: on time).
void WakeMarginNote(WakeMargin& margin, double lateUs);
// The margin to end the next sleep by (µs), from the recent latenesses as above, from 0 to
// MaxWakeMarginUs.
double WakeMarginUs(const WakeMargin& margin);
