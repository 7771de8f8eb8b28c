/*
 * Keeps a ring of recent sleep latenesses and, when asked, ranks a copy of them to get the margin.
 */
#include "sdl/sdl_wake_margin.h"

#include <algorithm>

void WakeMarginNote(WakeMargin& margin, double lateUs)
{
    margin.LateUs[margin.Next] = lateUs > 0 ? lateUs : 0;
    margin.Next = (margin.Next + 1) % WakeMargin::Samples;
    if (margin.Count < WakeMargin::Samples)
        margin.Count++;
}

// The lateness that one in `share` of the samples exceeds.
static double Exceeded(double* late, int count, int share)
{
    // With 256 samples and a share of 10 the rank is 230, leaving 25 above; with fewer samples
    // than share it is the largest.
    int rank = count - 1 - count / share;
    std::nth_element(late, late + rank, late + count);
    return late[rank];
}

double WakeMarginUs(const WakeMargin& margin)
{
    if (margin.Count == 0)
        return FirstWakeMarginUs;
    // Ranking reorders its array; done in the ring itself, new samples would no longer replace the
    // oldest.
    double late[WakeMargin::Samples];
    std::copy(margin.LateUs, margin.LateUs + margin.Count, late);
    double cover = Exceeded(late, margin.Count, WakeCoverShare) + WakeMarginRoomUs;
    double allow = Exceeded(late, margin.Count, WakeLateShare) - WakeLateAllowanceUs;
    double learnt = cover < allow ? cover : allow;
    return learnt < 0 ? 0 : learnt > MaxWakeMarginUs ? MaxWakeMarginUs : learnt;
}
