// The level timeline: the four waves, the boss, the victory and defeat texts.
#pragma once

#include <cstdint>

// Frames since the game began; the first frame makes it 1.
extern int32_t Tick;
// Frames until the next wave enemy; reloaded with 100 at each spawn.
extern int32_t SpawnCountdown;

// Counts the frame, spawns wave enemies and the boss, draws the outcome texts.
void UpdateLevel();
