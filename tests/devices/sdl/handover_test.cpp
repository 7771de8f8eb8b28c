// The hand-over of pictures to the presenter thread, without a window: each
// picture carries its number in its first four bytes, and the show routine of
// the test records what it was given.
#include "sdl/sdl_handover.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const size_t PictureBytes = 64;

std::atomic<int> LastShown{-1};
std::atomic<int> ShownCount{0};
std::atomic<int> ShownOutOfOrder{0};  // a picture older than one shown before
std::atomic<int> ShownWhileHeld{0};
std::atomic<bool> HeldNow{false};       // set by the test while a hold is in force
std::atomic<bool> ShowFinished{false};  // the gated picture has been shown
SDL_sem* Entered = nullptr;             // the show routine started a picture
SDL_sem* Gate = nullptr;                // lets a gated picture finish
std::atomic<bool> Gated{false};         // pictures wait at the gate while set

int NumberOf(const HandedPicture& picture)
{
    int number;
    memcpy(&number, picture.Pixels, sizeof number);
    return number;
}

void RecordShown(const HandedPicture& picture)
{
    int number = NumberOf(picture);
    if (HeldNow)
        ShownWhileHeld++;
    if (number <= LastShown)
        ShownOutOfOrder++;
    if (Gated) {
        SDL_SemPost(Entered);
        SDL_SemWait(Gate);
    }
    LastShown = number;
    ShownCount++;
    ShowFinished = true;
}

void PutPicture(int number)
{
    HandedPicture& back = HandOverBack();
    memcpy(back.Pixels, &number, sizeof number);
    back.BytesPerPixel = 2;
    HandOverPut();
}

// Runs a routine on a thread of its own and says when it has returned.
struct Helper {
    void (*Routine)() = nullptr;
    std::atomic<bool> Done{false};
    SDL_Thread* Thread = nullptr;
};

int RunHelper(void* data)
{
    Helper* helper = (Helper*)data;
    helper->Routine();
    helper->Done = true;
    return 0;
}

void StartHelper(Helper* helper, void (*routine)())
{
    helper->Routine = routine;
    helper->Thread = SDL_CreateThread(RunHelper, "helper", helper);
    ASSERT_NE(helper->Thread, nullptr);
}

// True once the helper has returned; waits at most 30 s, so that a routine that never
// returns fails the test instead of hanging it.
bool HelperReturns(Helper* helper)
{
    for (int i = 0; i < 3000 && !helper->Done; i++)
        SDL_Delay(10);
    if (!helper->Done)
        return false;
    SDL_WaitThread(helper->Thread, nullptr);
    return true;
}

class HandOver : public testing::Test {
protected:
    void SetUp() override
    {
        LastShown = -1;
        ShownCount = 0;
        ShownOutOfOrder = 0;
        ShownWhileHeld = 0;
        HeldNow = false;
        ShowFinished = false;
        Gated = false;
        Entered = SDL_CreateSemaphore(0);
        Gate = SDL_CreateSemaphore(0);
        ASSERT_TRUE(HandOverStart(PictureBytes, RecordShown));
    }
    void TearDown() override
    {
        Gated = false;
        SDL_SemPost(Gate);
        HandOverStop();
        SDL_DestroySemaphore(Entered);
        SDL_DestroySemaphore(Gate);
    }
};

TEST_F(HandOver, TheLastOfManyPicturesIsTheOneShown)
{
    EXPECT_TRUE(HandOverRunning());
    const int pictures = 5000;
    for (int i = 0; i < pictures; i++)
        PutPicture(i);
    HandOverWaitShown();
    EXPECT_EQ(LastShown, pictures - 1);
    EXPECT_EQ(ShownOutOfOrder, 0);
    EXPECT_LE(ShownCount, pictures);
    // Waiting with nothing new returns at once; a picture put later is shown too.
    HandOverWaitShown();
    PutPicture(pictures);
    HandOverWaitShown();
    EXPECT_EQ(LastShown, pictures);
}

TEST_F(HandOver, AHoldWaitsForThePictureOnTheWayAndKeepsTheNextBack)
{
    Gated = true;
    PutPicture(1);
    SDL_SemWait(Entered);
    // A resize on the main thread holds the presenter while it is inside a picture.
    static std::atomic<bool> finishedWhenHeld{false};
    finishedWhenHeld = false;
    Helper holder;
    StartHelper(&holder, [] {
        HandOverHold();
        finishedWhenHeld = ShowFinished.load();
        HeldNow = true;
    });
    SDL_Delay(20);  // room for a hold that does not wait to return too early
    Gated = false;
    SDL_SemPost(Gate);
    ASSERT_TRUE(HelperReturns(&holder));
    EXPECT_TRUE(finishedWhenHeld) << "the hold returned while the presenter was still on its picture";

    // Held: a new picture is not shown, and waiting for it does not block.
    PutPicture(2);
    HandOverWaitShown();
    SDL_Delay(20);
    HeldNow = false;
    EXPECT_EQ(LastShown, 1);
    HandOverRelease();
    HandOverWaitShown();
    EXPECT_EQ(LastShown, 2);
    EXPECT_EQ(ShownWhileHeld, 0);

    // Holds nest: the picture waits for the last release.
    HandOverHold();
    HandOverHold();
    HeldNow = true;
    PutPicture(3);
    HandOverRelease();
    SDL_Delay(20);
    HeldNow = false;
    HandOverRelease();
    HandOverWaitShown();
    EXPECT_EQ(LastShown, 3);
    EXPECT_EQ(ShownWhileHeld, 0);
}

TEST_F(HandOver, AStopWakesAWaiterAndEndsThePresenter)
{
    Gated = true;
    PutPicture(1);
    SDL_SemWait(Entered);
    PutPicture(2);  // ready, not yet taken: the waiter below waits for it
    Helper waiter;
    StartHelper(&waiter, [] { HandOverWaitShown(); });
    SDL_Delay(20);  // room for the waiter to start waiting
    // The presenter is still on picture 1 when the stop comes; it then takes no other.
    Helper opener;
    StartHelper(&opener, [] {
        SDL_Delay(20);
        Gated = false;
        SDL_SemPost(Gate);
    });
    HandOverStop();
    EXPECT_FALSE(HandOverRunning());
    EXPECT_TRUE(HelperReturns(&waiter)) << "a waiter was left waiting by the stop";
    ASSERT_TRUE(HelperReturns(&opener));
    EXPECT_LE(LastShown, 2);

    // Stopped, everything returns at once; a new start shows pictures again.
    HandOverHold();
    HandOverRelease();
    HandOverWaitShown();
    ASSERT_TRUE(HandOverStart(PictureBytes, RecordShown));
    PutPicture(7);
    HandOverWaitShown();
    EXPECT_EQ(LastShown, 7);
}

// The pace, on a clock of the test's: a 60 Hz screen and the game's pictures every 10 ms. The
// presenter takes the latest picture once it is due, which keeps a grid of 16667 µs while
// pictures keep coming; a picture after a pause is taken at once; the last one is always taken.
TEST(HandOverPace, PicturesAtTheRefreshRate)
{
    const uint64_t period = 16667;
    struct Case {
        const char* Name;
        std::vector<uint64_t> Puts;   // µs at which pictures are put
        std::vector<uint64_t> Taken;  // µs at which the presenter takes one, and which
        std::vector<int> Pictures;
    } cases[] = {
        {"steady",
         {1000000, 1010000, 1020000, 1030000, 1040000, 1050000, 1060000},
         {1000000, 1016667, 1033334, 1050001, 1066668},
         {0, 1, 3, 5, 6}},
        {"one, then a pause", {1000000, 1100000, 1105000}, {1000000, 1100000, 1116667}, {0, 1, 2}},
        {"a burst", {1000000, 1000001, 1000002, 1000003}, {1000000, 1016667}, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The presenter's loop on the test's clock: woken by each put, or when a picture is due.
        std::vector<uint64_t> taken;
        std::vector<int> pictures;
        uint64_t due = 0;
        int latest = -1;
        bool fresh = false;
        size_t next = 0;
        uint64_t now = 0;
        while (next < c.Puts.size() || fresh) {
            uint64_t wake = next < c.Puts.size() ? c.Puts[next] : UINT64_MAX;
            if (fresh && due > now && due < wake)
                wake = due;
            if (!(fresh && (due == 0 || now >= due))) {
                now = wake;
                if (next < c.Puts.size() && c.Puts[next] == now) {
                    latest = (int)next++;
                    fresh = true;
                }
                continue;
            }
            due = HandOverNextDue(due, now, period);
            taken.push_back(now);
            pictures.push_back(latest);
            fresh = false;
        }
        EXPECT_EQ(taken, c.Taken);
        EXPECT_EQ(pictures, c.Pictures);
        EXPECT_EQ(pictures.back(), (int)c.Puts.size() - 1) << "the last picture is taken";
    }
    // No pace: each picture at once.
    EXPECT_EQ(HandOverNextDue(0, 5000, 0), 5000u);
    EXPECT_EQ(HandOverNextDue(7000, 5000, 0), 5000u);
    // Taken late by less than a period the grid holds; by a period or more it starts anew.
    EXPECT_EQ(HandOverNextDue(1000, 1500, 1000), 2000u);
    EXPECT_EQ(HandOverNextDue(1000, 2000, 1000), 3000u);
}

// Paced, a picture need not be handed over when the next one comes before the presenter's time.
TEST(HandOverPace, PicturesThatWouldNeverBeShown)
{
    struct Case {
        uint64_t Due, Now, Interval;
        bool Unneeded;
    };
    const Case cases[] = {
        {26000, 5000, 10000, true},   // the next picture, at 15000, is still early
        {16000, 5000, 10000, true},   // at 15000 too
        {15000, 5000, 10000, false},  // the next one would come just at the time: this one is shown
        {12000, 5000, 10000, false},  // the next one comes too late
        {26000, 5000, 0, false},      // the time between pictures is not known yet
        {5000, 5000, 10000, false},   // due now
        {4000, 5000, 10000, false},   // due already
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandOverPictureUnneeded(c.Due, c.Now, c.Interval), c.Unneeded) << c.Due << " " << c.Now;
}

// Paced at a long period, the presenter still shows the last of many pictures, a hold keeps
// pictures back, and a stop wakes it from its wait for the next picture's time.
TEST_F(HandOver, PacedTheLastPictureIsShownAndHoldsAndStopsStillWork)
{
    HandOverSetPeriod(50000);
    for (int i = 0; i < 300; i++)
        PutPicture(i);
    HandOverWaitShown();
    EXPECT_EQ(LastShown, 299);
    EXPECT_EQ(ShownOutOfOrder, 0);
    PutPicture(300);
    HandOverWaitShown();
    EXPECT_EQ(LastShown, 300);

    HandOverHold();
    HeldNow = true;
    PutPicture(301);
    HandOverWaitShown();
    SDL_Delay(60);
    HeldNow = false;
    EXPECT_EQ(LastShown, 300);
    HandOverRelease();
    HandOverWaitShown();
    EXPECT_EQ(LastShown, 301);
    EXPECT_EQ(ShownWhileHeld, 0);

    // A picture waiting for its time when the stop comes: the stop returns and the waiter too.
    HandOverSetPeriod(10000000);
    PutPicture(302);
    HandOverWaitShown();
    PutPicture(303);
    Helper waiter;
    StartHelper(&waiter, [] { HandOverWaitShown(); });
    HandOverStop();
    EXPECT_TRUE(HelperReturns(&waiter));
    EXPECT_LE(LastShown, 303);
    HandOverSetPeriod(0);
}

}  // namespace
