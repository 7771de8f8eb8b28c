// Runs a piece of a test in a forked child process, since program globals
// are not reset between runs of WinMain. The child's standard error is kept.
#pragma once

#include <functional>
#include <string>

struct ChildOutcome {
    bool Exited;         // ended by exit(), not by a signal
    int Status;          // exit status, or the signal number
    std::string Stderr;  // everything the child wrote to standard error
};

// Runs body in a child (no faults armed) that ends with exit(body()); gives up after timeoutSeconds.
ChildOutcome RunInChild(const std::function<int()>& body, int timeoutSeconds = 60);
// Memory shared between parent and child, zeroed, valid for the rest of the process.
void* SharedBlock(size_t bytes);
