// Distance approximation, the float step toward a target, and the enemy update.
#include "game_test_support.h"

#include "game/enemies.h"
#include "game/objects.h"
#include "game/random.h"
#include "gfx/display.h"

// The two tables pin the integer results of ApproxDistance and MoveToward, and the later tests run
// UpdateEnemies on enemies placed by AddEnemy. Movement, firing and death are kept apart by
// setting the countdowns: a large one holds an action back, while one at or just below zero lets
// it happen in the next update. Only UpdateEnemies runs, so new shots and explosion pieces stay
// where they were spawned and can be checked exactly.
TEST(ApproxDistance, Examples)
{
    struct Case {
        int32_t dx, dy, d;
    };
    // These are the approximation's values, not true lengths: (3, 4) gives 6 rather than 5, and
    // (100, 100) gives 131 rather than 141. Signs and the order of the two do not matter, as (30,
    // 40) and (-40, 30) both give 49.
    const Case table[] = {
        {100, 0, 100},    {100, 100, 131}, {30, 40, 49}, {3, 4, 6},    {0, 0, 0},
        {-100, -50, 116}, {11, 11, 15},    {16, 0, 16},  {0, -16, 16}, {-40, 30, 49},
    };
    for (const Case& c : table)
        EXPECT_EQ(ApproxDistance(c.dx, c.dy), c.d) << c.dx << "," << c.dy;
}

TEST(MoveToward, Examples)
{
    struct Case {
        int32_t x, y, tx, ty;
        bool reached;
        int32_t ex, ey;
    };
    // The step is 15, scaled by the approximate distance. From (100, 100) to (112, 111) that
    // distance is 16, so x gains 12 * 15 / 16 = 11.25 and y gains 10.3, giving (111, 110). When
    // the target is reached the position stays as it was, not snapped to the target.
    const Case table[] = {
        {100, 100, 100, 110, true, 100, 100},
        {100, 100, 100, 116, false, 100, 115},
        {100, 100, 111, 111, true, 100, 100},  // d = 15 is not more than the step
        {100, 100, 112, 111, false, 111, 110},
        {100, 100, 200, 200, false, 111, 111},
        {0, 0, -100, -50, false, -12, -6},  // truncated toward zero, not floored
        {-5, 0, -100, 0, false, -20, 0},
        {500, -100, 500, 300, false, 500, -85},
        {7, 7, 7, 7, true, 7, 7},
    };
    for (const Case& c : table) {
        int32_t x = c.x, y = c.y;
        EXPECT_EQ(MoveToward(x, y, c.tx, c.ty, 15), c.reached) << c.x << "," << c.y << " -> " << c.tx << "," << c.ty;
        EXPECT_EQ(x, c.ex) << c.x << "," << c.y << " -> " << c.tx << "," << c.ty;
        EXPECT_EQ(y, c.ey) << c.x << "," << c.y << " -> " << c.tx << "," << c.ty;
    }
}

// targetX equals x, so the enemy moves only vertically until it picks a new target. The reference
// is to the object in the list and must not be used once an update has removed that enemy.
static GameObject& AddEnemy(int32_t kind, int32_t x, int32_t y, int32_t targetY, int32_t fireCountdown)
{
    GameObject e = SpawnFromPrototype(kind);
    e.x = x;
    e.y = y;
    e.targetX = x;
    e.targetY = targetY;
    e.fireCountdown = fireCountdown;
    return *ListAppend(Enemies, e);
}

TEST_F(GameTest, EnemyMovesEveryFourthFrameStraightToItsFirstTarget)
{
    // The countdown of 1000 keeps the enemy from firing, which would add draws to the replay
    // below.
    GameObject& e = AddEnemy(Enemy2, 300, -100, 10, 1000);
    std::vector<int32_t> ys;
    for (int i = 0; i < 9; i++) {
        UpdateEnemies();
        ys.push_back(e.y);
        EXPECT_EQ(e.x, 300);
    }
    EXPECT_EQ(ys, (std::vector<int32_t>{-85, -85, -85, -85, -70, -70, -70, -70, -55}));

    // Arrival: no move in that frame, and a new target drawn x first, then y.
    e.y = 5;
    // Makes the next update a moving one; y 5 is within one step of the target at 10, so it counts
    // as arrival.
    e.animCountdown = 0;
    uint32_t state = RandState;
    UpdateEnemies();
    uint32_t after = RandState;
    EXPECT_EQ(e.y, 5);
    RandState = state;
    // Separate statements fix the order of the draws.
    int32_t tx = RandRange(-28, 1024);
    int32_t ty = Rand() % 500;
    EXPECT_EQ(e.targetX, tx);
    EXPECT_EQ(e.targetY, ty);
    EXPECT_EQ(RandState, after);  // exactly these two draws
}

TEST_F(GameTest, EnemyFiresOnItsCountdownWithItsDamage)
{
    // Spawned with fireCountdown v, the first shot leaves in update v + 2.
    GameObject& e = AddEnemy(Boss, 400, 100, 100, 5);
    e.animCountdown = 100;  // keep it still
    int firstShot = 0;
    // Stops at the first shot, so the list holds just that one and fireCountdown is the freshly
    // drawn value.
    for (int update = 1; update <= 7 && !firstShot; update++) {
        UpdateEnemies();
        if (!ListEmpty(EnemyShots))
            firstShot = update;
    }
    EXPECT_EQ(firstShot, 7);
    ASSERT_EQ(ListCount(EnemyShots), 1);
    const GameObject& shot = ListFirst(EnemyShots)->value;
    // Boss hitbox (485, 120, 70, 120): x = 485 + 35 - 12, y = 120 + 120.
    EXPECT_EQ(shot.kind, EnemyShot);
    EXPECT_EQ(shot.x, 508);
    EXPECT_EQ(shot.y, 240);
    EXPECT_EQ(shot.damage, 50);
    EXPECT_EQ(shot.hitPoints, 10);
    EXPECT_GE(e.fireCountdown, 10);
    EXPECT_LT(e.fireCountdown, 50);
}

TEST_F(GameTest, DeadEnemyMovesFiresThenExplodes)
{
    AddEnemy(Enemy1, 200, 0, 300, 100);
    // Placed between two live enemies, so its removal must keep both neighbors linked. The
    // countdown of -1 makes it fire in this very update.
    GameObject& dying = AddEnemy(Enemy3, 500, 0, 300, -1);
    AddEnemy(Enemy4, 600, 0, 300, 100);
    dying.hitPoints = 0;
    UpdateEnemies();
    ASSERT_EQ(ListCount(Enemies), 2);
    EXPECT_EQ(ListFirst(Enemies)->value.kind, Enemy1);
    EXPECT_EQ(ListFirst(Enemies)->next->value.kind, Enemy4);
    // It fired from its moved place (500, 15): hitbox (515, 20, 19, 75).
    ASSERT_EQ(ListCount(EnemyShots), 1);
    // Half of the width 19 is 9 in whole numbers, and the shot starts at the hitbox's bottom edge,
    // 20 + 75 = 95.
    EXPECT_EQ(ListFirst(EnemyShots)->value.x, 515 + 9 - 12);
    EXPECT_EQ(ListFirst(EnemyShots)->value.y, 95);
    // The burst: 15 large then 15 small pieces over that hitbox.
    ASSERT_EQ(ListCount(Effects), 30);
    int i = 0;
    for (ObjectNode<GameObject>* n = ListFirst(Effects); n; n = n->next, i++) {
        const GameObject& p = n->value;
        EXPECT_EQ(p.kind, i < 15 ? LargeExplosion : SmallExplosion);
        if (i >= 15) {
            EXPECT_GE(p.x, 515);
            EXPECT_LT(p.x, 534);
            EXPECT_GE(p.y, 20);
            EXPECT_LT(p.y, 95);
        }
    }
    // Removing the last enemy leaves the list empty.
    for (ObjectNode<GameObject>* n = ListFirst(Enemies); n; n = n->next)
        n->value.hitPoints = -5;
    UpdateEnemies();
    EXPECT_TRUE(ListEmpty(Enemies));
    // The first burst's 30 pieces are still there, as effects are not updated here, and the two
    // remaining enemies add 30 each. Hit points below zero count as dead just as zero does.
    EXPECT_EQ(ListCount(Effects), 90);
}
