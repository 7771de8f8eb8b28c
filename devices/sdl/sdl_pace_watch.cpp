// The verdict on a route's first presents.
#include "sdl/sdl_pace_watch.h"

#include <algorithm>

void PaceWatchStart(PaceWatch& watch)
{
    watch = PaceWatch();
}

double PaceWatchMedianUs(const PaceWatch& watch)
{
    if (watch.Presented == 0)
        return 0;
    double sorted[PaceFrames];
    int count = watch.Presented < PaceFrames ? watch.Presented : PaceFrames;
    std::copy(watch.CostsUs, watch.CostsUs + count, sorted);
    std::sort(sorted, sorted + count);
    // With all 100 costs in, this is the mean of sorted[49] and sorted[50].
    return count % 2 ? sorted[count / 2] : (sorted[count / 2 - 1] + sorted[count / 2]) / 2;
}

PaceVerdict PaceWatchNote(PaceWatch& watch, double costUs, bool shown)
{
    // Nothing is stored once the verdict is given, so Presented never passes PaceFrames, the size
    // of CostsUs.
    if (watch.Verdict != PaceWatching)
        return watch.Verdict;
    watch.CostsUs[watch.Presented++] = costUs;
    watch.Shown += shown;
    if (watch.Presented < PaceFrames)
        return PaceWatching;
    bool slow = PaceWatchMedianUs(watch) > PaceMaxMedianUs;
    // Compared in whole numbers, without a division: 90 shown gives 9000, not below 9000, and
    // passes; 89 gives 8900 and fails.
    bool dropped = watch.Shown * 100 < PaceMinShownPercent * PaceFrames;
    watch.Verdict = slow || dropped ? PaceTooSlow : PaceKept;
    return watch.Verdict;
}
