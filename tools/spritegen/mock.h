// A made-up moment of play, composed from the sheets the way the game draws
// them, to judge the artwork as a whole.
#pragma once

#include "canvas.h"

#include <map>
#include <string>

// A 1024 x 768 frame on the game's background in 5-6-5 color, from the sheets by file name.
Image MockFrame(const std::map<std::string, Image>& sheets);
