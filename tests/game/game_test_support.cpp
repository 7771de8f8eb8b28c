/*
 * Brings the game to a known state before each GameTest and lets the tests read back what was
 * drawn. SetUp opens the display, resets the globals, runs GameSetup and then clears the screen.
 * The reset has to come before GameSetup, which fills the emptied lists and draws its random
 * values from the seed set there. The pixel helpers count against BackgroundColor, so a test that
 * draws several times clears the screen in between.
 */
#include "game_test_support.h"

#include "app/shell.h"
#include "game/effects.h"
#include "game/frame.h"
#include "game/level.h"
#include "game/player.h"
#include "game/random.h"
#include "game/world.h"
#include "gfx/display.h"
#include "gfx/draw.h"
#include "headless/headless.h"
#include "input/input.h"
#include "tests/support/test_display.h"
#include "tests/support/test_window.h"

void OpenTestDisplay()
{
    // Set only after both ASSERTs have passed, so a failed opening is tried again by the next
    // call.
    static bool open = false;
    if (!open) {
        MainWindow = CreateTestWindow(DefWindowProcA, "gametest");
        ASSERT_NE(MainWindow, nullptr);
        ASSERT_TRUE(OpenTestDisplay(MainWindow, 16));
        open = true;
    }
    Active = 1;
}

void ResetGame()
{
    ListClear(Stars);
    ListClear(Prototypes);
    ListClear(Players);
    ListClear(Enemies);
    ListClear(PlayerShots);
    ListClear(EnemyShots);
    ListClear(Effects);
    // From seed 1 the first draw is 41, so star positions and random durations repeat in every
    // test.
    RandState = 1;
    Tick = 0;
    SpawnCountdown = 100;
    FireCooldown = 10;
    FlashFirstFrame = nullptr;
    FlashFrame = nullptr;
    FpsFrameCount = 0;
    FpsPrevTime = 0;
    FpsLastTime = 0;
    FpsValue = 0;
    JoystickPresent = 0;
    InputState = InputRecord{};
    HeadlessReleaseKeys();
}

IDirectDrawSurface7* SolidSurface(int32_t width, int32_t height, uint32_t pixel)
{
    IDirectDrawSurface7* surface = CreateOffscreenSurface(width, height);
    EXPECT_NE(surface, nullptr);
    // EXPECT_NE does not return on failure, so a null surface reaches this line and is handed to
    // the caller.
    if (surface) {
        EXPECT_TRUE(ApplyColorKey(surface));
        FillRectTo(0, 0, width, height, pixel, surface);
    }
    return surface;
}

void ClearScreen()
{
    FillRect(0, 0, ScreenWidth, ScreenHeight, BackgroundColor);
}

int32_t CountDrawn(int32_t x, int32_t y, int32_t width, int32_t height)
{
    int32_t count = 0;
    // Far edges are excluded: (49, 737, 152, 17) covers x 49 to 200 and y 737 to 753.
    for (int32_t row = y; row < y + height; row++)
        for (int32_t col = x; col < x + width; col++)
            if (ReadPixel(col, row) != BackgroundColor)
                count++;
    return count;
}

uint32_t PixelAt(int32_t x, int32_t y)
{
    return ReadPixel(x, y);
}

int32_t ChainIndex(const AnimFrame* first, const AnimFrame* frame)
{
    int32_t index = 0;
    for (const AnimFrame* f = first; f; f = f->next, index++)
        if (f == frame)
            return index;
    return -1;
}

int32_t FrameIndex(const GameObject& object)
{
    return ChainIndex(object.firstFrame, object.currentFrame);
}

std::vector<int32_t> ChainDurations(const AnimFrame* first)
{
    std::vector<int32_t> durations;
    for (const AnimFrame* f = first; f; f = f->next)
        durations.push_back(f->duration);
    return durations;
}

void GameTest::SetUp()
{
    OpenTestDisplay();
    ResetGame();
    GameSetup();
    ClearScreen();
}

void GameTest::TearDown()
{
    HeadlessReleaseKeys();
}
