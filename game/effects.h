// Sparks and explosions, the explosion burst, the star field, the prototype gallery.
#pragma once

#include <cstdint>

// Appends 15 large then 15 small explosion pieces over the hitbox (left, top, width, height).
void SpawnExplosion(int32_t left, int32_t top, int32_t width, int32_t height);
// Steps, ages, draws and removes the effects.
void UpdateEffects();
// Twinkles and draws the 300 stars.
void UpdateStars();
// Draws every prototype at its own place with its hitbox outlined; nothing calls it.
void DrawPrototypes();
