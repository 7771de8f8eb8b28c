// The recipes of the game's sound effects, one per event it sounds.
#pragma once

#include "synth.h"

#include <vector>

// Every effect, in the order of the files' names.
std::vector<Recipe> SoundRecipes();
