/*
 * Failed writes funnel into RunFailed: CloseOutput passes a failed close to OutputFailed, which
 * words the message, and RunHasFailed later answers from the text kept.
 */
#include "run_failure.h"

#include "frame_runner.h"

#include <cstdio>

static const char* Program = "kelmar";
static std::string Failure;  // the first output that could not be written
static bool FailureStops = false;

void SetRunnerProgram(const char* name)
{
    // Only the pointer is kept, so the name must outlive every later message.
    Program = name;
}

const char* RunnerProgram()
{
    return Program;
}

void RunFailed(const std::string& message)
{
    // Each output fails once, and says so at once.
    if (Failure.empty())
        Failure = message;
    fprintf(stderr, "%s: %s\n", Program, message.c_str());
    if (FailureStops)
        EndGame();
}

void StopOnFailure()
{
    // Looked at only when a failure is reported: one that came before this call does not end the
    // game.
    FailureStops = true;
}

bool RunHasFailed()
{
    // Empty stands for no failure, so an empty message would not count.
    return !Failure.empty();
}

const std::string& RunFailure()
{
    return Failure;
}

void OutputFailed(const char* what, const LineOutput& out, const std::string& reason)
{
    RunFailed("cannot write " + std::string(what) + " to " + (out.Path == "-" ? "standard output" : out.Path) + ": "
              + reason + (FailureStops ? "" : "; it stops at its last whole line, the game plays on"));
}

void CloseOutput(LineOutput* out, const char* what)
{
    std::string reason;
    if (!CloseLineOutput(out, &reason))
        OutputFailed(what, *out, reason);
}
