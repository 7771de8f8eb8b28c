// Placeholder until the game lands.
#include "world.h"

void GameSetup() {}
