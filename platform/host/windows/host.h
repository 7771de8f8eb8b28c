// What the Windows build asks of the system beyond the layer's files
// (file_host.h, which host.cpp also implements there). Only host.cpp sees the
// system's headers, so that the layer's names (CreateFileA, HANDLE) never meet
// the real ones. Paths are in the ANSI code page, as the layer's "A" routines take them.
#pragma once

#include <cstdint>
#include <string>

// The folder the program's file is in, without a closing separator.
const std::string& HostProgramFolder();
// Whether the folder's contents can be written (tried by creating a file there).
bool HostFolderWritable(const char* folder);
// Makes the player's own folder for the program (%LOCALAPPDATA%\NAME) the current
// one; *folder gets its path.
bool HostUseLocalAppFolder(const char* name, std::string* folder);
// A file on a disk as the system knows it, links followed: its volume and its index
// there; false when the name is no such file. A null path asks about standard output.
bool HostFileIdentity(const char* path, uint64_t* volume, uint64_t* index);
// What the name is when it is neither a file on a disk nor a folder: "a FIFO" (a pipe)
// or "a device"; null otherwise (also when it cannot be opened).
const char* HostSpecialFileKind(const char* path);
// Gives a program without a console of its own the console it was started from, for
// its standard output and error, and writes both byte for byte (no CR before LF).
void HostPrepareStandardStreams();
