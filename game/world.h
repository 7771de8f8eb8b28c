// The game world, built once after the display is ready: colors, sprite
// sheets, the star field, the muzzle-flash chain, the prototypes and the ship.
#pragma once

#include "ddraw.h"
#include "game/objects.h"

// Pixel values of the display format, converted by GameSetup.
extern uint32_t BackgroundColor;  // 15, 15, 15: cleared to every frame
extern uint32_t WhiteColor;       // 255, 255, 255: health bar outline
extern uint32_t RedColor;         // 200, 0, 0: health bar below 330, hitbox outlines
extern uint32_t YellowColor;      // 255, 255, 40: health bar below 660
// Sprite sheets indexed by ObjectKind; 0 to 14 loaded, the rest stay null.
extern IDirectDrawSurface7* Sprites[100];
// The star sheet: three 16 x 16 twinkle cells side by side.
extern IDirectDrawSurface7* StarSurface;
// First frame of the muzzle-flash chain.
extern AnimFrame* FlashFirstFrame;
// Muzzle-flash frame now shown; advanced by the player update.
extern AnimFrame* FlashFrame;

// Builds colors, sprite sheets, stars, animation chains, prototypes and the ship.
void GameSetup();
