#include "game/enemies.h"

#include <cstdlib>

#include "game/effects.h"
#include "game/objects.h"
#include "game/random.h"
#include "gfx/display.h"
#include "sound/sound_effects.h"

static const int32_t EnemyStep = 15;      // length of one move, in ApproxDistance units
static const int32_t TargetRangeY = 500;  // new targets lie at y 0 to 499 (pixels)

int32_t ApproxDistance(int32_t dx, int32_t dy)
{
    int32_t a = std::abs(dx);
    int32_t b = std::abs(dy);
    int32_t m = a < b ? a : b;
    return a + b - (m >> 1) - (m >> 2) + (m >> 4);
}

bool MoveToward(int32_t& x, int32_t& y, int32_t targetX, int32_t targetY, int32_t step)
{
    // Single-precision values, each formed in double and rounded once.
    float fx = (float)x;
    float fy = (float)y;
    float dx = (float)((double)targetX - (double)fx);
    float dy = (float)((double)targetY - (double)fy);
    float d = (float)ApproxDistance((int32_t)dx, (int32_t)dy);
    if ((float)step >= d)
        return true;
    float sx = (float)((double)dx / (double)d * (double)step);
    float sy = (float)((double)dy / (double)d * (double)step);
    // Truncated toward zero on either side of 0, not floored.
    x = (int32_t)((double)fx + (double)sx);
    y = (int32_t)((double)fy + (double)sy);
    return false;
}

void UpdateEnemies()
{
    if (ListEmpty(Enemies))
        return;
    for (ObjectNode<GameObject>* node = ListFirst(Enemies); node;) {
        GameObject& enemy = node->value;
        // The enemy moves only in frames in which its animation steps.
        const int32_t c = enemy.animCountdown;
        StepAnimation(enemy);
        if (c <= 0 && MoveToward(enemy.x, enemy.y, enemy.targetX, enemy.targetY, EnemyStep)) {
            enemy.targetX = RandRange(-enemy.hitWidth, ScreenWidth);
            enemy.targetY = Rand() % TargetRangeY;
        }
        DrawObject(enemy);

        const int32_t left = enemy.x + enemy.hitOffsetX;
        const int32_t top = enemy.y + enemy.hitOffsetY;
        const int32_t width = enemy.hitWidth;
        const int32_t height = enemy.hitHeight;

        const int32_t f = enemy.fireCountdown;
        enemy.fireCountdown = f - 1;
        if (f < 0) {
            enemy.fireCountdown = RandRange(10, 50);
            // Centred under the hitbox; the shot frame is 24 pixels wide.
            GameObject shot = SpawnFromPrototype(EnemyShot);
            shot.x = left + width / 2 - 12;
            shot.y = top + height;
            shot.damage = enemy.damage;
            ListAppend(EnemyShots, shot);
            PlaySoundEffect(EffectEnemyShot, left + width / 2);
        }

        if (enemy.hitPoints > 0) {
            node = node->next;
            continue;
        }
        SpawnExplosion(left, top, width, height);
        PlaySoundEffect(enemy.kind == Boss ? EffectBossExplosion : EffectExplosion, left + width / 2);
        node = ListRemove(Enemies, node);
    }
}
