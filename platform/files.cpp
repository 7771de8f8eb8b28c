// Files and read-only file mapping on POSIX descriptors. Paths may use '\' as
// separator. Handles are small heap objects, looked up before use, so a stale
// or foreign handle is reported instead of followed.
#include "win32.h"

#include "fault.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

enum HandleKind { FileHandle, MappingHandle };

struct HandleObject {
    HandleKind Kind;
    int Fd;             // the open file; a mapping holds its own duplicate
    uint64_t Size;      // mapping: bytes that can be viewed
    bool Writable;      // file: opened with GENERIC_WRITE
};

struct MappedView {
    void* Address;
    size_t Bytes;
    int Fd;             // the mapped file, to learn its current size
    uint64_t Offset;    // of the view in the file (bytes)
};

static std::vector<HandleObject*> OpenHandles;
static std::vector<MappedView> MappedViews;

// Windows places views on 64 KiB boundaries; offsets must be multiples of it.
static const uint64_t ViewGranularity = 65536;

static DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: case EROFS: case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC: case EDQUOT: return ERROR_DISK_FULL;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_GEN_FAILURE;
    }
}

static std::string PosixPath(const char* path)
{
    std::string name(path);
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

static HandleObject* Lookup(HANDLE handle, HandleKind kind)
{
    for (HandleObject* h : OpenHandles)
        if (h == handle && h->Kind == kind)
            return h;
    return nullptr;
}

static HANDLE AddHandle(HandleKind kind, int fd, uint64_t size, bool writable)
{
    HandleObject* h = new (std::nothrow) HandleObject{kind, fd, size, writable};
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
    std::string name = PosixPath(path);

    bool reading = (access & GENERIC_READ) != 0, writing = (access & GENERIC_WRITE) != 0;
    int flags = O_CLOEXEC | (reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY);
    switch (creation) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if ((flags & O_TRUNC) && !writing) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }

    struct stat before;
    bool existed = stat(name.c_str(), &before) == 0;
    // Opened without waiting, so that a FIFO or a device in a file's place cannot hold the program up.
    int fd = open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);      // a folder is no file to open
        return INVALID_HANDLE_VALUE;
    }
    // Only regular files are read: anything else reads as no file at all.
    if (!writing && !S_ISREG(st.st_mode)) {
        close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    HANDLE h = AddHandle(FileHandle, fd, 0, writing);
    if (!h) {
        close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    // As on Windows, the two "always" forms say whether the file was there already.
    bool always = creation == CREATE_ALWAYS || creation == OPEN_ALWAYS;
    SetLastError(always && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, void*)
{
    if (read)
        *read = 0;
    HandleObject* h = Lookup(file, FileHandle);
    if (!h || (!buffer && count > 0)) {
        SetLastError(h ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD done = 0;
    while (done < count) {
        ssize_t n = ::read(h->Fd, (uint8_t*)buffer + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (read)
                *read = done;
            SetLastError(ErrorFromErrno(errno));
            return FALSE;
        }
        if (n == 0)
            break;                              // end of file: success with fewer bytes
        done += (DWORD)n;
    }
    if (read)
        *read = done;
    return TRUE;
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
    DWORD done = 0;
    while (done < count) {
        ssize_t n = ::write(h->Fd, (const uint8_t*)buffer + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (written)
                *written = done;
            SetLastError(n < 0 ? ErrorFromErrno(errno) : ERROR_DISK_FULL);
            return FALSE;
        }
        done += (DWORD)n;
    }
    if (written)
        *written = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method)
{
    HandleObject* h = Lookup(file, FileHandle);
    if (!h) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // Without the high part the distance is a signed 32-bit value; with it, a signed 64-bit one.
    int64_t offset = distanceHigh ? (int64_t)(((uint64_t)(uint32_t)*distanceHigh << 32) | (uint32_t)distance)
                                  : (int64_t)distance;
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    off_t base = whence == SEEK_SET ? 0 : lseek(h->Fd, 0, whence);
    if (base < 0 || (int64_t)base + offset < 0) {
        SetLastError(base < 0 ? ErrorFromErrno(errno) : ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    off_t pos = lseek(h->Fd, (off_t)(base + offset), SEEK_SET);
    if (pos < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = (LONG)((uint64_t)pos >> 32);
    SetLastError(ERROR_SUCCESS);
    return (DWORD)pos;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    HandleObject* h = Lookup(file, FileHandle);
    struct stat st;
    if (!h || fstat(h->Fd, &st) != 0) {
        SetLastError(h ? ErrorFromErrno(errno) : ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    if (sizeHigh)
        *sizeHigh = (DWORD)((uint64_t)st.st_size >> 32);
    SetLastError(ERROR_SUCCESS);
    return (DWORD)st.st_size;
}

BOOL CloseHandle(HANDLE object)
{
    for (size_t i = 0; i < OpenHandles.size(); i++) {
        HandleObject* h = OpenHandles[i];
        if (h != object)
            continue;
        OpenHandles.erase(OpenHandles.begin() + (long)i);
        close(h->Fd);
        delete h;
        return TRUE;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

HANDLE CreateFileMappingA(HANDLE file, SECURITY_ATTRIBUTES*, DWORD protect, DWORD maxSizeHigh, DWORD maxSizeLow, LPCSTR name)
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
    struct stat st;
    if (fstat(h->Fd, &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    uint64_t fileSize = (uint64_t)st.st_size;
    uint64_t size = ((uint64_t)maxSizeHigh << 32) | maxSizeLow;
    if (size == 0)
        size = fileSize;
    // As on Windows: an empty file cannot be mapped, and a read-only mapping cannot grow the file.
    if (size == 0 || size > fileSize) {
        SetLastError(size == 0 ? ERROR_FILE_INVALID : ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    int fd = fcntl(h->Fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    HANDLE mapping = AddHandle(MappingHandle, fd, size, false);
    if (!mapping) {
        close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return mapping;
}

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
    int fd = fcntl(h->Fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    void* view = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, h->Fd, (off_t)offset);
    if (view == MAP_FAILED) {
        SetLastError(ErrorFromErrno(errno));
        close(fd);
        return nullptr;
    }
    MappedViews.push_back({view, bytes, fd, offset});
    SetLastError(ERROR_SUCCESS);
    return view;
}

BOOL UnmapViewOfFile(LPCVOID view)
{
    for (size_t i = 0; i < MappedViews.size(); i++) {
        if (MappedViews[i].Address != view)
            continue;
        munmap(MappedViews[i].Address, MappedViews[i].Bytes);
        close(MappedViews[i].Fd);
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
    std::string from = PosixPath(existing), to = PosixPath(newName);
    struct stat st;
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && lstat(to.c_str(), &st) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // rename() replaces the target atomically: readers see the old file or the new one.
    if (rename(from.c_str(), to.c_str()) != 0) {
        SetLastError(ErrorFromErrno(errno));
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
    if (unlink(PosixPath(path).c_str()) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

// Unlike on Windows, a mapped file can be cut here by anyone who may write it,
// and a page past its new end raises SIGBUS when read: readers ask first.
size_t VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* info, size_t length)
{
    if (!info || length < sizeof *info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const uint8_t* at = (const uint8_t*)address;
    for (const MappedView& v : MappedViews) {
        const uint8_t* start = (const uint8_t*)v.Address;
        if (at < start || at >= start + v.Bytes)
            continue;
        uint64_t page = (uint64_t)sysconf(_SC_PAGESIZE);
        uint64_t pages = (v.Bytes + page - 1) / page * page;
        struct stat st;
        uint64_t fileSize = fstat(v.Fd, &st) == 0 ? (uint64_t)st.st_size : 0;
        uint64_t backed = fileSize > v.Offset ? fileSize - v.Offset : 0;
        backed = std::min(pages, (backed + page - 1) / page * page);
        uint64_t base = (uint64_t)(at - start) / page * page;
        bool readable = base < backed;
        info->BaseAddress = (LPVOID)(start + base);
        info->AllocationBase = v.Address;
        info->AllocationProtect = PAGE_READONLY;
        info->RegionSize = (size_t)((readable ? backed : pages) - base);
        info->State = readable ? MEM_COMMIT : MEM_RESERVE;
        info->Protect = readable ? PAGE_READONLY : 0;
        info->Type = MEM_MAPPED;
        return sizeof *info;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}
