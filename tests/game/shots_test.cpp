// The hit test, player shots against enemies, enemy shots against the ship, sparks.
#include "game_test_support.h"

#include "game/objects.h"
#include "game/random.h"
#include "game/shots.h"
#include "gfx/display.h"

TEST(BoxesOverlap, TruncatedHalvesAndStrictTests)
{
    struct Case {
        int32_t r[8];
        bool overlap;
    };
    const Case table[] = {
        {{0, 0, 10, 10, 10, 0, 10, 10}, false},  // touching
        {{0, 0, 10, 10, 9, 0, 10, 10}, true},
        {{0, 0, 15, 15, 14, 0, 1, 1}, false},  // a 1-pixel box has no extent
        {{0, 0, 15, 15, 6, 6, 2, 2}, true},
        {{0, 0, 10, 10, 0, 10, 10, 10}, false},
        {{0, 0, 10, 10, 0, 9, 10, 10}, true},
        {{-30, -30, 20, 20, -15, -15, 20, 20}, true},
        {{100, 100, 5, 5, 0, 0, 1000, 1000}, true},
        {{0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : table) {
        const int32_t* r = c.r;
        EXPECT_EQ(BoxesOverlap(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]), c.overlap) << r[0] << " " << r[4];
        EXPECT_EQ(BoxesOverlap(r[4], r[5], r[6], r[7], r[0], r[1], r[2], r[3]), c.overlap) << "swapped";
    }
}

static GameObject& AddEnemy(int32_t kind, int32_t x, int32_t y)
{
    GameObject e = SpawnFromPrototype(kind);
    e.x = x;
    e.y = y;
    return *ListAppend(Enemies, e);
}

static GameObject& AddPlayerShot(int32_t kind, int32_t x, int32_t y)
{
    GameObject s = SpawnFromPrototype(kind);
    s.x = x;
    s.y = y;
    return *ListAppend(PlayerShots, s);
}

TEST_F(GameTest, PlayerShotHurtsOnlyTheFirstEnemyItOverlaps)
{
    GameObject& first = AddEnemy(Enemy1, 100, 100);
    GameObject& second = AddEnemy(Enemy1, 100, 100);
    // ShotA hitbox (10, 0, 15, 15); Enemy1 hitbox (28, 15, 24, 40) at (128, 115).
    AddPlayerShot(ShotA, 125, 130);
    UpdatePlayerShots();
    EXPECT_EQ(first.hitPoints, 50);
    EXPECT_EQ(second.hitPoints, 100);
    EXPECT_TRUE(ListEmpty(PlayerShots));
    ASSERT_EQ(ListCount(Effects), 1);

    // Two shots on the same enemy in one frame: both hit, two sparks; Enemy1 dies from two ShotA.
    AddPlayerShot(ShotA, 125, 130);
    AddPlayerShot(ShotB, 120, 140);
    UpdatePlayerShots();
    EXPECT_EQ(first.hitPoints, -30);
    EXPECT_EQ(second.hitPoints, 100);
    EXPECT_EQ(ListCount(Effects), 3);
    EXPECT_TRUE(ListEmpty(PlayerShots));

    // A target already at 0 or less still takes shots until its own update removes it.
    AddPlayerShot(ShotC, 120, 140);
    UpdatePlayerShots();
    EXPECT_EQ(first.hitPoints, -50);
}

TEST_F(GameTest, ShotsLeavePlayPastTheirEdges)
{
    GameObject& shot = AddPlayerShot(ShotA, 500, -10);
    UpdatePlayerShots();
    ASSERT_EQ(ListCount(PlayerShots), 1);
    EXPECT_EQ(shot.y, -20);  // stays in play at -20
    UpdatePlayerShots();
    EXPECT_TRUE(ListEmpty(PlayerShots));  // -30: drawn once more, then removed

    GameObject q = SpawnFromPrototype(EnemyShot);
    q.x = 500;
    q.y = ScreenHeight - 10;
    GameObject& enemyShot = *ListAppend(EnemyShots, q);
    UpdateEnemyShots();
    ASSERT_EQ(ListCount(EnemyShots), 1);
    EXPECT_EQ(enemyShot.y, ScreenHeight);
    UpdateEnemyShots();
    EXPECT_TRUE(ListEmpty(EnemyShots));
}

TEST_F(GameTest, EnemyShotHitsTheShipAtItsNewPlace)
{
    GameObject& ship = ListFirst(Players)->value;  // hitbox (482, 658, 60, 40)
    GameObject q = SpawnFromPrototype(EnemyShot);
    q.x = 490;
    q.y = 640;  // after the move (496, 654, 12, 16) overlaps the hitbox
    q.damage = 50;
    ListAppend(EnemyShots, q);
    ListAppend(EnemyShots, q);
    UpdateEnemyShots();
    EXPECT_EQ(ship.hitPoints, 900);
    EXPECT_TRUE(ListEmpty(EnemyShots));
    EXPECT_EQ(ListCount(Effects), 2);

    // Without the ship, shots fly on and leave below the screen.
    ListClear(Players);
    ListClear(Effects);
    ListAppend(EnemyShots, q);
    for (int i = 0; i < 14; i++)
        UpdateEnemyShots();
    EXPECT_TRUE(ListEmpty(EnemyShots));
    EXPECT_TRUE(ListEmpty(Effects));
}

TEST_F(GameTest, SparkSpreadsOverTheHitbox)
{
    int32_t minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
    for (int i = 0; i < 3000; i++) {
        SpawnSpark(100, 200, 24, 40);
        const GameObject& s = Effects.tail->value;
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
    }
    EXPECT_EQ(minX, 85);
    EXPECT_EQ(maxX, 108);
    EXPECT_EQ(minY, 185);
    EXPECT_EQ(maxY, 224);
    const GameObject& s = Effects.tail->value;
    EXPECT_EQ(s.kind, SmallExplosion);
    EXPECT_EQ(s.hitPoints, 10);
    EXPECT_EQ(s.currentFrame, s.firstFrame);

    // x is drawn before y.
    ListClear(Effects);
    uint32_t state = RandState;
    SpawnSpark(100, 200, 24, 40);
    RandState = state;
    int32_t x = RandRange(85, 109);
    int32_t y = RandRange(185, 225);
    EXPECT_EQ(Effects.tail->value.x, x);
    EXPECT_EQ(Effects.tail->value.y, y);
}
