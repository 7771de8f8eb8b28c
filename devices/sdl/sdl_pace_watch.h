// Whether a route's presents keep pace: judged once, over its first frames, from
// what each present cost the thread that made it and whether SDL accepted it.
#pragma once

// Frames judged, the most a median present may cost (µs, half a 10 ms frame) and the
// least share of the frames that must be shown (%).
static const int PaceFrames = 100;
static const double PaceMaxMedianUs = 5000;
static const int PaceMinShownPercent = 90;

enum PaceVerdict {
    PaceWatching = 0,  // fewer than PaceFrames presents seen yet
    PaceKept = 1,      // it keeps pace: nothing to change
    PaceTooSlow = 2,   // the median present cost too much, or too few frames were shown
};

struct PaceWatch {
    int Presented = 0;
    int Shown = 0;
    double CostsUs[PaceFrames] = {};
    PaceVerdict Verdict = PaceWatching;
};

// Starts watching afresh.
void PaceWatchStart(PaceWatch& watch);
// Notes one present (its cost and whether SDL accepted it) and gives the verdict, which
// stays as it was once given.
PaceVerdict PaceWatchNote(PaceWatch& watch, double costUs, bool shown);
// The median cost of the presents judged (µs).
double PaceWatchMedianUs(const PaceWatch& watch);
