// Reaching into 16-bit surfaces from the DirectDraw and display tests.
#pragma once

#include "ddraw.h"

#include <gtest/gtest.h>

#include <cstdint>

// Fills the whole surface with one pixel value through a color-fill blit.
inline void Fill(IDirectDrawSurface7* s, DWORD value)
{
    DDBLTFX fx = {};
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwFillColor = value;
    ASSERT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
}

// The pixel at (x, y) in the memory of a 16-bit surface.
inline uint16_t& Pixel16(IDirectDrawSurface7* s, int x, int y)
{
    SettleSurface(s);
    return *(uint16_t*)(s->Pixels + y * s->Pitch + x * 2);
}
