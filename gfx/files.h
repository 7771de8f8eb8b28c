// Thin helpers over the Win32 file calls, used by the screenshot writer and the bitmap size reader.
#pragma once

#include "win32_types.h"

// Clears the last error, then opens an existing file for reading (INVALID_HANDLE_VALUE on failure).
HANDLE FileOpenRead(const char* path);
// Creates or empties a file for writing (INVALID_HANDLE_VALUE on failure).
HANDLE FileCreateWrite(const char* path);
// The file's size in bytes (low 32 bits).
DWORD FileGetSize(HANDLE file);
// Moves to a byte offset from the start of the file; the new position.
DWORD FileSeek(HANDLE file, LONG offset);
// One read of count bytes; the number of bytes read.
DWORD FileRead(HANDLE file, void* buffer, DWORD count);
// One write of count bytes; the number of bytes written.
DWORD FileWrite(HANDLE file, const void* buffer, DWORD count);
// The thread's last error code.
DWORD FileGetLastError();
// Closes the file; nonzero on success.
BOOL FileClose(HANDLE file);
// Renames from over to, replacing a file of that name in one step; nonzero on success.
BOOL FileReplace(const char* from, const char* to);
// Deletes the file; nonzero on success.
BOOL FileDelete(const char* path);
