#include "gfx/bitmap.h"

#include "gfx/display.h"
#include "gdi.h"
#include "win32.h"

#include <cstring>
#include <memory>
#include <new>

// No sprite sheet is larger than this on a side (pixels); larger sizes are damaged files.
static const int32_t MaxBitmapSide = 16384;
// The info header, and the info header with a full 256-entry color table (bytes).
static const size_t InfoHeaderBytes = 40;
static const size_t InfoAndTableBytes = 40 + 1024;
// The largest file body (after the 14-byte file header) a picture within the limit needs.
static const uint64_t MaxBodyBytes = InfoAndTableBytes + (uint64_t)MaxBitmapSide * MaxBitmapSide * 4;

static int32_t ReadLong(const uint8_t* p)
{
    return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
}

static uint32_t ReadDword(const uint8_t* p)
{
    return (uint32_t)ReadLong(p);
}

// Neither the signature nor the pixel-data offset is looked at: the info header
// is taken to start at offset 14, the pixels to follow it (and at 8 bits per
// pixel a full color table). Only the sizes and the bytes GDI will read are
// checked, so that a damaged or short file gives null instead of making the
// copy read past the buffer.
IDirectDrawSurface7* LoadBitmapSurface(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    if (size == INVALID_FILE_SIZE || high != 0 || size < 14 + InfoHeaderBytes || size - 14 > MaxBodyBytes) {
        CloseHandle(file);
        return nullptr;
    }
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size - 14]);
    if (!buffer || SetFilePointer(file, 14, nullptr, FILE_BEGIN) != 14) {
        CloseHandle(file);
        return nullptr;
    }
    DWORD read = 0;
    if (!ReadFile(file, buffer.get(), size - 14, &read, nullptr))
        read = 0;
    CloseHandle(file);
    // Only the bytes that arrived count: the file may have shrunk since its size was taken.
    size_t have = read;
    if (have < InfoHeaderBytes)
        return nullptr;

    const uint8_t* info = buffer.get();
    int32_t width = ReadLong(info + 4);
    int32_t height = ReadLong(info + 8);
    int bitCount = info[14] | (info[15] << 8);
    uint32_t headerSize = ReadDword(info);
    uint32_t compression = ReadDword(info + 16);
    uint32_t colorsUsed = ReadDword(info + 32);
    // Rows are stored bottom-up: a negative height (a top-down file) is not taken.
    if (width <= 0 || height <= 0 || width > MaxBitmapSide || height > MaxBitmapSide)
        return nullptr;

    // Where the pixel rows start; 1- and 4-bit files (0) are not painted.
    size_t pixelOffset = 0;
    if (bitCount == 8) {
        // GDI reads the color table right after the header the file declares.
        uint64_t entries = colorsUsed && colorsUsed < 256 ? colorsUsed : 256;
        if (have < InfoAndTableBytes || (uint64_t)headerSize + 4 * entries > have)
            return nullptr;
        pixelOffset = InfoAndTableBytes;
    } else if (bitCount == 16 || bitCount == 24 || bitCount == 32) {
        // Bit masks, when the file has them, are read from right after the header.
        if (compression == 3 && have < InfoHeaderBytes + 12)
            return nullptr;
        pixelOffset = InfoHeaderBytes;
    } else if (bitCount != 1 && bitCount != 4) {
        // No row length follows from such a depth, so nothing would bound the size below.
        return nullptr;
    }
    // The file must hold every row it declares (the last one may lack its padding),
    // so that a few damaged header bytes cannot ask for a huge surface: a file of
    // N bytes gets a surface of at most 8 N pixels (1 bit each), besides its buffer.
    uint64_t stride = ((uint64_t)width * bitCount + 31) / 32 * 4;
    uint64_t lastRow = ((uint64_t)width * bitCount + 7) / 8;
    uint64_t needed = (pixelOffset ? pixelOffset : InfoHeaderBytes) + stride * (uint64_t)(height - 1) + lastRow;
    if (needed > have)
        return nullptr;

    IDirectDrawSurface7* surface = CreateOffscreenSurface(width, height);
    if (!surface)
        return nullptr;
    ApplyColorKey(surface);
    if (pixelOffset == 0)
        return surface;  // 1- and 4-bit files: made and keyed, left unpainted

    HDC dc;
    if (surface->GetDC(&dc) == DD_OK) {
        StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, info + pixelOffset, (const BITMAPINFO*)info,
                      DIB_RGB_COLORS, SRCCOPY);
        surface->ReleaseDC(dc);
    }
    return surface;
}
