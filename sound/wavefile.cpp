// The WAV reader relies on the canonical 44-byte header: the format at byte
// 20, the data size at byte 40 and the samples from byte 44. Tags and format
// values are not checked here; the sound buffer decides what it can play.
#include "sound/wavefile.h"
#include "win32.h"

#include <cstring>

static const DWORD HeaderBytes = 44;
static const DWORD FormatOffset = 20;
static const DWORD DataSizeOffset = 40;

// How many of the wanted bytes from address on the file still holds: it may have
// been cut since it was mapped, and reading past its end would crash the program.
static DWORD MappedBytesAt(const BYTE* address, DWORD wanted)
{
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(address, &info, sizeof info) == 0 || info.State != MEM_COMMIT)
        return 0;
    size_t left = (size_t)((const BYTE*)info.BaseAddress + info.RegionSize - address);
    return left < wanted ? (DWORD)left : wanted;
}

WaveFile::WaveFile()
    : view(nullptr)
    , format(nullptr)
    , offset(0)
    , size(0)
{
}

WaveFile::~WaveFile()
{
    Close();
}

bool WaveFile::Open(const char* path)
{
    Close();
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD fileSize = GetFileSize(file, nullptr);
    // A file too short for the header would be read outside its end.
    if (fileSize == INVALID_FILE_SIZE || fileSize < HeaderBytes) {
        CloseHandle(file);
        return false;
    }
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, fileSize, nullptr);
    CloseHandle(file);
    if (!mapping)
        return false;
    const void* mapped = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    CloseHandle(mapping);
    if (!mapped)
        return false;
    view = (const BYTE*)mapped;
    format = (const WAVEFORMATEX*)(view + FormatOffset);
    offset = HeaderBytes;
    const BYTE* p = view + DataSizeOffset;
    size = (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
    // A header that claims more data than the file holds gets what the file holds (a cut file plays what it has).
    if (size > fileSize - HeaderBytes)
        size = fileSize - HeaderBytes;
    return true;
}

void WaveFile::Close()
{
    if (view)
        UnmapViewOfFile(view);
    view = nullptr;
    format = nullptr;
    offset = 0;
    size = 0;
}

void WaveFile::Rewind()
{
    if (view)
        offset = HeaderBytes;
}

DWORD WaveFile::Read(void* buffer, DWORD n)
{
    if (!view || n == 0)
        return 0;
    DWORD end = size + HeaderBytes;
    if (offset == end)
        return 0;
    DWORD remaining = end - offset;
    // Data the file no longer holds counts as its end.
    DWORD readable = MappedBytesAt(view + offset, remaining < n ? remaining : n);
    if (readable == n) {
        memcpy(buffer, view + offset, n);
        offset += n;
        return n;
    }
    memcpy(buffer, view + offset, readable);
    bool header = MappedBytesAt(view, HeaderBytes) == HeaderBytes;
    memset((BYTE*)buffer + readable, header && format->wBitsPerSample == 8 ? 128 : 0, n - readable);
    offset = end;
    return readable;
}

DWORD WaveFile::GetSize()
{
    return view ? size : 0;
}

const WAVEFORMATEX* WaveFile::GetFormat()
{
    return format;
}
