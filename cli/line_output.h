// The programs' output files (demo, trace, frame times), written a whole line
// at a time: a line reaches the file whole or not at all. On the first write
// that fails the file is cut back to its last whole line and nothing more is
// written, so that a full disk or a kill leaves a file that reads to its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Closed until OpenLineOutput.
struct LineOutput {
    int Fd = -1;          // -1 while closed
    bool Own = false;     // opened here (standard output is not cut or closed)
    bool Live = false;    // every line goes to the system at once; else in blocks of BlockBytes
    bool Failed = false;  // a write failed: nothing more is written
    int64_t Whole = 0;    // bytes of whole lines in the file
    std::string Pending;  // lines not yet handed to the system (not Live)
    std::string Path;
};

// Creates (or empties) path for writing, "-" for standard output; false with the reason in error.
bool OpenLineOutput(LineOutput* out, const std::string& path, bool live, std::string* error);
// Writes text, which ends with a newline; false (with the system's reason in error) on the first
// write that fails, and quietly after that.
bool WriteLines(LineOutput* out, const char* text, size_t size, std::string* error);
// Hands what is pending to the system and closes the file; false with the reason.
bool CloseLineOutput(LineOutput* out, std::string* error);
// Writes a whole line to a live output at once, for a program that is going down: no allocation,
// no stdio, only write(2), so it may be called from a signal handler. False when it was not written.
bool WriteLineNow(LineOutput* out, const char* text, size_t size);
// Hands what is pending to the system at once, in the same way (a no-op for a live output).
void FlushLineOutputNow(LineOutput* out);
