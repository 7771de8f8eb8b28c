#include "pixel_ops.h"

#include <cstring>

void PixelFill(IDirectDrawSurface7* dest, const RECT& rect, DWORD value)
{
    int bpp = dest->BytesPerPixel;
    for (LONG y = rect.top; y < rect.bottom; y++) {
        uint8_t* row = dest->Pixels + y * dest->Pitch + rect.left * bpp;
        int n = rect.right - rect.left;
        if (bpp == 1) {
            memset(row, (int)(value & 0xFF), n);
        } else if (bpp == 2) {
            uint16_t v = (uint16_t)value;
            uint16_t* p = (uint16_t*)row;
            for (int i = 0; i < n; i++)
                p[i] = v;
        } else {
            uint32_t* p = (uint32_t*)row;
            for (int i = 0; i < n; i++)
                p[i] = value;
        }
    }
}

void PixelCopy(IDirectDrawSurface7* dest, int x, int y, IDirectDrawSurface7* source, const RECT& rect)
{
    int bpp = dest->BytesPerPixel;
    int bytes = (rect.right - rect.left) * bpp;
    for (LONG r = 0; r < rect.bottom - rect.top; r++) {
        uint8_t* d = dest->Pixels + (y + r) * dest->Pitch + x * bpp;
        const uint8_t* s = source->Pixels + (rect.top + r) * source->Pitch + rect.left * bpp;
        memmove(d, s, bytes);
    }
}

template <typename T>
static void CopyKeyed(IDirectDrawSurface7* dest, int x, int y, IDirectDrawSurface7* source, const RECT& rect, T key)
{
    int n = rect.right - rect.left;
    for (LONG r = 0; r < rect.bottom - rect.top; r++) {
        T* d = (T*)(dest->Pixels + (y + r) * dest->Pitch) + x;
        const T* s = (const T*)(source->Pixels + (rect.top + r) * source->Pitch) + rect.left;
        for (int i = 0; i < n; i++)
            d[i] = s[i] != key ? s[i] : d[i];
    }
}

void PixelCopyKeyed(IDirectDrawSurface7* dest, int x, int y, IDirectDrawSurface7* source, const RECT& rect, DWORD key)
{
    switch (dest->BytesPerPixel) {
    case 1: CopyKeyed<uint8_t>(dest, x, y, source, rect, (uint8_t)key); break;
    case 2: CopyKeyed<uint16_t>(dest, x, y, source, rect, (uint16_t)key); break;
    default: CopyKeyed<uint32_t>(dest, x, y, source, rect, key); break;
    }
}

void PixelCopyScaled(IDirectDrawSurface7* dest, const RECT& destRect, IDirectDrawSurface7* source, const RECT& sourceRect)
{
    int bpp = dest->BytesPerPixel;
    int dw = destRect.right - destRect.left, dh = destRect.bottom - destRect.top;
    int sw = sourceRect.right - sourceRect.left, sh = sourceRect.bottom - sourceRect.top;
    for (int r = 0; r < dh; r++) {
        int sy = sourceRect.top + (int)((int64_t)r * sh / dh);
        uint8_t* d = dest->Pixels + (destRect.top + r) * dest->Pitch + destRect.left * bpp;
        const uint8_t* s = source->Pixels + sy * source->Pitch;
        for (int c = 0; c < dw; c++) {
            int sx = sourceRect.left + (int)((int64_t)c * sw / dw);
            memcpy(d + c * bpp, s + sx * bpp, bpp);
        }
    }
}

void PixelReleaseCache(IDirectDrawSurface7* surface)
{
    surface->BlitCache = nullptr;
}
