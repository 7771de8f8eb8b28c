// What the layer and the programs ask of the machine: its files under the layer's
// file and mapping stand-ins (files.cpp), and the folders, names and streams the
// programs around the game need. POSIX (posix/host.cpp) or the Windows API
// (windows/host.cpp), one of them linked; every routine has a body on both.
// The layer's paths may use '\' or '/' and its failures give a Win32 error code; the
// programs' names are the system's own, in UTF-8 on Windows too: there the layer's "A"
// routines take UTF-8 as they do where the system's active code page is UTF-8 (which the
// programs' manifest asks for). Plain types only: the Windows side includes the system's
// headers, not the layer's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// An open file or mapping of the machine: a descriptor or a system handle.
typedef intptr_t HostHandle;

// A view of a mapping, with what the host keeps to answer for it later.
struct HostView {
    void* Address;
    HostHandle Backing;  // the mapped file, to learn its current size
};

// Opens a regular file for reading and/or writing (creation: CREATE_NEW ..
// TRUNCATE_EXISTING, already checked); *existed says whether it was there before.
bool HostOpenFile(const char* path, bool reading, bool writing, uint32_t creation, HostHandle* file, bool* existed,
                  uint32_t* error);
// Reads up to count bytes, fewer only at the end of the file; *done gets how many.
bool HostReadFile(HostHandle file, void* buffer, uint32_t count, uint32_t* done, uint32_t* error);
// Writes all count bytes; *done gets how many were written.
bool HostWriteFile(HostHandle file, const void* buffer, uint32_t count, uint32_t* done, uint32_t* error);
// Moves the file pointer by distance from FILE_BEGIN, FILE_CURRENT or FILE_END; *position gets the new one.
bool HostSeekFile(HostHandle file, int64_t distance, uint32_t method, uint64_t* position, uint32_t* error);
// The file's size now.
bool HostFileSize(HostHandle file, uint64_t* size, uint32_t* error);
// Closes a file or a mapping.
void HostClose(HostHandle object);
// A read-only mapping of the file's first size bytes (at most the file's size).
bool HostMapFile(HostHandle file, uint64_t size, HostHandle* mapping, uint32_t* error);
// A read-only view of bytes of the mapping from offset (a multiple of 64 KiB).
bool HostMapView(HostHandle mapping, uint64_t offset, size_t bytes, HostView* view, uint32_t* error);
// Gives a view of bytes back.
void HostUnmapView(const HostView& view, size_t bytes);
// The size of the pages views are made of.
uint64_t HostPageBytes();
// How many bytes of a view of bytes from offset the file still backs, in whole pages:
// a page past them cannot be read.
uint64_t HostBackedBytes(const HostView& view, uint64_t offset, uint64_t bytes);
// Zeroed memory for a surface's pixels, 64-byte aligned, null when there is none; *reserved
// is what was taken, at least bytes. Where the system has huge pages, a large block takes
// whole ones: a picture walked every frame then costs far fewer address translations.
uint8_t* HostAllocatePixels(size_t bytes, size_t* reserved);
// Gives back memory of HostAllocatePixels, with the size it reserved.
void HostFreePixels(uint8_t* memory, size_t reserved);
// Renames a file; without replace an existing file of the new name is an error.
bool HostMoveFile(const char* from, const char* to, bool replace, uint32_t* error);
// Deletes a file.
bool HostDeleteFile(const char* path, uint32_t* error);

// What the programs around the game need of the machine.

// Whether a relative name not found for reading in the working folder is read from the
// program's folder (Windows: the game started from elsewhere finds its data\ beside it).
bool HostReadsBesideProgram();
// The folder the program's file is in, without a closing separator ("." when unknown).
const std::string& HostProgramFolder();
// Whether name is a folder where reading looks for it: the working folder, and beside the
// program when HostReadsBesideProgram.
bool HostFolderFound(const char* name);
// Makes a folder the player may write the game's files into the current one when the current
// one cannot be written: the player's own %LOCALAPPDATA%\NAME on Windows (an installed game's
// folder is not the player's); elsewhere the current folder stays. False when none could be
// had, with *folder naming the one tried as the player knows it.
bool HostUseWritableFolder(const char* name, std::string* folder);
// What the name is when it is there and no regular file: "a folder", "a FIFO" (a pipe),
// "a device" or "no regular file"; null for a regular file and for a name that is not there.
const char* HostNotRegularFile(const char* path);
// A name as the system knows it, links followed: whether it is a regular file, and then its
// volume and its index there; false when the name is nothing. A null path asks about standard output.
bool HostFileIdentity(const char* path, bool* regular, uint64_t* volume, uint64_t* index);
// The name's absolute form with its links resolved; false when it names nothing.
bool HostResolvedName(const char* name, std::string* resolved);
// Creates a folder; false with errno set.
bool HostMakeFolder(const char* path);
// Whether files can be made in the folder; false with errno set.
bool HostFolderWritable(const char* path);
// Creates or empties a file for writing (binary); a descriptor, or -1 with errno set (ENXIO: a FIFO
// that no program reads, which is not waited on).
int HostCreateOutput(const char* path);
// fopen() of a name.
FILE* HostOpenStream(const char* path, const char* mode);
// The working folder as the player knows it; empty when it cannot be told.
std::string HostWorkingFolder();
// Whether two names, not both of files that are there, are one file's name as the system
// compares them: made absolute with the links of what is there resolved (Windows: the short
// 8.3 names made long, and without case).
bool HostSameName(const char* a, const char* b);
// A name of an existing file that a library's own file calls can open: the name itself,
// or on Windows, where they take the ANSI code page, the name in it or its 8.3 short name.
std::string HostLibraryName(const std::string& path);
// Shows a note in a message box and waits until it is closed, where a program's standard
// error may be seen by no one (Windows: a program started from Explorer); nothing elsewhere.
void HostShowNote(const char* caption, const char* text);
// Whether the program's library of that name can be loaded (Windows: a DLL loaded at its first
// call, which is loaded here); true elsewhere, where the loader has loaded them all at start.
bool HostLibraryLoads(const char* name);
// Replaces the arguments the C runtime made with the command line's own in the programs'
// encoding, UTF-8 (Windows: the runtime's are in the ANSI code page); nothing elsewhere.
void HostProgramArguments(int* argc, char*** argv);
// Gives a program without a console of its own the console it was started from, for its
// standard output and error, and writes both byte for byte (no CR before LF), shown on a
// console as UTF-8; nothing where the streams are always the ones it was started with.
void HostPrepareStandardStreams();
// A write to a pipe whose reader has gone, or past the file-size limit (ulimit -f), fails with
// EPIPE or EFBIG, an output that stops like a full disk, instead of ending the process without a
// word; the sound server's library meets the same limit when it sizes its shared memory.
void HostKeepWritesFromSignals();
