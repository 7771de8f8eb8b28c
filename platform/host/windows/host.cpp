// The layer's host on the Windows API: files and mappings and the program's
// folders, names and console (host.h). Names are UTF-8 inside the program and go
// to the wide forms of the calls, so that any name works whatever the system's
// ANSI code page can hold; names longer than the old MAX_PATH limit are given the
// \\?\ prefix. A relative path not found for reading in the working folder is read
// from the program's folder, so that the game started from elsewhere finds its
// data\ beside it while it writes where it runs.
#include "host/host.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <shlobj.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

static std::wstring Wide(const char* text)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring wide((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], n);
    wide.resize((size_t)n - 1);
    return wide;
}

// The text in the code page given (UTF-8 unless told); *lost, when asked, says whether a
// character had no place there.
static std::string Narrow(const wchar_t* text, UINT codePage = CP_UTF8, bool* lost = nullptr)
{
    BOOL defaulted = FALSE;
    BOOL* asked = lost && codePage != CP_UTF8 ? &defaulted : nullptr;
    DWORD flags = asked ? WC_NO_BEST_FIT_CHARS : 0;
    int n = WideCharToMultiByte(codePage, flags, text, -1, nullptr, 0, nullptr, asked);
    if (lost)
        *lost = n <= 0 || defaulted;
    if (n <= 0)
        return std::string();
    std::string narrow((size_t)n, '\0');
    WideCharToMultiByte(codePage, flags, text, -1, &narrow[0], n, nullptr, asked);
    narrow.resize((size_t)n - 1);
    return narrow;
}

// The absolute form of a name, "." and ".." taken out and '/' made '\\'.
static std::wstring FullName(const std::wstring& name)
{
    DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return name;
    std::wstring full((size_t)n, L'\0');
    n = GetFullPathNameW(name.c_str(), n, &full[0], nullptr);
    full.resize(n);
    return full;
}

// A name as the wide calls take it. One too long for MAX_PATH (less room for an 8.3 file
// name, as folders need) is made absolute with the \\?\ prefix, which the system takes at
// any length whether or not long paths are switched on for it.
static std::wstring SystemName(const char* path)
{
    std::wstring wide = Wide(path);
    if (wide.compare(0, 4, L"\\\\?\\") == 0)
        return wide;
    std::wstring full = FullName(wide);
    if (full.size() < MAX_PATH - 12)
        return wide;
    if (full.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// A name the system gave, as the player knows it: without the \\?\ prefix of a local one.
static std::string ShownName(const std::wstring& name)
{
    if (name.compare(0, 4, L"\\\\?\\") == 0 && name.compare(4, 4, L"UNC\\") != 0)
        return Narrow(name.c_str() + 4);
    return Narrow(name.c_str());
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
    HANDLE file =
        CreateFileW(SystemName(path).c_str(), access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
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

// Large pages here need a privilege players do not have: plain memory.
uint8_t* HostAllocatePixels(size_t bytes, size_t* reserved)
{
    size_t size = (bytes + 63) & ~(size_t)63;
    uint8_t* memory = (uint8_t*)::operator new(size, std::align_val_t(64), std::nothrow);
    if (!memory)
        return nullptr;
    memset(memory, 0, size);
    *reserved = size;
    return memory;
}

void HostFreePixels(uint8_t* memory, size_t)
{
    if (memory)
        ::operator delete(memory, std::align_val_t(64));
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
    if (!MoveFileExW(SystemName(from).c_str(), SystemName(to).c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0))
        return Failed(error);
    return true;
}

bool HostDeleteFile(const char* path, uint32_t* error)
{
    if (!DeleteFileW(SystemName(path).c_str()))
        return Failed(error);
    return true;
}

const std::string& HostProgramFolder()
{
    static std::string folder;
    if (folder.empty()) {
        // The name may be longer than MAX_PATH: the buffer grows until it holds it.
        std::wstring path(MAX_PATH, L'\0');
        DWORD n;
        while ((n = GetModuleFileNameW(nullptr, &path[0], (DWORD)path.size())) >= path.size() && path.size() < 32768)
            path.resize(path.size() * 2);
        if (n > 0 && n < path.size()) {
            path.resize(n);
            size_t slash = path.find_last_of(L"\\/");
            folder = ShownName(path.substr(0, slash == std::wstring::npos ? 0 : slash));
        }
        if (folder.empty())
            folder = ".";
    }
    return folder;
}

// Whether the folder's contents can be written (tried by creating a file there).
static bool FolderWritable(const char* folder)
{
    std::wstring probe = SystemName((std::string(folder) + "\\kelmar-write-probe.tmp").c_str());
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
    *folder = ShownName(path);
    return true;
}

// Opened for no access at all, which neither waits for a pipe's other end nor reads a device.
static HANDLE OpenToAsk(const char* path)
{
    return CreateFileW(SystemName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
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
    DWORD attributes = GetFileAttributesW(SystemName(path).c_str());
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

static bool IsFolder(const char* name)
{
    DWORD attributes = GetFileAttributesW(SystemName(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool HostFolderFound(const char* name)
{
    return IsFolder(name) || (IsRelative(name) && IsFolder(BesideProgram(name).c_str()));
}

bool HostResolvedName(const char* name, std::string* resolved)
{
    std::wstring wide = SystemName(name);
    if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    *resolved = ShownName(FullName(wide));
    return true;
}

bool HostMakeFolder(const char* path)
{
    if (CreateDirectoryW(SystemName(path).c_str(), nullptr))
        return true;
    DWORD error = GetLastError();
    errno = error == ERROR_ALREADY_EXISTS ? EEXIST : error == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
    return false;
}

bool HostFolderWritable(const char* path)
{
    if (FolderWritable(path))
        return true;
    errno = EACCES;
    return false;
}

int HostCreateOutput(const char* path)
{
    return _wopen(SystemName(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0666);
}

FILE* HostOpenStream(const char* path, const char* mode)
{
    return _wfopen(SystemName(path).c_str(), Wide(mode).c_str());
}

std::string HostWorkingFolder()
{
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    if (n == 0)
        return std::string();
    std::wstring folder((size_t)n, L'\0');
    n = GetCurrentDirectoryW(n, &folder[0]);
    folder.resize(n);
    return ShownName(folder);
}

// The name made absolute, with the short 8.3 names in the longest leading part that exists made long.
static std::wstring LongFullName(const char* path)
{
    std::wstring full = FullName(Wide(path)), existing = full, rest;
    for (;;) {
        DWORD n = GetLongPathNameW(existing.c_str(), nullptr, 0);
        if (n > 0) {
            std::wstring longer((size_t)n, L'\0');
            n = GetLongPathNameW(existing.c_str(), &longer[0], n);
            longer.resize(n);
            return longer + rest;
        }
        size_t slash = existing.find_last_of(L'\\');
        if (slash == std::wstring::npos || slash < 3)
            return full;
        rest = existing.substr(slash) + rest;
        existing.erase(slash);
    }
}

// As the system compares names: made absolute (".\\", "..", '/' for '\\'), the short 8.3 names
// of what exists made long, without case.
bool HostSameName(const char* a, const char* b)
{
    std::wstring first = LongFullName(a), second = LongFullName(b);
    return CompareStringOrdinal(first.c_str(), (int)first.size(), second.c_str(), (int)second.size(), TRUE)
        == CSTR_EQUAL;
}

std::string HostLibraryName(const std::string& path)
{
    std::wstring wide = SystemName(path.c_str());
    UINT codePage = GetACP();
    bool lost;
    std::string ansi = Narrow(wide.c_str(), codePage, &lost);
    if (codePage == CP_UTF8 || !lost)
        return ansi;
    DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (n > 0) {
        std::wstring shorter((size_t)n, L'\0');
        n = GetShortPathNameW(wide.c_str(), &shorter[0], n);
        shorter.resize(n);
        ansi = Narrow(shorter.c_str(), codePage, &lost);
        if (n > 0 && !lost)
            return ansi;
    }
    return path;
}

void HostShowNote(const char* caption, const char* text)
{
    MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

bool HostLibraryLoads(const char* name)
{
    return LoadLibraryW(Wide(name).c_str()) != nullptr;
}

void HostProgramArguments(int* argc, char*** argv)
{
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return;  // the C runtime's own, in the ANSI code page
    texts.clear();
    for (int i = 0; i < count; i++)
        texts.push_back(Narrow(wide[i]));
    LocalFree(wide);
    pointers.clear();
    for (std::string& text : texts)
        pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    *argc = count;
    *argv = pointers.data();
}

static UINT ConsoleCodePage = 0;

static void RestoreConsoleCodePage()
{
    SetConsoleOutputCP(ConsoleCodePage);
}

// A closed pipe fails the write there already, and there is no file-size limit.
void HostKeepWritesFromSignals()
{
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
    // The messages are UTF-8: a console shows them so while the program runs, and gets its own
    // code page back at the end. A file or a pipe takes the bytes as they are.
    DWORD mode;
    bool console =
        GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) || GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode);
    if (console && (ConsoleCodePage = GetConsoleOutputCP()) != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        atexit(RestoreConsoleCodePage);
}
