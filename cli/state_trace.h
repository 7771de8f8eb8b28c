// The state trace: the game's state as one JSON object per
// line, written after setup (frame 0) and after every frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Appends the trace line of the game's state now, as frame `frame`, with its newline;
// frame 0 also carries the star positions and the prototypes.
void AppendTraceLine(std::string* out, int32_t frame);
// Writes that line to file, made in line (kept from call to call, so that it is not allocated
// again every frame); false when it could not be written.
bool WriteTraceLine(FILE* file, std::string* line, int32_t frame);
