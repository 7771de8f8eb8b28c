// Shots of both sides, their hits and the one hit test of the game.
#pragma once

#include <cstdint>

// Whether two rectangles (left, top, width, height) overlap, by centres and truncated half sizes.
bool BoxesOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2, int32_t h2);
// Moves the player's shots up, draws them and settles their hits on enemies.
void UpdatePlayerShots();
// Moves the enemies' shots down, draws them and settles their hits on the ship.
void UpdateEnemyShots();
// Appends a spark spread over the hitbox (left, top, width, height), 15 pixels up and left.
void SpawnSpark(int32_t left, int32_t top, int32_t width, int32_t height);
