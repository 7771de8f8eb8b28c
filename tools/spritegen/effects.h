// Light and fire: the shots of both sides, the muzzle flash, the explosions
// and the twinkling stars.
#pragma once

#include "canvas.h"

// shot.bmp: three 24 x 25 frames of the enemy bolt, pointing down.
Image EnemyShotSheet();
// shot-01.bmp .. shot-03.bmp, weapon 1..3 of the player, flying up.
Image PlayerShotSheet(int weapon);
// fire.bmp: two 128 x 100 muzzle-flash frames flaring up from the ship's guns.
Image MuzzleFlashSheet();
// explo-01.bmp (frame 32) and explo-02.bmp (frame 64): nine frames from flash to fading smoke.
Image ExplosionSheet(int frameSize, unsigned seed);
// star.bmp: three 16 x 16 cells, dim, bright, brightest with rays.
Image StarSheet();

// Flame colors: 0 dark red .. 1 white hot.
Color HeatColor(double heat);
