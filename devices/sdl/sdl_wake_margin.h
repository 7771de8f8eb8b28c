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
// One sleep in this many may wake later than the margin and the allowance.
const int WakeMarginShare = 100;
// The largest margin (µs): a machine that wakes later than this makes the frame late rather
// than every frame spin longer.
const double MaxWakeMarginUs = 4000;

// Notes one sleep's lateness: µs past the time it was asked to end (0 or less: on time).
void WakeMarginNote(WakeMargin& margin, double lateUs);
// The margin to end the next sleep by (µs): the lateness that one recent sleep in
// WakeMarginShare exceeded, less the allowance, from 0 to MaxWakeMarginUs.
double WakeMarginUs(const WakeMargin& margin);
