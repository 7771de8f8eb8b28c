// The state trace: the game's state as one JSON object per
// line, written after setup (frame 0) and after every frame.
#pragma once

#include <cstdint>
#include <string>

// Appends the trace line of the game's state now, as frame `frame`, with its newline;
// frame 0 also carries the star positions and the prototypes.
void AppendTraceLine(std::string* out, int32_t frame);
