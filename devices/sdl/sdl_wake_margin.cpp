#include "sdl/sdl_wake_margin.h"

#include <algorithm>

void WakeMarginNote(WakeMargin& margin, double lateUs)
{
    margin.LateUs[margin.Next] = lateUs > 0 ? lateUs : 0;
    margin.Next = (margin.Next + 1) % WakeMargin::Samples;
    if (margin.Count < WakeMargin::Samples)
        margin.Count++;
}

double WakeMarginUs(const WakeMargin& margin)
{
    if (margin.Count == 0)
        return FirstWakeMarginUs;
    double late[WakeMargin::Samples];
    std::copy(margin.LateUs, margin.LateUs + margin.Count, late);
    // The lateness that one sleep in WakeMarginShare ends later than.
    int rank = margin.Count - 1 - margin.Count / WakeMarginShare;
    std::nth_element(late, late + rank, late + margin.Count);
    double learnt = late[rank] - WakeLateAllowanceUs;
    return learnt < 0 ? 0 : learnt > MaxWakeMarginUs ? MaxWakeMarginUs : learnt;
}
