// Enemies and the boss: wandering toward random points, firing, exploding.
#pragma once

#include <cstdint>

// Integer approximation of the length of (dx, dy), without a square root.
int32_t ApproxDistance(int32_t dx, int32_t dy);
// One step of the given length toward the target; true (nothing moved) when it counts as reached.
bool MoveToward(int32_t& x, int32_t& y, int32_t targetX, int32_t targetY, int32_t step);
// One frame of every enemy; called by the frame driver.
void UpdateEnemies();
