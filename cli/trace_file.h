// The state trace's file: the line of the game's state after setup and after
// every frame (state_trace.h makes it), written as the runner's frames end.
#pragma once

#include <cstdint>
#include <string>

// Opens the file for the state trace ("-": standard output); false with the reason. Live: each
// frame's line reaches the file by the end of the frame (else it goes in blocks, for speed).
bool StartTrace(const std::string& path, bool live, std::string* error);
// Whether a trace is being written.
bool TraceStarted();
// Writes the trace line of the game's state now as frame `frame`.
void WriteTrace(int32_t frame);
// Closes the trace, reporting a failure to write its last lines.
void FinishTrace();
// Hands every line of the trace to the system with write(2) alone, for a program going down.
void FinishTraceNow();
