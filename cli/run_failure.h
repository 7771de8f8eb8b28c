// What the programs do when an output cannot be written: the first failure is
// kept for the exit status, each is reported on stderr at once, and a program
// that asked for it ends the game.
#pragma once

#include "line_output.h"

#include <string>

// The program that the runner's messages on stderr name ("kelmar" unless set).
void SetRunnerProgram(const char* name);
// That name.
const char* RunnerProgram();
// Notes that an output failed: reported on stderr at once (the first only), and the run ends with status 1;
// with StopOnFailure the game is ended too.
void RunFailed(const std::string& message);
void StopOnFailure();
// Whether an output failed.
bool RunHasFailed();
// The first failure's message (empty when none).
const std::string& RunFailure();
// An output (what: "the demo", "the trace") that could not be written: it ends at its last whole line.
void OutputFailed(const char* what, const LineOutput& out, const std::string& reason);
// Closes the output, reporting a failure to write what was pending.
void CloseOutput(LineOutput* out, const char* what);
