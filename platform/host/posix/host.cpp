// The layer's host on POSIX: files on descriptors, which open without waiting so
// that a FIFO or a device in a file's place cannot hold the program up, and the
// programs' folders and names.
#include "host/host.h"

#include "win32.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_GEN_FAILURE;
    }
}

static bool Failed(uint32_t* error)
{
    *error = ErrorFromErrno(errno);
    return false;
}

// What a file of this mode is when it is no regular file; null for a regular file.
static const char* NotRegular(mode_t mode)
{
    return S_ISREG(mode)                 ? nullptr
        : S_ISDIR(mode)                  ? "a folder"
        : S_ISFIFO(mode)                 ? "a FIFO"
        : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                         : "no regular file";
}

static std::string PosixPath(const char* path)
{
    std::string name(path);
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

bool HostOpenFile(const char* path, bool reading, bool writing, uint32_t creation, HostHandle* file, bool* existed,
                  uint32_t* error)
{
    std::string name = PosixPath(path);
    int flags = O_CLOEXEC | (reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY);
    switch (creation) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: break;
    }
    struct stat before;
    *existed = stat(name.c_str(), &before) == 0;
    int fd = open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0)
        return Failed(error);
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        *error = ERROR_ACCESS_DENIED;  // a folder is no file to open
        return false;
    }
    // Only regular files are read: anything else reads as no file at all.
    if (!writing && NotRegular(st.st_mode)) {
        close(fd);
        *error = ERROR_FILE_NOT_FOUND;
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *file = fd;
    return true;
}

bool HostReadFile(HostHandle file, void* buffer, uint32_t count, uint32_t* done, uint32_t* error)
{
    *done = 0;
    while (*done < count) {
        ssize_t n = ::read((int)file, (uint8_t*)buffer + *done, count - *done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Failed(error);
        if (n == 0)
            break;  // end of file: success with fewer bytes
        *done += (DWORD)n;
    }
    return true;
}

bool HostWriteFile(HostHandle file, const void* buffer, uint32_t count, uint32_t* done, uint32_t* error)
{
    *done = 0;
    while (*done < count) {
        ssize_t n = ::write((int)file, (const uint8_t*)buffer + *done, count - *done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? ErrorFromErrno(errno) : ERROR_DISK_FULL;
            return false;
        }
        *done += (DWORD)n;
    }
    return true;
}

bool HostSeekFile(HostHandle file, int64_t distance, uint32_t method, uint64_t* position, uint32_t* error)
{
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    off_t base = whence == SEEK_SET ? 0 : lseek((int)file, 0, whence);
    if (base < 0)
        return Failed(error);
    if ((int64_t)base + distance < 0) {
        *error = ERROR_NEGATIVE_SEEK;
        return false;
    }
    off_t pos = lseek((int)file, (off_t)(base + distance), SEEK_SET);
    if (pos < 0)
        return Failed(error);
    *position = (uint64_t)pos;
    return true;
}

bool HostFileSize(HostHandle file, uint64_t* size, uint32_t* error)
{
    struct stat st;
    if (fstat((int)file, &st) != 0)
        return Failed(error);
    *size = (uint64_t)st.st_size;
    return true;
}

void HostClose(HostHandle object)
{
    close((int)object);
}

// A mapping holds its own duplicate of the file's descriptor, as a Windows mapping outlives its file handle.
bool HostMapFile(HostHandle file, uint64_t, HostHandle* mapping, uint32_t* error)
{
    int fd = fcntl((int)file, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return Failed(error);
    *mapping = fd;
    return true;
}

bool HostMapView(HostHandle mapping, uint64_t offset, size_t bytes, HostView* view, uint32_t* error)
{
    int fd = fcntl((int)mapping, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return Failed(error);
    void* address = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, (int)mapping, (off_t)offset);
    if (address == MAP_FAILED) {
        Failed(error);
        close(fd);
        return false;
    }
    *view = {address, fd};
    return true;
}

void HostUnmapView(const HostView& view, size_t bytes)
{
    munmap(view.Address, bytes);
    close((int)view.Backing);
}

uint64_t HostPageBytes()
{
    return (uint64_t)sysconf(_SC_PAGESIZE);
}

#ifdef __linux__
// Blocks this large go in whole transparent huge pages (2 MiB on every Linux processor here).
const size_t HugePageBytes = 2 << 20;
const size_t HugeBlockBytes = 1 << 20;
#endif

// The alignment a block of reserved bytes was taken with.
static size_t PixelAlignment(size_t reserved)
{
#ifdef __linux__
    if (reserved >= HugeBlockBytes)
        return HugePageBytes;
#endif
    (void)reserved;
    return 64;
}

uint8_t* HostAllocatePixels(size_t bytes, size_t* reserved)
{
    size_t size = (bytes + 63) & ~(size_t)63;
#ifdef __linux__
    if (size >= HugeBlockBytes)
        size = (size + HugePageBytes - 1) & ~(HugePageBytes - 1);
#endif
    size_t alignment = PixelAlignment(size);
    uint8_t* memory = (uint8_t*)::operator new(size, std::align_val_t(alignment), std::nothrow);
    if (!memory)
        return nullptr;
#ifdef __linux__
    // Only advice: without huge pages (or with them switched off) the block is plain memory.
    if (alignment == HugePageBytes)
        madvise(memory, size, MADV_HUGEPAGE);
#endif
    memset(memory, 0, size);
    *reserved = size;
    return memory;
}

void HostFreePixels(uint8_t* memory, size_t reserved)
{
    if (memory)
        ::operator delete(memory, std::align_val_t(PixelAlignment(reserved)));
}

// Unlike on Windows, a mapped file can be cut here by anyone who may write it,
// and a page past its new end raises SIGBUS when read.
uint64_t HostBackedBytes(const HostView& view, uint64_t offset, uint64_t bytes)
{
    uint64_t page = HostPageBytes();
    uint64_t pages = (bytes + page - 1) / page * page;
    struct stat st;
    uint64_t fileSize = fstat((int)view.Backing, &st) == 0 ? (uint64_t)st.st_size : 0;
    uint64_t backed = fileSize > offset ? fileSize - offset : 0;
    return std::min(pages, (backed + page - 1) / page * page);
}

bool HostMoveFile(const char* from, const char* to, bool replace, uint32_t* error)
{
    std::string source = PosixPath(from), target = PosixPath(to);
    struct stat st;
    if (!replace && lstat(target.c_str(), &st) == 0) {
        *error = ERROR_ALREADY_EXISTS;
        return false;
    }
    // rename() replaces the target atomically: readers see the old file or the new one.
    if (rename(source.c_str(), target.c_str()) != 0)
        return Failed(error);
    return true;
}

bool HostDeleteFile(const char* path, uint32_t* error)
{
    if (unlink(PosixPath(path).c_str()) != 0)
        return Failed(error);
    return true;
}

// Relative names are read from the working folder alone.
bool HostReadsBesideProgram()
{
    return false;
}

const std::string& HostProgramFolder()
{
    static std::string folder;
    if (folder.empty()) {
        char path[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        if (n > 0) {
            std::string file(path, (size_t)n);
            size_t slash = file.find_last_of('/');
            folder = slash == std::string::npos ? "" : file.substr(0, slash == 0 ? 1 : slash);
        }
        if (folder.empty())
            folder = ".";
    }
    return folder;
}

bool HostFolderFound(const char* name)
{
    struct stat info;
    return stat(name, &info) == 0 && S_ISDIR(info.st_mode);
}

// The launcher (or the player) picked the working folder; it stays.
bool HostUseWritableFolder(const char*, std::string*)
{
    return true;
}

const char* HostNotRegularFile(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 ? NotRegular(info.st_mode) : nullptr;
}

bool HostFileIdentity(const char* path, bool* regular, uint64_t* volume, uint64_t* index)
{
    struct stat info;
    if (path ? stat(path, &info) != 0 : fstat(1, &info) != 0)
        return false;
    *regular = S_ISREG(info.st_mode);
    *volume = (uint64_t)info.st_dev;
    *index = (uint64_t)info.st_ino;
    return true;
}

bool HostResolvedName(const char* name, std::string* resolved)
{
    char text[PATH_MAX];
    if (!realpath(name, text))
        return false;
    *resolved = text;
    return true;
}

bool HostMakeFolder(const char* path)
{
    return mkdir(path, 0777) == 0;
}

void HostPrepareStandardStreams()
{
}

void HostKeepWritesFromSignals()
{
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

bool HostFolderWritable(const char* path)
{
    return access(path, W_OK | X_OK) == 0;
}

int HostCreateOutput(const char* path)
{
    // A FIFO opened for writing waits until a program opens it to read, before the game starts
    // and without a word; opened without waiting, one that nothing reads fails at once (ENXIO).
    // Writes then wait as ever.
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, 0666);
    if (fd >= 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

FILE* HostOpenStream(const char* path, const char* mode)
{
    return fopen(path, mode);
}

std::string HostWorkingFolder()
{
    char here[PATH_MAX];
    return getcwd(here, sizeof here) ? here : "";
}

// The name a link that points at nothing (yet) stands for: creating a file through it creates
// its target, so a chain of them is followed to its end as the system follows it.
static std::string FollowDanglingLinks(std::string path)
{
    for (int hops = 0; hops < 40; hops++) {  // the system's own limit (ELOOP)
        struct stat info;
        char target[PATH_MAX];
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        ssize_t size = readlink(path.c_str(), target, sizeof target - 1);
        if (size <= 0)
            return path;
        target[size] = 0;
        path = target[0] == '/' ? std::string(target) : path.substr(0, path.find_last_of('/') + 1) + target;
    }
    return path;
}

// An absolute path with the links of the longest leading part that exists resolved, and
// ".", ".." and doubled slashes taken out of the rest.
static std::string AbsolutePath(const std::string& name)
{
    std::string path = name;
    if (path.empty() || path[0] != '/')
        path = HostWorkingFolder() + "/" + path;
    path = FollowDanglingLinks(path);
    std::string existing = path, rest;
    for (;;) {
        std::string resolved;
        if (HostResolvedName(existing.c_str(), &resolved)) {
            path = resolved + rest;
            break;
        }
        size_t slash = existing.find_last_of('/');
        if (slash == std::string::npos || slash == 0) {
            path = existing + rest;
            break;
        }
        rest = existing.substr(slash) + rest;
        existing.erase(slash);
    }
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            size_t slash = out.find_last_of('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (!part.empty() && part != ".") {
            out += "/" + part;
        }
        start = end + 1;
    }
    return out.empty() ? "/" : out;
}

bool HostSameName(const char* a, const char* b)
{
    return AbsolutePath(a) == AbsolutePath(b);
}

std::string HostLibraryName(const std::string& path)
{
    return path;
}

void HostShowNote(const char*, const char*)
{
}

bool HostLibraryLoads(const char*)
{
    return true;
}

void HostProgramArguments(int*, char***)
{
}
