// One frame of the game.
#pragma once

// Clears, updates and draws every list, draws the HUD, waits out 10 ms and presents.
void GameFrame();
