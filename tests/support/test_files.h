// Files for tests: fresh folders, whole files as bytes, shell commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh empty folder under $TMPDIR (or /tmp), named kelmar-TAG-XXXXXX; "" when it cannot be made.
std::string MakeTempFolder(const char* tag = "test");
// Removes a folder with everything in it; harmless for "".
void RemoveFolder(const std::string& path);
// A whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// Makes the file hold exactly these bytes; a test failure when it cannot be written.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Runs a command through the shell: its exit status, or -1 when it did not exit normally.
int RunShell(const std::string& command);
