#include "gfx/screenshot.h"

#include "gfx/display.h"
#include "gfx/files.h"
#include "win32.h"

#include <cstring>
#include <string>
#include <vector>

// The file is assembled in this buffer and written in pieces of its size (bytes):
// holding F12 writes the whole screen every frame.
static const size_t WriteChunk = 64 * 1024;
static std::vector<uint8_t> Pending;
static HANDLE PendingFile = INVALID_HANDLE_VALUE;
// Set when a write of the file being made came up short (a full disk, a size limit).
static bool WriteFailed = false;
// The file is made under this name beside the target, then renamed over it.
static std::string PendingPath;

static void Flush()
{
    if (!Pending.empty() && !WriteFailed
        && FileWrite(PendingFile, Pending.data(), (DWORD)Pending.size()) != (DWORD)Pending.size())
        WriteFailed = true;
    Pending.clear();
}

static void Put(const void* bytes, size_t count)
{
    const uint8_t* p = (const uint8_t*)bytes;
    while (count > 0) {
        size_t n = WriteChunk - Pending.size();
        if (n > count)
            n = count;
        Pending.insert(Pending.end(), p, p + n);
        p += n;
        count -= n;
        if (Pending.size() == WriteChunk)
            Flush();
    }
}

static void PutWord(uint16_t value)
{
    uint8_t b[2] = {(uint8_t)value, (uint8_t)(value >> 8)};
    Put(b, 2);
}

static void PutDword(uint32_t value)
{
    uint8_t b[4] = {(uint8_t)value, (uint8_t)(value >> 8), (uint8_t)(value >> 16), (uint8_t)(value >> 24)};
    Put(b, 4);
}

// One row of the surface as stored in the file. BI_RGB at 16 bits per pixel
// means 5-5-5 to every reader of the format, so the display's 5-6-5 values
// are written as 5-5-5 (the lowest green bit dropped).
static void PutRow(const uint8_t* pixels, int32_t count, int bytesPerPixel)
{
    if (bytesPerPixel != 2) {
        Put(pixels, (size_t)count * bytesPerPixel);
        return;
    }
    uint16_t converted[512];
    while (count > 0) {
        int32_t n = count < 512 ? count : 512;
        for (int32_t i = 0; i < n; i++) {
            uint16_t p;
            memcpy(&p, pixels + 2 * i, 2);
            converted[i] = (uint16_t)(((p >> 1) & 0x7FE0) | (p & 0x001F));
        }
        Put(converted, (size_t)n * 2);
        pixels += 2 * n;
        count -= n;
    }
}

static void PutZeros(size_t count)
{
    static const uint8_t zeros[256] = {};
    while (count > 0) {
        size_t n = count < sizeof zeros ? count : sizeof zeros;
        Put(zeros, n);
        count -= n;
    }
}

bool SaveScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, IDirectDrawSurface7* surface, const char* path)
{
    int bytesPerPixel = ScreenBpp == 8 ? 1 : ScreenBpp == 16 ? 2 : ScreenBpp == 32 ? 4 : 0;
    if (bytesPerPixel == 0 || width < 0 || height < 0)
        return false;
    uint64_t rowBytes = (uint64_t)width * bytesPerPixel;
    uint64_t storedRow = (rowBytes + 3) / 4 * 4;
    uint32_t pixelOffset = ScreenBpp == 8 ? 1078 : 54;
    uint64_t fileSize = pixelOffset + storedRow * height;
    if (fileSize > 0xFFFFFFFFu)
        return false;  // does not fit the format's 32-bit size field

    // Written whole under a temporary name first, so that a crash or a failed
    // write never leaves a cut picture in place of the last good one.
    PendingPath.assign(path);
    PendingPath += ".tmp";
    HANDLE file = FileCreateWrite(PendingPath.c_str());
    if (file == INVALID_HANDLE_VALUE)
        return false;
    PendingFile = file;
    WriteFailed = false;
    Pending.reserve(WriteChunk);

    Put("BM", 2);
    PutDword((uint32_t)fileSize);
    PutWord(0);
    PutWord(0);
    PutDword(pixelOffset);
    PutDword(40);
    PutDword((uint32_t)width);
    PutDword((uint32_t)height);
    PutWord(1);
    PutWord(ScreenBpp);
    PutDword(0);  // BI_RGB
    PutDword((uint32_t)(storedRow * height));
    PutDword(0);
    PutDword(0);
    PutDword(0);
    PutDword(0);
    if (ScreenBpp == 8) {
        for (int i = 0; i < 256; i++) {
            uint8_t entry[4] = {PaletteEntries[i].peBlue, PaletteEntries[i].peGreen, PaletteEntries[i].peRed,
                                PaletteEntries[i].peFlags};
            Put(entry, 4);
        }
    }

    // Pixels are read only under the lock. A surface that cannot be locked gives
    // rows of zero bytes, so the file still has the length its header states.
    // Columns and rows of the rectangle that lie off the surface are zero too;
    // x counts pixel columns.
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    bool locked = surface && surface->BytesPerPixel == bytesPerPixel && LockSurface(surface, &pixels, &pitch);
    int64_t first = 0, last = 0;  // columns of the rectangle on the surface: [first, last)
    if (locked) {
        first = x < 0 ? -(int64_t)x : 0;
        last = (int64_t)surface->Width - x;
        if (last > width)
            last = width;
        if (last < first)
            last = first;
    }
    for (int64_t row = (int64_t)y + height - 1; row >= y; row--) {
        if (locked && row >= 0 && row < surface->Height && last > first) {
            PutZeros((size_t)first * bytesPerPixel);
            PutRow(pixels + (size_t)row * pitch + (size_t)(x + first) * bytesPerPixel, (int32_t)(last - first),
                   bytesPerPixel);
            PutZeros((size_t)(width - last) * bytesPerPixel + (size_t)(storedRow - rowBytes));
        } else {
            PutZeros((size_t)storedRow);
        }
    }
    if (locked)
        UnlockSurface(surface);
    Flush();
    PendingFile = INVALID_HANDLE_VALUE;
    bool written = FileClose(file) && !WriteFailed;
    if (!written || !FileReplace(PendingPath.c_str(), path)) {
        FileDelete(PendingPath.c_str());
        return false;
    }
    return true;
}

bool ReadBitmapSize(int32_t* width, int32_t* height, const char* path)
{
    HANDLE file = FileOpenRead(path);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    uint8_t skipped[18];
    uint8_t w[4], h[4];
    DWORD got = FileRead(file, skipped, 18);
    got += FileRead(file, w, 4);
    got += FileRead(file, h, 4);
    FileClose(file);
    // A file too short to hold both fields gives no size: the outputs stay as they were.
    if (got < 26)
        return false;
    *width = (int32_t)((uint32_t)w[0] | ((uint32_t)w[1] << 8) | ((uint32_t)w[2] << 16) | ((uint32_t)w[3] << 24));
    *height = (int32_t)((uint32_t)h[0] | ((uint32_t)h[1] << 8) | ((uint32_t)h[2] << 16) | ((uint32_t)h[3] << 24));
    return true;
}
