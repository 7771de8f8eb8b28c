// File names given on the command line: taken from the folder the command was
// started in, and compared so that two outputs, or an output and the demo
// being played, never share one file.
#pragma once

#include <string>

// The name as the program opens it: an absolute name, or "-", as it is; a relative one
// below the folder the command was started in when a launcher that changed folder says
// which (KELMAR_STARTED_IN), else as it is (the working folder).
std::string ResolveFileName(const std::string& name);
// Whether two names (either may be "-": standard output) are one file: by device and inode
// where both exist, by their resolved absolute paths where either does not.
bool SameFile(const std::string& a, const std::string& b);
// Prints a note on stderr when the working folder holds no data/ folder of sprite sheets (the
// game then runs with nothing drawn from them), naming the folder looked in; true when it did.
bool NoteMissingSheets(const char* program);
