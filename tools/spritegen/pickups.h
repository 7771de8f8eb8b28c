// The things that float in the field: the cargo crate and the power-up.
#pragma once

#include "canvas.h"

// box.bmp: one 135 x 90 crate, seen from above and to the side.
Image CrateSheet();
// power.bmp: four 48 x 48 frames of a pulsing power-up.
Image PowerUpSheet();
