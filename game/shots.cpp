/*
 * Steps the shots of both sides once per frame: animate, move, draw, then test the hitbox against
 * the targets. A hit takes the shot's damage from the target, adds a spark to Effects, plays a
 * sound and sets the shot's own hit points to 0. The check that ends each pass of the loop then
 * drops both spent shots and those off the screen. Targets only lose hit points here; UpdatePlayer
 * removes the ship.
 */
#include "game/shots.h"

#include <cstdlib>

#include "game/objects.h"
#include "game/random.h"
#include "gfx/display.h"
#include "sound/sound_effects.h"

static const int32_t ShotSpeed = 10;       // pixels per frame, both sides
static const int32_t PlayerShotTop = -20;  // a player shot above this y leaves play (pixels)

bool BoxesOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2, int32_t h2)
{
    // Truncated halves: an odd size counts one pixel short on its right or bottom side.
    int32_t hw1 = w1 / 2;
    int32_t hh1 = h1 / 2;
    int32_t hw2 = w2 / 2;
    int32_t hh2 = h2 / 2;
    int32_t cx1 = x1 + hw1;
    int32_t cy1 = y1 + hh1;
    int32_t cx2 = x2 + hw2;
    int32_t cy2 = y2 + hh2;
    // Strict tests, so boxes that merely touch do not overlap: widths 15 and 24 give 7 + 12, and
    // centres 19 apart miss while 18 hit.
    return std::abs(cx2 - cx1) < hw1 + hw2 && std::abs(cy2 - cy1) < hh1 + hh2;
}

void SpawnSpark(int32_t left, int32_t top, int32_t width, int32_t height)
{
    GameObject spark = SpawnFromPrototype(SmallExplosion);
    // RandRange needs a positive width and height; with left 100 and width 24, x falls in 85 to
    // 108.
    spark.x = RandRange(left - 15, left - 15 + width);
    spark.y = RandRange(top - 15, top - 15 + height);
    ListAppend(Effects, spark);
}

void UpdatePlayerShots()
{
    if (ListEmpty(PlayerShots))
        return;
    for (ObjectNode<GameObject>* node = ListFirst(PlayerShots); node;) {
        GameObject& shot = node->value;
        StepAnimation(shot);
        shot.y -= ShotSpeed;
        DrawObject(shot);
        const int32_t ax = shot.x + shot.hitOffsetX;
        const int32_t ay = shot.y + shot.hitOffsetY;
        // Only the first overlapped enemy in list order is hit.
        for (ObjectNode<GameObject>* target = ListFirst(Enemies); target; target = target->next) {
            GameObject& enemy = target->value;
            const int32_t bx = enemy.x + enemy.hitOffsetX;
            const int32_t by = enemy.y + enemy.hitOffsetY;
            if (BoxesOverlap(ax, ay, shot.hitWidth, shot.hitHeight, bx, by, enemy.hitWidth, enemy.hitHeight)) {
                // The enemy stays listed even at 0 or less, so later shots in this pass can still
                // hit it and be used up.
                enemy.hitPoints -= shot.damage;
                shot.hitPoints = 0;
                SpawnSpark(bx, by, enemy.hitWidth, enemy.hitHeight);
                PlaySoundEffect(EffectEnemyHit, bx + enemy.hitWidth / 2);
                break;
            }
        }
        // ListRemove relinks the node into the free chain, so the walk must go on from its return
        // value, not node->next.
        if (shot.y < PlayerShotTop || shot.hitPoints <= 0)
            node = ListRemove(PlayerShots, node);
        else
            node = node->next;
    }
}

void UpdateEnemyShots()
{
    if (ListEmpty(EnemyShots))
        return;
    for (ObjectNode<GameObject>* node = ListFirst(EnemyShots); node;) {
        GameObject& shot = node->value;
        StepAnimation(shot);
        shot.y += ShotSpeed;
        DrawObject(shot);
        if (!ListEmpty(Players)) {
            GameObject& ship = ListFirst(Players)->value;
            const int32_t bx = ship.x + ship.hitOffsetX;
            const int32_t by = ship.y + ship.hitOffsetY;
            if (BoxesOverlap(shot.x + shot.hitOffsetX, shot.y + shot.hitOffsetY, shot.hitWidth, shot.hitHeight, bx, by,
                             ship.hitWidth, ship.hitHeight)) {
                // UpdatePlayer sees the loss the next time it runs and removes the ship at 0 or
                // less.
                ship.hitPoints -= shot.damage;
                shot.hitPoints = 0;
                SpawnSpark(bx, by, ship.hitWidth, ship.hitHeight);
                PlaySoundEffect(EffectShipHit, bx + ship.hitWidth / 2);
            }
        }
        if (shot.y > ScreenHeight || shot.hitPoints <= 0)
            node = ListRemove(EnemyShots, node);
        else
            node = node->next;
    }
}
