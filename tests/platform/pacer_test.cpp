// The save-power pacer behind GetTickCount, on the headless device's virtual
// clock: a program's frame wait ends on the tick it would end on spinning (never
// earlier), the pacer sleeps through the rest, and late frames teach it nothing.
#include "headless/headless.h"
#include "pacer.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Seen {
    DWORD Start, End;  // the frame's first tick read and the read that ended its wait
};

// One frame as the game runs one: the start, work that takes `work` ms, the spin for 10 ms
// from the start, then the present.
Seen RunFrame(DWORD work)
{
    DWORD start = GetTickCount();
    HeadlessSetClock(HeadlessClock() + work);
    DWORD now;
    while ((now = GetTickCount()) - start < 10) {
    }
    PacerFrameShown();
    return {start, now};
}

class Pacer : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetSavePower(false);
        HeadlessSetSleepOverrun(0);
    }
};

// Frames of work that the wait follows: short, long, longer than the frame; across the counter's wrap.
const DWORD Works[] = {0, 3, 0, 8, 25, 0, 9, 1, 0, 12, 0, 0, 5, 0, 0};
const DWORD ClockStart = 0xFFFFFF80u;

std::vector<Seen> RunFrames(bool savePower, DWORD overrun)
{
    SetSavePower(savePower);
    HeadlessSetSleepOverrun(overrun);
    HeadlessSetClock(ClockStart);
    std::vector<Seen> seen;
    for (int round = 0; round < 3; round++)
        for (DWORD work : Works)
            seen.push_back(RunFrame(work));
    return seen;
}

TEST_F(Pacer, TheWaitEndsOnTheTickItEndsOnSpinning)
{
    std::vector<Seen> spinning = RunFrames(false, 0);
    int sleeps = HeadlessSleepCount();
    std::vector<Seen> saving = RunFrames(true, 0);
    EXPECT_GE(HeadlessSleepCount() - sleeps, 20) << "the pacer slept through the waits";
    EXPECT_EQ(PacerLearntWait(), 10u);
    ASSERT_EQ(saving.size(), spinning.size());
    for (size_t i = 0; i < saving.size(); i++) {
        DWORD work = Works[i % (sizeof Works / sizeof Works[0])];
        EXPECT_EQ(spinning[i].End - spinning[i].Start, work < 9 ? 10u : work + 1) << "frame " << i;
        EXPECT_EQ(saving[i].Start, spinning[i].Start) << "frame " << i;
        EXPECT_EQ(saving[i].End, spinning[i].End) << "frame " << i;
    }
    EXPECT_EQ(HeadlessClock(), ClockStart + (DWORD)(spinning.back().End - ClockStart) + 1);
}

TEST_F(Pacer, ASleepThatOverrunsMakesTheFrameLateNeverEarly)
{
    const DWORD overruns[] = {1, 2, 4};
    for (DWORD overrun : overruns) {
        SCOPED_TRACE(overrun);
        std::vector<Seen> seen = RunFrames(true, overrun);
        for (size_t i = 0; i < seen.size(); i++) {
            DWORD waited = seen[i].End - seen[i].Start;
            DWORD work = Works[i % (sizeof Works / sizeof Works[0])];
            EXPECT_GE(waited, 10u) << "frame " << i;
            EXPECT_LE(waited, work < 9 ? 10 + overrun - 1 : work + 1) << "frame " << i;
        }
        EXPECT_EQ(PacerLearntWait(), 10u) << "late frames do not lengthen the wait learnt";
    }
}

TEST_F(Pacer, OffItOnlyReadsTheClock)
{
    int sleeps = HeadlessSleepCount();
    RunFrames(false, 0);
    EXPECT_EQ(HeadlessSleepCount(), sleeps);
    EXPECT_FALSE(SavePowerOn());
    SetSavePower(true);
    EXPECT_TRUE(SavePowerOn());
    EXPECT_EQ(PacerLearntWait(), 0u) << "turned on, it learns the wait afresh";
}

}  // namespace
