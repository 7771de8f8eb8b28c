// The layer's host on the Windows API: files and mappings and the program's
// folders and console (host.h). The wide forms of the calls
// are used, with paths converted from the ANSI code page. A relative path not
// found for reading in the working folder is read from the program's folder, so
// that the game started from elsewhere finds its data\ beside it while it writes
// where it runs.
#include "host/host.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>

static std::wstring Wide(const char* text)
{
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring wide((size_t)n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], n);
    wide.resize((size_t)n - 1);
    return wide;
}

static std::string Narrow(const wchar_t* text)
{
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string narrow((size_t)n, '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &narrow[0], n, nullptr, nullptr);
    narrow.resize((size_t)n - 1);
    return narrow;
}

static bool Failed(uint32_t* error)
{
    *error = GetLastError();
    return false;
}

static bool IsRelative(const char* path)
{
    return path[0] != '\\' && path[0] != '/' && !(path[0] && path[1] == ':');
}

// Where a relative name not found for reading in the working folder is read from.
static std::string BesideProgram(const char* path)
{
    return HostProgramFolder() + "\\" + path;
}

static HANDLE OpenOne(const char* path, bool reading, bool writing, uint32_t creation, uint32_t* error)
{
    DWORD access = (reading ? GENERIC_READ : 0) | (writing ? GENERIC_WRITE : 0);
    // Shared like a POSIX descriptor: others may read, write, rename or delete it meanwhile.
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = CreateFileW(Wide(path).c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    *error = GetLastError();  // ERROR_ALREADY_EXISTS for the "always" forms
    return file;
}

bool HostOpenFile(const char* path, bool reading, bool writing, uint32_t creation, HostHandle* result, bool* existed,
                  uint32_t* error)
{
    HANDLE file = OpenOne(path, reading, writing, creation, error);
    if (file == INVALID_HANDLE_VALUE && !writing && (*error == ERROR_FILE_NOT_FOUND || *error == ERROR_PATH_NOT_FOUND)
        && IsRelative(path)) {
        uint32_t besideError;
        HANDLE beside = OpenOne(BesideProgram(path).c_str(), reading, writing, creation, &besideError);
        if (beside != INVALID_HANDLE_VALUE) {
            file = beside;
            *error = besideError;
        }
    }
    if (file == INVALID_HANDLE_VALUE)
        return false;
    *existed = *error == ERROR_ALREADY_EXISTS;
    // Only files on a disk are read: a device name (CON, NUL, a pipe) reads as no file at all.
    if (!writing && GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        *error = ERROR_FILE_NOT_FOUND;
        return false;
    }
    *result = (HostHandle)file;
    return true;
}

bool HostReadFile(HostHandle file, void* buffer, uint32_t count, uint32_t* done, uint32_t* error)
{
    DWORD n = 0;
    *done = 0;
    while (*done < count) {
        if (!ReadFile((HANDLE)file, (uint8_t*)buffer + *done, count - *done, &n, nullptr))
            return Failed(error);
        if (n == 0)
            break;  // end of file: success with fewer bytes
        *done += n;
    }
    return true;
}

bool HostWriteFile(HostHandle file, const void* buffer, uint32_t count, uint32_t* done, uint32_t* error)
{
    DWORD n = 0;
    *done = 0;
    while (*done < count) {
        if (!WriteFile((HANDLE)file, (const uint8_t*)buffer + *done, count - *done, &n, nullptr))
            return Failed(error);
        if (n == 0) {
            *error = ERROR_DISK_FULL;
            return false;
        }
        *done += n;
    }
    return true;
}

bool HostSeekFile(HostHandle file, int64_t distance, uint32_t method, uint64_t* position, uint32_t* error)
{
    LARGE_INTEGER move, at;
    move.QuadPart = distance;
    if (!SetFilePointerEx((HANDLE)file, move, &at, method))
        return Failed(error);
    *position = (uint64_t)at.QuadPart;
    return true;
}

bool HostFileSize(HostHandle file, uint64_t* size, uint32_t* error)
{
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx((HANDLE)file, &bytes))
        return Failed(error);
    *size = (uint64_t)bytes.QuadPart;
    return true;
}

void HostClose(HostHandle object)
{
    CloseHandle((HANDLE)object);
}

bool HostMapFile(HostHandle file, uint64_t size, HostHandle* mapping, uint32_t* error)
{
    HANDLE made = CreateFileMappingW((HANDLE)file, nullptr, PAGE_READONLY, (DWORD)(size >> 32), (DWORD)size, nullptr);
    if (!made)
        return Failed(error);
    *mapping = (HostHandle)made;
    return true;
}

bool HostMapView(HostHandle mapping, uint64_t offset, size_t bytes, HostView* view, uint32_t* error)
{
    void* address = MapViewOfFile((HANDLE)mapping, FILE_MAP_READ, (DWORD)(offset >> 32), (DWORD)offset, bytes);
    if (!address)
        return Failed(error);
    *view = {address, 0};
    return true;
}

void HostUnmapView(const HostView& view, size_t)
{
    UnmapViewOfFile(view.Address);
}

uint64_t HostPageBytes()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

// A mapped file cannot be cut here while a view of it is open: every page of a view stays readable.
uint64_t HostBackedBytes(const HostView&, uint64_t, uint64_t bytes)
{
    uint64_t page = HostPageBytes();
    return (bytes + page - 1) / page * page;
}

bool HostMoveFile(const char* from, const char* to, bool replace, uint32_t* error)
{
    if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0))
        return Failed(error);
    return true;
}

bool HostDeleteFile(const char* path, uint32_t* error)
{
    if (!DeleteFileW(Wide(path).c_str()))
        return Failed(error);
    return true;
}

const std::string& HostProgramFolder()
{
    static std::string folder;
    if (folder.empty()) {
        wchar_t path[MAX_PATH * 4];
        DWORD n = GetModuleFileNameW(nullptr, path, (DWORD)(sizeof path / sizeof path[0]));
        if (n > 0 && n < sizeof path / sizeof path[0]) {
            std::wstring wide(path, n);
            size_t slash = wide.find_last_of(L"\\/");
            folder = Narrow(wide.substr(0, slash == std::wstring::npos ? 0 : slash).c_str());
        }
        if (folder.empty())
            folder = ".";
    }
    return folder;
}

// Whether the folder's contents can be written (tried by creating a file there).
static bool FolderWritable(const char* folder)
{
    std::wstring probe = Wide(folder) + L"\\kelmar-write-probe.tmp";
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS;  // a probe left behind was written once
    CloseHandle(file);
    return true;
}

bool HostUseWritableFolder(const char* name, std::string* folder)
{
    if (FolderWritable("."))
        return true;
    *folder = std::string("%LOCALAPPDATA%\\") + name;
    wchar_t base[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, base)))
        return false;
    std::wstring path = std::wstring(base) + L"\\" + Wide(name);
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    if (!SetCurrentDirectoryW(path.c_str()))
        return false;
    *folder = Narrow(path.c_str());
    return true;
}

// Opened for no access at all, which neither waits for a pipe's other end nor reads a device.
static HANDLE OpenToAsk(const char* path)
{
    return CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The system's own file numbers, which its C runtime does not give; only a file on a disk has them.
bool HostFileIdentity(const char* path, bool* regular, uint64_t* volume, uint64_t* index)
{
    HANDLE file = path ? OpenToAsk(path) : GetStdHandle(STD_OUTPUT_HANDLE);
    if (!file || file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info);
    if (path)
        CloseHandle(file);
    if (!known)
        return false;
    *regular = true;
    *volume = info.dwVolumeSerialNumber;
    *index = (uint64_t)info.nFileIndexHigh << 32 | info.nFileIndexLow;
    return true;
}

const char* HostNotRegularFile(const char* path)
{
    DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "a folder";
    // The C runtime takes a pipe or a device for a file at times; the system tells them apart.
    HANDLE file = OpenToAsk(path);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    DWORD type = GetFileType(file);
    CloseHandle(file);
    return type == FILE_TYPE_DISK ? nullptr
        : type == FILE_TYPE_PIPE  ? "a FIFO"
        : type == FILE_TYPE_CHAR  ? "a device"
                                  : "no regular file";
}

bool HostReadsBesideProgram()
{
    return true;
}

bool HostFolderFound(const char* name)
{
    struct stat info;
    if (stat(name, &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    return IsRelative(name) && stat(BesideProgram(name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool HostResolvedName(const char* name, std::string* resolved)
{
    char text[MAX_PATH * 4];
    struct stat info;
    if (stat(name, &info) != 0 || !_fullpath(text, name, sizeof text))
        return false;
    *resolved = text;
    return true;
}

bool HostMakeFolder(const char* path)
{
    return mkdir(path) == 0;  // the C runtime takes no permission bits
}

void HostPrepareStandardStreams()
{
    // A window program's streams lead nowhere unless redirected; started from a console, it writes there.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if ((!out || out == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        freopen("CONOUT$", "w", stdout);
        freopen("CONOUT$", "w", stderr);
    }
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
