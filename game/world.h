// The game world, built once after the display is ready.
#pragma once

// Builds colors, sprite sheets, stars, animation chains, prototypes and the ship.
void GameSetup();
