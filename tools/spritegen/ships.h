// The craft: the player's ship (nose up), the four enemy kinds and the boss
// (all facing down), lit from the upper left.
#pragma once

#include "canvas.h"

// Size of one ship frame (pixels).
const int ShipFrameWidth = 200;
const int ShipFrameHeight = 100;
// The only part of a ship frame that changes from frame to frame: the engine flames (pixels, end exclusive).
const int FlameLeft = 70, FlameTop = 74, FlameRight = 130, FlameBottom = 100;

// Draws the ship into a canvas whose design units are the pixels of a 200 x 100
// frame; flame 0..2 picks the flicker phase; -1 draws the bold form for the
// icon (no fine lines, a larger canopy, strong flames).
void DrawPlayerShip(Canvas& canvas, int flame);
// ship.bmp: three frames that differ only in the flame.
Image PlayerShipSheet();
// enemy-01.bmp .. enemy-04.bmp, kind 1..4.
Image EnemySheet(int kind);
// boss-1.bmp.
Image BossSheet();
