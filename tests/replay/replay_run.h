// Running the built kelmar-replay from a private folder, and reading its trace back.
#pragma once

#include "json_lines.h"
#include "tests/support/test_files.h"

#include <cstdint>
#include <string>
#include <vector>

// What one run of the tool left: exit status (-1 when it did not exit normally) and its output.
struct ReplayRun {
    int Status;
    std::string Out;
    std::string Err;
};

// One line of the state trace.
struct TraceFrame {
    int64_t F, Tick, Rand, Spawn, Cool, Flash;
    std::vector<int64_t> Flashd;
    bool HasShip;
    std::vector<int64_t> Ship;                  // x, y, hitPoints, animCountdown, frame
    std::vector<std::vector<int64_t>> Enemies;  // kind, x, y, hitPoints, animCountdown, fireCountdown, targetX, targetY
    std::vector<std::vector<int64_t>> PShots;   // kind, x, y, hitPoints
    std::vector<std::vector<int64_t>> EShots;   // x, y, hitPoints, damage
    std::vector<std::vector<int64_t>> Effects;  // kind, x, y, hitPoints, animCountdown, frame
    std::string Stars;
    std::vector<int64_t> Joy;  // JoyX, JoyY, left, right, up, down, buttons
    // Line 0 only: the chain durations of each prototype, by kind (empty for kinds without one).
    std::vector<std::vector<int64_t>> ChainDurations;
};

// A fresh folder under the temporary directory, holding data/ (the repository's sheets when
// withData and there are any, else empty).
std::string MakeReplayFolder(bool withData);
// Writes text to the file.
void WriteTextFile(const std::string& path, const std::string& text);
// Runs the tool with these arguments, its working directory set to folder.
ReplayRun RunReplay(const std::string& folder, const std::vector<std::string>& args);
// Reads a trace file; false with the reason in error when a line or key is missing or malformed.
bool ReadTrace(const std::string& path, std::vector<TraceFrame>* frames, std::string* error);
// Whether the two files hold the same bytes (false when one cannot be read).
bool SameFileBytes(const std::string& a, const std::string& b);
// Standard output of a shell command (and its exit status).
std::string CommandOutput(const std::string& command, int* status);
