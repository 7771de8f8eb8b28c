// The hand-over of pictures to the presenter thread, without a window: each
// picture carries its number in its first four bytes, and the show routine of
// the test records what it was given.
#include "sdl/sdl_handover.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace {

const size_t PictureBytes = 64;

std::atomic<int> LastShown{-1};
std::atomic<int> ShownCount{0};
std::atomic<int> ShownOutOfOrder{0}; // a picture older than one shown before
std::atomic<int> ShownWhileHeld{0};
std::atomic<bool> HeldNow{false};      // set by the test while a hold is in force
std::atomic<bool> ShowFinished{false}; // the gated picture has been shown
SDL_sem* Entered = nullptr;            // the show routine started a picture
SDL_sem* Gate = nullptr;               // lets a gated picture finish
std::atomic<bool> Gated{false};        // pictures wait at the gate while set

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
    SDL_Delay(20); // room for a hold that does not wait to return too early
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
    PutPicture(2); // ready, not yet taken: the waiter below waits for it
    Helper waiter;
    StartHelper(&waiter, [] { HandOverWaitShown(); });
    SDL_Delay(20); // room for the waiter to start waiting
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

} // namespace
