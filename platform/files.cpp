// Files and read-only file mapping on the machine's own files (host/host.h).
// Paths may use '\' as separator. Handles are small heap objects, looked up
// before use, so a stale or foreign handle is reported instead of followed.
#include "win32.h"

#include "fault.h"
#include "host/host.h"
#include "taps.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

// Tells the program's tap, when one is set, that writing path failed with error.
static void TellWriteFailure(const char* path, DWORD error)
{
    FileWriteFailureTap tap = CurrentFileWriteFailureTap();
    if (!tap)
        return;
    char other[32];
    const char* reason = error == ERROR_DISK_FULL                        ? "the disk is full"
        : error == ERROR_FILE_TOO_LARGE                                  ? "the file-size limit is reached"
        : error == ERROR_ACCESS_DENIED                                   ? "access is denied"
        : error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? "the folder is not there"
                                                                         : nullptr;
    if (!reason) {
        snprintf(other, sizeof other, "system error %u", (unsigned)error);
        reason = other;
    }
    tap(path, reason);
}

enum HandleKind { FileHandle, MappingHandle };

struct HandleObject {
    HandleKind Kind;
    HostHandle Host;   // the open file, or the mapping
    uint64_t Size;     // mapping: bytes that can be viewed
    bool Writable;     // file: opened with GENERIC_WRITE
    bool WriteFailed;  // file: a write failed (and was told to the tap)
    std::string Path;  // file opened for writing: its name, for the tap
};

// Kept apart from the handles, so a view lives until UnmapViewOfFile even when its mapping is
// closed first.
struct MappedView {
    HostView View;
    size_t Bytes;
    uint64_t Offset;  // of the view in the file (bytes)
};

static std::vector<HandleObject*> OpenHandles;
static std::vector<MappedView> MappedViews;

// Windows places views on 64 KiB boundaries; offsets must be multiples of it.
static const uint64_t ViewGranularity = 65536;

// Compares addresses and reads Kind only from objects in the list, so the caller's handle is never
// followed. Null and INVALID_HANDLE_VALUE match nothing, and a handle of the other kind counts as
// not found.
static HandleObject* Lookup(HANDLE handle, HandleKind kind)
{
    for (HandleObject* h : OpenHandles)
        if (h == handle && h->Kind == kind)
            return h;
    return nullptr;
}

static HANDLE AddHandle(HandleKind kind, HostHandle host, uint64_t size, bool writable)
{
    HandleObject* h = new (std::nothrow) HandleObject{kind, host, size, writable, false, {}};
    if (!h)
        return nullptr;
    OpenHandles.push_back(h);
    return h;
}

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD creation, DWORD, HANDLE)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Fault "files.CreateFileA": the file cannot be opened (any path).
    if (FaultFires("files.CreateFileA")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    bool reading = (access & GENERIC_READ) != 0, writing = (access & GENERIC_WRITE) != 0;
    bool truncating = creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING;
    if (creation < CREATE_NEW || creation > TRUNCATE_EXISTING || (truncating && !writing)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    HostHandle file;
    bool existed = false;
    DWORD error = ERROR_SUCCESS;
    if (!HostOpenFile(path, reading, writing, creation, &file, &existed, &error)) {
        if (writing)
            TellWriteFailure(path, error);
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = AddHandle(FileHandle, file, 0, writing);
    if (!h) {
        HostClose(file);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    if (writing && CurrentFileWriteFailureTap())
        ((HandleObject*)h)->Path = path;
    // As on Windows, the two "always" forms say whether the file was there already.
    bool always = creation == CREATE_ALWAYS || creation == OPEN_ALWAYS;
    SetLastError(always && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

// The end of the file is a success with fewer bytes, or 0, in *read. After a host error *read
// still holds what was read before it.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, void*)
{
    if (read)
        *read = 0;
    HandleObject* h = Lookup(file, FileHandle);
    // A null buffer is accepted when count is 0.
    if (!h || (!buffer && count > 0)) {
        SetLastError(h ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD done = 0, error = ERROR_SUCCESS;
    bool ok = HostReadFile(h->Host, buffer, count, &done, &error);
    if (read)
        *read = done;
    if (!ok)
        SetLastError(error);
    return ok;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, void*)
{
    if (written)
        *written = 0;
    HandleObject* h = Lookup(file, FileHandle);
    if (!h || (!buffer && count > 0)) {
        SetLastError(h ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!h->Writable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0, error = ERROR_SUCCESS;
    bool ok = HostWriteFile(h->Host, buffer, count, &done, &error);
    if (written)
        *written = done;
    if (!ok) {
        if (!h->WriteFailed)
            TellWriteFailure(h->Path.c_str(), error);
        h->WriteFailed = true;
        SetLastError(error);
    }
    return ok;
}

// The low half is cast to unsigned before it is joined, as its sign bit would otherwise fill the
// high half with ones. High -1 with low -10 (0xFFFFFFF6) gives -10; high 0 with the same low gives
// 4294967286.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method)
{
    HandleObject* h = Lookup(file, FileHandle);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // Without the high part the distance is a signed 32-bit value; with it, a signed 64-bit one.
    int64_t offset =
        distanceHigh ? (int64_t)(((uint64_t)(uint32_t)*distanceHigh << 32) | (uint32_t)distance) : (int64_t)distance;
    if (method != FILE_BEGIN && method != FILE_CURRENT && method != FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    uint64_t pos = 0;
    DWORD error = ERROR_SUCCESS;
    if (!HostSeekFile(h->Host, offset, method, &pos, &error)) {
        SetLastError(error);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = (LONG)(pos >> 32);
    // Position 0xFFFFFFFF has the same low half as INVALID_SET_FILE_POINTER, so a caller tells
    // success from failure by the last error, which must be cleared here.
    SetLastError(ERROR_SUCCESS);
    return (DWORD)pos;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    HandleObject* h = Lookup(file, FileHandle);
    uint64_t size = 0;
    // Set beforehand for the case where the lookup fails and HostFileSize is not called.
    DWORD error = ERROR_INVALID_HANDLE;
    if (!h || !HostFileSize(h->Host, &size, &error)) {
        SetLastError(error);
        return INVALID_FILE_SIZE;
    }
    if (sizeHigh)
        *sizeHigh = (DWORD)(size >> 32);
    // Cleared for the same reason as in SetFilePointer: a size can have the low half 0xFFFFFFFF,
    // which is INVALID_FILE_SIZE.
    SetLastError(ERROR_SUCCESS);
    return (DWORD)size;
}

// Closes files and mappings alike. The entry leaves the list before the object is deleted, so
// Lookup never reads freed memory, and closing the same handle again gives ERROR_INVALID_HANDLE
// unless a new object has taken its address.
BOOL CloseHandle(HANDLE object)
{
    for (size_t i = 0; i < OpenHandles.size(); i++) {
        HandleObject* h = OpenHandles[i];
        if (h != object)
            continue;
        OpenHandles.erase(OpenHandles.begin() + (long)i);
        HostClose(h->Host);
        delete h;
        return TRUE;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

HANDLE CreateFileMappingA(HANDLE file, SECURITY_ATTRIBUTES*, DWORD protect, DWORD maxSizeHigh, DWORD maxSizeLow,
                          LPCSTR name)
{
    HandleObject* h = Lookup(file, FileHandle);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (protect != PAGE_READONLY || name) {
        SetLastError(ERROR_INVALID_PARAMETER);  // read-only, unnamed mappings only
        return nullptr;
    }
    // Fault "files.CreateFileMappingA": the mapping cannot be created.
    if (FaultFires("files.CreateFileMappingA")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    uint64_t fileSize = 0;
    DWORD error = ERROR_SUCCESS;
    if (!HostFileSize(h->Host, &fileSize, &error)) {
        SetLastError(error);
        return nullptr;
    }
    // A maximum size of 0 means the whole file as it is now. The result is fixed in the handle, so
    // later growth of the file does not widen the mapping.
    uint64_t size = ((uint64_t)maxSizeHigh << 32) | maxSizeLow;
    if (size == 0)
        size = fileSize;
    // As on Windows: an empty file cannot be mapped, and a read-only mapping cannot grow the file.
    if (size == 0 || size > fileSize) {
        SetLastError(size == 0 ? ERROR_FILE_INVALID : ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HostHandle host;
    if (!HostMapFile(h->Host, size, &host, &error)) {
        SetLastError(error);
        return nullptr;
    }
    HANDLE mapping = AddHandle(MappingHandle, host, size, false);
    if (!mapping) {
        HostClose(host);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return mapping;
}

// Needs read access without write access, since only PAGE_READONLY mappings exist. Closing the
// mapping afterwards leaves the view usable.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, size_t bytes)
{
    HandleObject* h = Lookup(mapping, MappingHandle);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!(access & FILE_MAP_READ) || (access & FILE_MAP_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    uint64_t offset = ((uint64_t)offsetHigh << 32) | offsetLow;
    if (offset % ViewGranularity != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // The first test keeps the subtraction from wrapping, and comparing with the remainder avoids
    // an overflow of offset + bytes. With size 100000 and offset 65536, up to 34464 bytes fit, and
    // bytes 0 below becomes just that.
    if (offset >= h->Size || bytes > h->Size - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (bytes == 0)
        bytes = (size_t)(h->Size - offset);
    // Fault "files.MapViewOfFile": no view of the mapping.
    if (FaultFires("files.MapViewOfFile")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HostView view;
    DWORD error = ERROR_SUCCESS;
    if (!HostMapView(h->Host, offset, bytes, &view, &error)) {
        SetLastError(error);
        return nullptr;
    }
    // UnmapViewOfFile needs the length and VirtualQuery the offset, and neither can be had from
    // the address alone.
    MappedViews.push_back({view, bytes, offset});
    SetLastError(ERROR_SUCCESS);
    return view.Address;
}

// Only the exact address MapViewOfFile returned is accepted; one further inside the view gives
// ERROR_INVALID_ADDRESS.
BOOL UnmapViewOfFile(LPCVOID view)
{
    for (size_t i = 0; i < MappedViews.size(); i++) {
        if (MappedViews[i].View.Address != view)
            continue;
        // Must come before the erase, as it reads the entry.
        HostUnmapView(MappedViews[i].View, MappedViews[i].Bytes);
        MappedViews.erase(MappedViews.begin() + (long)i);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags)
{
    if (!existing || !*existing || !newName || !*newName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    DWORD error = ERROR_SUCCESS;
    if (!HostMoveFile(existing, newName, (flags & MOVEFILE_REPLACE_EXISTING) != 0, &error)) {
        TellWriteFailure(newName, error);
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR path)
{
    if (!path || !*path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    DWORD error = ERROR_SUCCESS;
    if (!HostDeleteFile(path, &error)) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

// Where a mapped file can be cut while a view of it is open (POSIX), a page past its new end
// cannot be read: readers ask first.
size_t VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* info, size_t length)
{
    // Returns 0 on failure and the size of the filled structure on success. Only addresses inside
    // views made by MapViewOfFile are known here.
    if (!info || length < sizeof *info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const uint8_t* at = (const uint8_t*)address;
    for (const MappedView& v : MappedViews) {
        const uint8_t* start = (const uint8_t*)v.View.Address;
        if (at < start || at >= start + v.Bytes)
            continue;
        uint64_t page = HostPageBytes();
        uint64_t pages = (v.Bytes + page - 1) / page * page;
        uint64_t backed = HostBackedBytes(v.View, v.Offset, v.Bytes);
        // A view falls into at most two regions: pages the file still backs, then pages it no
        // longer does. With 4096-byte pages, a view of 20000 bytes at offset 0 and a file cut to
        // 5000, pages is 20480 and backed 8192. Address 100 gives base 0 and a readable region of
        // 8192; address 10000 gives base 8192 and an unreadable one of 12288.
        uint64_t base = (uint64_t)(at - start) / page * page;
        bool readable = base < backed;
        info->BaseAddress = (LPVOID)(start + base);
        info->AllocationBase = v.View.Address;
        info->AllocationProtect = PAGE_READONLY;
        // Runs from the queried page to the end of its region, so a reader can step to BaseAddress
        // + RegionSize for the next one.
        info->RegionSize = (size_t)((readable ? backed : pages) - base);
        // A page past the file's end is shown as reserved with no protection, so a reader that
        // tests for MEM_COMMIT leaves it alone.
        info->State = readable ? MEM_COMMIT : MEM_RESERVE;
        info->Protect = readable ? PAGE_READONLY : 0;
        info->Type = MEM_MAPPED;
        return sizeof *info;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}
