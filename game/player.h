// The player's ship: steering, firing, muzzle flash, death, health bar.
#pragma once

#include <cstdint>

// Frames until the next shot may leave; counts only while fire is held; reloaded with 4.
extern int32_t FireCooldown;

// One frame of the ship; called by the frame driver.
void UpdatePlayer();
