#include "game/effects.h"

#include "game/objects.h"
#include "game/random.h"
#include "game/world.h"
#include "gfx/draw.h"

static const int32_t BurstPieces = 15;     // of each size
static const int32_t LargePieceSize = 48;  // large pieces may start this far up and left (pixels)
static const int32_t StarCell = 16;        // pixels

void SpawnExplosion(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Three draws per piece, in the order x, y, life (frames).
    for (int32_t i = 0; i < BurstPieces; i++) {
        GameObject piece = SpawnFromPrototype(LargeExplosion);
        piece.x = RandRange(left - LargePieceSize, left + width);
        piece.y = RandRange(top - LargePieceSize, top + height);
        piece.hitPoints = RandRange(40, 80);
        ListAppend(Effects, piece);
    }
    for (int32_t i = 0; i < BurstPieces; i++) {
        GameObject piece = SpawnFromPrototype(SmallExplosion);
        piece.x = RandRange(left, left + width);
        piece.y = RandRange(top, top + height);
        piece.hitPoints = RandRange(60, 120);
        ListAppend(Effects, piece);
    }
}

void UpdateEffects()
{
    if (ListEmpty(Effects))
        return;
    for (ObjectNode<GameObject>* node = ListFirst(Effects); node;) {
        GameObject& effect = node->value;
        StepAnimation(effect);
        const int32_t life = effect.hitPoints;
        effect.hitPoints = life - 1;
        if (life <= 0) {
            node = ListRemove(Effects, node);
            continue;
        }
        DrawObject(effect);
        node = node->next;
    }
}

void UpdateStars()
{
    for (ObjectNode<Star>* node = ListFirst(Stars); node; node = node->next) {
        Star& star = node->value;
        const int32_t c = star.twinkleCountdown;
        star.twinkleCountdown = c - 1;
        // Strictly below 0: a countdown of 0 twinkles one frame later.
        if (c < 0) {
            star.twinkleCountdown = RandRange(5, 15);
            star.frame++;
            if (star.frame > 2)
                star.frame = 0;
        }
        DrawSprite(star.x, star.y, StarCell * star.frame, 0, StarCell, StarCell, StarSurface);
    }
}

void DrawPrototypes()
{
    // Animates the prototypes themselves, so later spawns start where the gallery left them.
    for (ObjectNode<GameObject>* node = ListFirst(Prototypes); node; node = node->next) {
        GameObject& proto = node->value;
        StepAnimation(proto);
        DrawObject(proto);
        FrameRect(proto.x + proto.hitOffsetX, proto.y + proto.hitOffsetY, proto.hitWidth, proto.hitHeight, RedColor);
    }
}
