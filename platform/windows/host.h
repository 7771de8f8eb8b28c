// The Windows system's own file, mapping and folder calls, under the layer's
// stand-ins on the Windows build. Only host.cpp sees the system's headers, so
// that the layer's names (CreateFileA, HANDLE) never meet the real ones. Paths
// are in the ANSI code page, as the layer's "A" routines take them; errors are
// the system's error codes, which the layer's ERROR_* values equal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Opens a regular file (creation: CREATE_NEW .. TRUNCATE_EXISTING); null on failure.
void* HostOpenFile(const char* path, bool reading, bool writing, uint32_t creation, uint32_t* error);
// Reads up to count bytes; *done gets how many.
bool HostReadFile(void* file, void* buffer, uint32_t count, uint32_t* done, uint32_t* error);
// Writes count bytes; *done gets how many.
bool HostWriteFile(void* file, const void* buffer, uint32_t count, uint32_t* done, uint32_t* error);
// Moves the file pointer (method: FILE_BEGIN, FILE_CURRENT, FILE_END); *position gets the new one.
bool HostSeekFile(void* file, int64_t distance, uint32_t method, uint64_t* position, uint32_t* error);
// The file's size in bytes.
bool HostFileSize(void* file, uint64_t* size, uint32_t* error);
// Closes a file or a mapping.
void HostClose(void* object);
// A read-only mapping of the file's first size bytes.
void* HostCreateMapping(void* file, uint64_t size, uint32_t* error);
// A read-only view of bytes of the mapping from offset.
void* HostMapView(void* mapping, uint64_t offset, size_t bytes, uint32_t* error);
// Gives a view back.
void HostUnmapView(const void* view);
// Renames a file, replacing one of the new name when asked.
bool HostMoveFile(const char* from, const char* to, bool replace, uint32_t* error);
// Deletes a file.
bool HostDeleteFile(const char* path, uint32_t* error);
// The folder the program's file is in, without a closing separator.
const std::string& HostProgramFolder();
// Whether the folder's contents can be written (tried by creating a file there).
bool HostFolderWritable(const char* folder);
// Makes the player's own folder for the program (%LOCALAPPDATA%\NAME) the current
// one; *folder gets its path.
bool HostUseLocalAppFolder(const char* name, std::string* folder);
// Gives a program without a console of its own the console it was started from, for
// its standard output and error, and writes both byte for byte (no CR before LF).
void HostPrepareStandardStreams();
