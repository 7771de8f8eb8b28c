// The frame wait's margin follows how late the recent sleeps woke: nothing where
// they come within what a frame may be late by, the rare late wake-up not paid for on
// every frame after it, frequent ones paid for up to a bound; it forgets what is
// older than its samples.
#include "sdl/sdl_wake_margin.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WakeMargin, FollowsTheRecentLateness)
{
    const int n = WakeMargin::Samples;
    struct Case {
        const char* Name;
        std::vector<double> Late;  // in the order the sleeps woke, µs
        double Margin;
    };
    // Fewer than one sleep in WakeCoverShare at `late`, the others at `usual`.
    auto someLate = [&](double usual, double late) {
        std::vector<double> v(n, usual);
        for (int i = 0; i < n; i += WakeCoverShare + 1)
            v[i] = late;
        return v;
    };
    std::vector<double> rareStalls(n, 60);  // no more than one in WakeLateShare
    for (int i = 0; i < n / WakeLateShare; i++)
        rareStalls[i * 50 + 7] = 3000;
    std::vector<double> stallsThenQuiet(n, 3000);
    stallsThenQuiet.insert(stallsThenQuiet.end(), n, 40);
    const Case cases[] = {
        {"nothing seen yet", {}, FirstWakeMarginUs},
        {"one sleep", {900}, 900 - WakeLateAllowanceUs},
        {"a few sleeps: the latest of them", {100, 1200, 700}, 1200 - WakeLateAllowanceUs},
        {"on time or early", {0, -50, 0, -3}, 0},
        {"a quiet machine", std::vector<double>(n, 60), 0},
        {"rare stalls on a quiet machine", rareStalls, 0},
        {"a steady lateness: what the allowance leaves", std::vector<double>(n, 700), 700 - WakeLateAllowanceUs},
        {"some sleeps late: the others covered", someLate(100, 800), 100 + WakeMarginRoomUs},
        {"some sleeps very late: the others covered", someLate(300, 2500), 300 + WakeMarginRoomUs},
        {"a loaded machine", std::vector<double>(n, 9000), MaxWakeMarginUs},
        {"stalls older than the samples kept", stallsThenQuiet, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WakeMargin margin;
        for (double late : c.Late)
            WakeMarginNote(margin, late);
        EXPECT_DOUBLE_EQ(WakeMarginUs(margin), c.Margin);
    }
}

}  // namespace
