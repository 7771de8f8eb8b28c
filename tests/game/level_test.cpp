// The level timeline: the spawn schedule, what the ship's death stops, the outcome texts.
#include "game_test_support.h"

#include "game/level.h"
#include "game/objects.h"
#include "game/world.h"
#include "gfx/draw.h"
#include "gfx/display.h"

struct Spawned {
    int32_t tick;
    int32_t kind;
};

// Runs UpdateLevel alone up to the tick, noting every enemy it appends; the ship is
// removed just before the update of killTick (as the player update, earlier in the frame, would).
static std::vector<Spawned> RunLevel(int32_t lastTick, int32_t killTick = -1)
{
    std::vector<Spawned> spawned;
    while (Tick < lastTick) {
        if (Tick + 1 == killTick)
            ListClear(Players);
        ObjectNode<GameObject>* tail = Enemies.tail;
        UpdateLevel();
        if (Enemies.tail != tail) {
            const GameObject& e = Enemies.tail->value;
            spawned.push_back({Tick, e.kind});
            EXPECT_EQ(e.y, e.kind == Enemy1 ? 0 : -100);
            EXPECT_GE(e.x, 0);
            EXPECT_LT(e.x, e.kind == Boss ? 1024 - 150 : 1024 - 50);
            EXPECT_EQ(e.targetX, e.x);
            EXPECT_GE(e.targetY, 0);
            EXPECT_LT(e.targetY, 500);
            EXPECT_GE(e.fireCountdown, 10);
            EXPECT_LT(e.fireCountdown, 50);
            EXPECT_EQ(e.hitPoints, SpawnFromPrototype(e.kind).hitPoints);
        }
    }
    return spawned;
}

TEST_F(GameTest, SpawnScheduleOfTheFourWavesAndTheBoss)
{
    std::vector<Spawned> spawned = RunLevel(7000);
    ASSERT_EQ(spawned.size(), 40u);
    int counts[6] = {};
    for (size_t i = 0; i < 39; i++) {
        EXPECT_EQ(spawned[i].tick, 102 * (int32_t)(i + 1));
        int32_t wave = spawned[i].tick / 1000;
        EXPECT_EQ(spawned[i].kind, Enemy1 + wave);
        counts[spawned[i].kind]++;
    }
    EXPECT_EQ(counts[Enemy1], 9);
    EXPECT_EQ(counts[Enemy2], 10);
    EXPECT_EQ(counts[Enemy3], 10);
    EXPECT_EQ(counts[Enemy4], 10);
    EXPECT_EQ(spawned[39].tick, 5000);
    EXPECT_EQ(spawned[39].kind, Boss);
    EXPECT_EQ(ListCount(Enemies), 40);
}

TEST_F(GameTest, ShipsDeathStopsEverySpawn)
{
    std::vector<Spawned> spawned = RunLevel(2000, 918);
    ASSERT_EQ(spawned.size(), 8u);
    EXPECT_EQ(spawned.back().tick, 816);
    int32_t countdown = SpawnCountdown;
    EXPECT_EQ(countdown, 100 - (917 - 816));  // counts only while the ship exists

    ResetGame();
    GameSetup();
    spawned = RunLevel(6000, 4999);
    ASSERT_EQ(spawned.size(), 39u);
    EXPECT_EQ(spawned.back().kind, Enemy4);
}

TEST_F(GameTest, OutcomeTextsAppearOnTheirFrames)
{
    // "Победа!" at (300, 300) once Tick is above 6000 with no enemy; nothing left of x 300.
    Tick = 5990;
    for (int32_t tick = 5991; tick <= 6003; tick++) {
        ClearScreen();
        UpdateLevel();
        ASSERT_EQ(Tick, tick);
        EXPECT_EQ(CountDrawn(300, 300, 500, 140) > 0, tick > 6000) << tick;
        EXPECT_EQ(CountDrawn(0, 290, 299, 160), 0) << tick;
    }
    // An enemy left in play keeps it away.
    GameObject e = SpawnFromPrototype(Enemy1);
    ListAppend(Enemies, e);
    ClearScreen();
    UpdateLevel();
    EXPECT_EQ(CountDrawn(0, 0, 1024, 768), 0);

    // "Вы проиграли!" at (150, 300) in every frame without the ship, whatever the tick.
    ListClear(Players);
    for (int32_t tick : {10, 4000, 7000}) {
        Tick = tick;
        ClearScreen();
        UpdateLevel();
        EXPECT_GT(CountDrawn(150, 300, 140, 140), 0) << tick;
        EXPECT_EQ(CountDrawn(0, 0, 149, 768), 0) << tick;
        EXPECT_EQ(CountDrawn(0, 0, 1024, 290), 0) << tick;
    }
    EXPECT_EQ(ListCount(Enemies), 1);  // nothing spawned without the ship
}

TEST_F(GameTest, TickStopsAtItsLargestValue)
{
    Tick = INT32_MAX - 1;
    UpdateLevel();
    UpdateLevel();
    EXPECT_EQ(Tick, INT32_MAX);
    EXPECT_EQ(ListCount(Enemies), 0);
}

TEST_F(GameTest, OutcomeTextsAreTheirWindows1251Bytes)
{
    // Compare with the texts drawn directly: the same pixels.
    Tick = 7000;
    ListClear(Players);
    ClearScreen();
    UpdateLevel();
    std::vector<uint32_t> byLevel;
    for (int32_t y = 290; y < 460; y++)
        for (int32_t x = 140; x < 1024; x++)
            byLevel.push_back(PixelAt(x, y));
    ClearScreen();
    DrawText(300, 300, 120, 0xFFFFFF, "\xCF\xEE\xE1\xE5\xE4\xE0\x21");
    DrawText(150, 300, 120, 0xFFFFFF, "\xC2\xFB\x20\xEF\xF0\xEE\xE8\xE3\xF0\xE0\xEB\xE8\x21");
    std::vector<uint32_t> direct;
    for (int32_t y = 290; y < 460; y++)
        for (int32_t x = 140; x < 1024; x++)
            direct.push_back(PixelAt(x, y));
    EXPECT_TRUE(byLevel == direct);
}
