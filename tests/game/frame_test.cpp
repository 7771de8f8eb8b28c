// The frame driver: the frame-rate sample, the HUD labels, pacing and the per-frame input fields.
#include "game_test_support.h"

#include "app/shell.h"
#include "game/frame.h"
#include "game/level.h"
#include "game/world.h"
#include "game/player.h"
#include "gfx/draw.h"
#include "headless/headless.h"
#include "input/input.h"
#include "pacer.h"
#include "win32.h"

#include <vector>

TEST(UpdateFps, SamplesEveryTenthCall)
{
    // The first sample measures from time 0; with 16 ms frames the second reads 62 (62.5 truncated).
    HeadlessSetClock(1000);
    for (int call = 1; call <= 9; call++)
        EXPECT_EQ(UpdateFps(), 0) << call;
    EXPECT_EQ(UpdateFps(), 10);  // 10 frames over about one second since time 0
    int32_t first = FpsValue;
    HeadlessSetClock(1000 + 160);
    for (int call = 11; call <= 19; call++)
        EXPECT_EQ(UpdateFps(), first) << call;
    EXPECT_EQ(UpdateFps(), 62);
    EXPECT_EQ(FpsFrameCount, 0);
    EXPECT_EQ(FpsLastTime - FpsPrevTime, 160u);
}

TEST(UpdateFps, IntervalOfZeroReadsZero)
{
    // Cannot happen with 10 ms frames; a sample taken at the instant of the last one reads 0.
    FpsFrameCount = 9;
    FpsValue = 55;
    FpsLastTime = 500;
    HeadlessSetClock(500);
    EXPECT_EQ(UpdateFps(), 0);
}

TEST_F(GameTest, FrameLastsTenMsAndClearsPerFrameInput)
{
    InputState.KeyDownParam = 0x1C0001;
    InputState.CharCode = 'a';
    InputState.CharArrived = 1;
    HeadlessSetClock(0xFFFFFFFAu);  // the wait must also end across the counter's wrap
    DWORD before = HeadlessClock();
    int presents = HeadlessPresentCount();
    GameFrame();
    EXPECT_GE((DWORD)(HeadlessClock() - before), 10u);
    EXPECT_LT((DWORD)(HeadlessClock() - before), 20u);
    EXPECT_EQ(HeadlessPresentCount(), presents + 1);
    EXPECT_EQ(InputState.KeyDownParam, 0u);
    EXPECT_EQ(InputState.CharCode, 0u);
    EXPECT_EQ(InputState.CharArrived, 1);
    EXPECT_EQ(Tick, 1);
}

// With --save-power the wait sleeps on the device, yet every frame starts and ends on the ticks
// it does spinning, and the frame-rate label reads the same.
TEST_F(GameTest, SavingPowerFramesReadTheTicksOfSpinningOnes)
{
    struct Frame {
        DWORD Before, After;
        int32_t Fps;
        bool operator==(const Frame& o) const { return Before == o.Before && After == o.After && Fps == o.Fps; }
    };
    auto run = [](bool savePower) {
        SetSavePower(savePower);
        FpsFrameCount = FpsValue = 0;
        FpsPrevTime = FpsLastTime = 0;
        HeadlessSetClock(5000);
        std::vector<Frame> frames;
        for (int i = 0; i < 30; i++) {
            DWORD before = HeadlessClock();
            GameFrame();
            frames.push_back({before, HeadlessClock(), FpsValue});
        }
        SetSavePower(false);
        return frames;
    };
    std::vector<Frame> spinning = run(false);
    int sleeps = HeadlessSleepCount();
    std::vector<Frame> saving = run(true);
    EXPECT_GE(HeadlessSleepCount() - sleeps, 25);
    EXPECT_TRUE(saving == spinning);
    for (size_t i = 0; i < saving.size(); i++)
        EXPECT_EQ(saving[i].After - saving[i].Before, 11u) << "frame " << i;  // 11 clock reads a frame
    EXPECT_EQ(saving.back().Fps, 90);
}

TEST_F(GameTest, HudLabels)
{
    // Without a joystick only the frame-rate label is drawn; with one, "joystick" beside it.
    GameFrame();
    EXPECT_GT(CountDrawn(10, 5, 45, 14), 0);
    EXPECT_EQ(CountDrawn(62, 5, 60, 14), 0);
    JoystickPresent = 1;
    GameFrame();
    EXPECT_GT(CountDrawn(10, 5, 45, 14), 0);
    EXPECT_GT(CountDrawn(62, 5, 60, 14), 0);
    EXPECT_EQ(CountDrawn(0, 30, 1024, 600), 0);  // no data files: nothing else is drawn up there
}

TEST_F(GameTest, ListsDrawBackToFrontInUpdateOrder)
{
    // A staircase of overlapping objects, 5 pixels apart: each step's top-left corner shows
    // the object drawn last among those covering it, which must be that step's own.
    const uint32_t colors[6] = {RgbToPixel(255, 0, 0),   RgbToPixel(0, 255, 0),   RgbToPixel(0, 0, 255),
                                RgbToPixel(255, 255, 0), RgbToPixel(0, 255, 255), RgbToPixel(255, 0, 255 - 8)};
    StarSurface = SolidSurface(48, 16, colors[0]);
    const int32_t kinds[5] = {Enemy1, ShotA, Ship, EnemyShot, SmallExplosion};
    for (int i = 0; i < 5; i++)
        Sprites[kinds[i]] = SolidSurface(9 * 200, 100, colors[i + 1]);
    const int32_t base = 300;
    Star& star = ListFirst(Stars)->value;
    star.x = base - 5;
    star.y = base - 5;

    GameObject enemy = SpawnFromPrototype(Enemy1);
    enemy.x = enemy.targetX = base;
    enemy.y = enemy.targetY = base;
    enemy.animCountdown = 100;  // stays put
    enemy.fireCountdown = 100;  // holds fire
    enemy.hitOffsetX = 2000;    // out of reach of the shot
    ListAppend(Enemies, enemy);
    GameObject shot = SpawnFromPrototype(ShotA);
    shot.x = base + 5;
    shot.y = base + 5 + 10;  // moves up 10 before it is drawn
    ListAppend(PlayerShots, shot);
    GameObject& ship = ListFirst(Players)->value;
    ship.x = base + 10;
    ship.y = base + 10;
    ship.hitOffsetX = 2000;
    GameObject enemyShot = SpawnFromPrototype(EnemyShot);
    enemyShot.x = base + 15;
    enemyShot.y = base + 15 - 10;  // moves down 10 before it is drawn
    ListAppend(EnemyShots, enemyShot);
    GameObject effect = SpawnFromPrototype(SmallExplosion);
    effect.x = base + 20;
    effect.y = base + 20;
    ListAppend(Effects, effect);

    GameFrame();
    for (int step = 0; step < 6; step++) {
        int32_t p = base - 5 + 5 * step + 1;
        EXPECT_EQ(PixelAt(p, p), colors[step]) << "step " << step;
    }
}

TEST_F(GameTest, ShotsFiredInAFrameMoveByTheirListsOrder)
{
    // An enemy shot is moved in the frame it is fired; a player shot only in the next frame.
    GameObject enemy = SpawnFromPrototype(Enemy1);
    enemy.x = enemy.targetX = 100;
    enemy.y = enemy.targetY = 100;
    enemy.fireCountdown = -1;
    ListAppend(Enemies, enemy);
    FireCooldown = -1;
    HeadlessSetKey(VK_CONTROL, true);
    GameFrame();
    ASSERT_EQ(ListCount(EnemyShots), 1);
    EXPECT_EQ(ListFirst(EnemyShots)->value.y, 100 + 15 + 40 + 10);
    ASSERT_EQ(ListCount(PlayerShots), 1);
    EXPECT_EQ(ListFirst(PlayerShots)->value.y, 638);
    GameFrame();
    EXPECT_EQ(ListFirst(PlayerShots)->value.y, 628);
}
