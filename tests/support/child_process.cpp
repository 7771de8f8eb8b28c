/*
 * Forks, runs the test body in the child and hands its exit status or signal number back to the
 * parent, along with its error output, which travels through a temporary file.
 */
#include "tests/support/child_process.h"

#include "fault.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

ChildOutcome RunInChild(const std::function<int()>& body, int timeoutSeconds)
{
    char path[] = "/tmp/kelmar-child-XXXXXX";
    int errFd = mkstemp(path);
    // The open descriptor keeps the file usable without its name.
    unlink(path);
    // Text still buffered here would be copied by fork and could be printed twice.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(errFd, 2);
        // SIGALRM ends a hanging child, which the parent then sees as a signal.
        alarm((unsigned)timeoutSeconds);
        FaultClearAll();  // whatever the parent left armed
        int status = body();
        // A failed expectation inside the child shows as a non-zero status.
        if (::testing::Test::HasFailure())
            status = 99;
        fflush(stdout);
        exit(status);
    }
    ChildOutcome outcome{false, -1, ""};
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        outcome.Exited = true;
        outcome.Status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.Status = WTERMSIG(status);
    }
    // Parent and child share one file offset, which the child's writes have moved.
    lseek(errFd, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = read(errFd, buffer, sizeof(buffer))) > 0)
        outcome.Stderr.append(buffer, (size_t)n);
    close(errFd);
    return outcome;
}

void* SharedBlock(size_t bytes)
{
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}
