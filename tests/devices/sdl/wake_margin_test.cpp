// The frame wait's margin follows how late the recent sleeps woke, less what a frame
// may be late by: the rare late wake-up is not paid for on every frame after it,
// frequent ones are; it stays within its bounds and forgets what is older than its
// samples.
#include "sdl/sdl_wake_margin.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WakeMargin, FollowsTheRecentLateness)
{
    const int n = WakeMargin::Samples;
    const int rare = n / WakeMarginShare;  // wake-ups allowed past the margin
    struct Case {
        const char* Name;
        std::vector<double> Late;  // in the order the sleeps woke, µs
        double Margin;
    };
    std::vector<double> quiet(n, 60);
    std::vector<double> rareStalls = quiet;
    for (int i = 0; i < rare; i++)
        rareStalls[i * 50 + 7] = 3000;
    std::vector<double> frequent = quiet;  // one more than that
    for (int i = 0; i <= rare; i++)
        frequent[i * 40] = 1700;
    std::vector<double> ramp;  // 10, 20, ... µs
    for (int i = 1; i <= n; i++)
        ramp.push_back(10.0 * i);
    std::vector<double> stallsThenQuiet(n, 3000);
    stallsThenQuiet.insert(stallsThenQuiet.end(), n, 40);
    const Case cases[] = {
        {"nothing seen yet", {}, FirstWakeMarginUs},
        {"one sleep", {900}, 900 - WakeLateAllowanceUs},
        {"a few sleeps: the latest of them", {100, 1200, 700}, 1200 - WakeLateAllowanceUs},
        {"a quiet machine", quiet, 0},
        {"on time or early", {0, -50, 0, -3}, 0},
        {"rare stalls among quiet wake-ups", rareStalls, 0},
        {"late wake-ups more often than that", frequent, 1700 - WakeLateAllowanceUs},
        {"spread lateness", ramp, 10.0 * (n - rare) - WakeLateAllowanceUs},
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
