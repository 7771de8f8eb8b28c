#include "game/level.h"

#include <cstdint>

#include "game/objects.h"
#include "game/random.h"
#include "gfx/display.h"
#include "gfx/draw.h"
#include "sound/sound_effects.h"

int32_t Tick = 0;
int32_t SpawnCountdown = 100;

static const int32_t SpawnInterval = 100;  // countdown reload (frames); an enemy every 102 frames
static const int32_t WaveMargin = 50;      // pixels kept free at the right edge by wave enemies
static const int32_t BossMargin = 150;     // by the boss
static const int32_t BossTick = 5000;
static const int32_t VictoryAfterTick = 6000;
static const int32_t OutcomeTextHeight = 120;  // pixels
static const COLORREF OutcomeColor = 0xFFFFFF;

// Windows-1251 texts of the outcome.
static const char VictoryText[] = "\xCF\xEE\xE1\xE5\xE4\xE0!";
static const char DefeatText[] = "\xC2\xFB \xEF\xF0\xEE\xE8\xE3\xF0\xE0\xEB\xE8!";

static GameObject* SpawnEnemy(int32_t kind, int32_t y0, int32_t margin)
{
    // Draws in the order x, fire countdown, target y; the first leg runs straight down.
    GameObject enemy = SpawnFromPrototype(kind);
    enemy.x = RandRange(0, ScreenWidth - margin);
    enemy.y = y0;
    enemy.fireCountdown = RandRange(10, 50);
    enemy.targetX = enemy.x;
    enemy.targetY = Rand() % 500;
    return ListAppend(Enemies, enemy);
}

static void SpawnCountdownStep(int32_t kind, int32_t y0)
{
    int32_t s = SpawnCountdown;
    SpawnCountdown = s - 1;
    if (s < 0) {
        SpawnCountdown = SpawnInterval;
        SpawnEnemy(kind, y0, WaveMargin);
    }
}

void UpdateLevel()
{
    // Stops at the largest value rather than overflow after about 248 days of play;
    // every test on Tick below gives the same answer there.
    if (Tick < INT32_MAX)
        Tick += 1;
    // Nothing more is spawned once the ship is gone.
    if (!ListEmpty(Players)) {
        if (Tick < 1000)
            SpawnCountdownStep(Enemy1, 0);
        if (Tick >= 1000 && Tick < 2000)
            SpawnCountdownStep(Enemy2, -100);
        if (Tick >= 2000 && Tick < 3000)
            SpawnCountdownStep(Enemy3, -100);
        if (Tick >= 3000 && Tick < 4000)
            SpawnCountdownStep(Enemy4, -100);
        if (Tick == BossTick) {
            const GameObject* boss = SpawnEnemy(Boss, -100, BossMargin);
            PlaySoundEffect(EffectBossArrival, boss->x + boss->hitOffsetX + boss->hitWidth / 2);
        }
    }
    if (Tick > VictoryAfterTick && ListCount(Enemies) == 0) {
        DrawText(300, 300, OutcomeTextHeight, OutcomeColor, VictoryText);
        PlaySoundEffect(EffectVictory, ScreenWidth / 2);
    }
    if (ListCount(Players) == 0) {
        DrawText(150, 300, OutcomeTextHeight, OutcomeColor, DefeatText);
        PlaySoundEffect(EffectDefeat, ScreenWidth / 2);
    }
}
