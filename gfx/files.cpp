/*
 * Wraps Win32 file calls around a raw handle. The caller checks it against INVALID_HANDLE_VALUE,
 * passes it to the read, write, seek and size calls, and closes it with FileClose.
 */
#include "gfx/files.h"
#include "win32.h"

HANDLE FileOpenRead(const char* path)
{
    // A successful open need not reset the last error, so an older code could otherwise show up in
    // FileGetLastError.
    SetLastError(0);
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

HANDLE FileCreateWrite(const char* path)
{
    return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, 0, nullptr);
}

DWORD FileGetSize(HANDLE file)
{
    return GetFileSize(file, nullptr);
}

DWORD FileSeek(HANDLE file, LONG offset)
{
    return SetFilePointer(file, offset, nullptr, FILE_BEGIN);
}

DWORD FileRead(HANDLE file, void* buffer, DWORD count)
{
    DWORD read = 0;
    // A failed read and the end of the file both give 0.
    if (!ReadFile(file, buffer, count, &read, nullptr))
        return 0;
    return read;
}

DWORD FileWrite(HANDLE file, const void* buffer, DWORD count)
{
    DWORD written = 0;
    if (!WriteFile(file, buffer, count, &written, nullptr))
        return 0;
    return written;
}

DWORD FileGetLastError()
{
    return GetLastError();
}

BOOL FileClose(HANDLE file)
{
    return CloseHandle(file);
}

BOOL FileReplace(const char* from, const char* to)
{
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING);
}

BOOL FileDelete(const char* path)
{
    return DeleteFileA(path);
}
