#include "game/player.h"

#include "game/effects.h"
#include "game/objects.h"
#include "game/world.h"
#include "gfx/display.h"
#include "gfx/draw.h"
#include "input/input.h"
#include "sound/sound_effects.h"
#include "win32.h"

int32_t FireCooldown = 10;

static const int32_t ShipSpeed = 5;         // pixels per frame on each axis
static const int32_t ShipMarginX = 70;      // pixels the ship may leave the screen sideways
static const int32_t ShipBottomLimit = 70;  // lowest y is ScreenHeight minus this (pixels)
static const int32_t FireReload = 4;        // frames
static const int32_t FlashReload = 4;       // frames
static const int32_t HealthMax = 1000;
static const int32_t HealthBarWidth = 150;  // pixels at full health

static bool KeyHeld(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

void UpdatePlayer()
{
    if (ListEmpty(Players))
        return;
    ObjectNode<GameObject>* node = ListFirst(Players);
    GameObject& ship = node->value;
    StepAnimation(ship);

    const int32_t x0 = ship.x;
    const int32_t y0 = ship.y;
    const AnimFrame frame = *ship.currentFrame;

    if (InputState.JoyLeft || KeyHeld(VK_LEFT))
        ship.x -= ShipSpeed;
    if (InputState.JoyRight || KeyHeld(VK_RIGHT))
        ship.x += ShipSpeed;
    if (InputState.JoyUp || KeyHeld(VK_UP))
        ship.y -= ShipSpeed;
    if (InputState.JoyDown || KeyHeld(VK_DOWN))
        ship.y += ShipSpeed;

    if (ship.x < -ShipMarginX)
        ship.x = -ShipMarginX;
    if (ship.x > ScreenWidth + ShipMarginX - frame.width)
        ship.x = ScreenWidth + ShipMarginX - frame.width;
    if (ship.y < 0)
        ship.y = 0;
    if (ship.y > ScreenHeight - ShipBottomLimit)
        ship.y = ScreenHeight - ShipBottomLimit;

    const bool fireA = InputState.JoyButtons[0] || KeyHeld(VK_CONTROL);
    const bool fireB = InputState.JoyButtons[1] || KeyHeld(VK_SHIFT);
    const bool fireC = InputState.JoyButtons[2] || KeyHeld(VK_SPACE);
    if (fireA || fireB || fireC) {
        // The last held weapon wins: C over B over A.
        int32_t kind = ShotA;
        int32_t offsetX = 82;
        if (fireA) {
            kind = ShotA;
            offsetX = 82;
        }
        if (fireB) {
            kind = ShotB;
            offsetX = 75;
        }
        if (fireC) {
            kind = ShotC;
            offsetX = 70;
        }

        int32_t c = FireCooldown;
        FireCooldown = c - 1;
        if (c < 0) {
            FireCooldown = FireReload;
            // The shot leaves from where the ship stood before this frame's move.
            GameObject shot = SpawnFromPrototype(kind);
            shot.x = x0 + offsetX;
            shot.y = y0;
            ListAppend(PlayerShots, shot);
            PlaySoundEffect(kind == ShotC       ? EffectShotC
                                : kind == ShotB ? EffectShotB
                                                : EffectShotA,
                            shot.x + shot.hitOffsetX + shot.hitWidth / 2);
        }

        // The flash chain's duration fields serve as the flash's own countdown.
        int32_t d = FlashFrame->duration;
        FlashFrame->duration = d - 1;
        if (d <= 0) {
            FlashFrame->duration = FlashReload;
            FlashFrame = FlashFrame->next ? FlashFrame->next : FlashFirstFrame;
        }
        DrawSprite(ship.x + 35, ship.y - 50, FlashFrame->srcX, FlashFrame->srcY, FlashFrame->width, FlashFrame->height,
                   Sprites[MuzzleFlash]);
    }

    // Intended: the ship is drawn where it stood before the move; hitbox and flash use the new place.
    DrawSprite(x0, y0, frame.srcX, frame.srcY, frame.width, frame.height, Sprites[ship.kind]);

    const int32_t left = ship.x + ship.hitOffsetX;
    const int32_t top = ship.y + ship.hitOffsetY;
    if (ship.hitPoints <= 0) {
        SpawnExplosion(left, top, ship.hitWidth, ship.hitHeight);
        PlaySoundEffect(EffectShipExplosion, left + ship.hitWidth / 2);
        ListRemove(Players, node);
        return;
    }

    uint32_t color = RgbToPixel(0, 220, 0);
    if (ship.hitPoints < 660)
        color = YellowColor;
    if (ship.hitPoints < 330)
        color = RedColor;
    const int32_t width = ship.hitPoints * HealthBarWidth / HealthMax;
    FillRect(50, ScreenHeight - 30, width, 15, color);
    FrameRect(49, ScreenHeight - 31, HealthBarWidth + 2, 17, WhiteColor);
}
