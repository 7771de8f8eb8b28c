// Placeholder until the drawing module lands: fills only.
#include "draw.h"

#include "app/shell.h"
#include "display.h"

void FillRectTo(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pixel, IDirectDrawSurface7* dest)
{
    if (!Active || !dest)
        return;
    RECT r = {x, y, x + width, y + height};
    DDBLTFX fx = {};
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwFillColor = pixel;
    dest->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pixel)
{
    FillRectTo(x, y, width, height, pixel, DrawSurface);
}

uint32_t RgbToPixel(int32_t red, int32_t green, int32_t blue)
{
    red &= 0xFF; green &= 0xFF; blue &= 0xFF;
    if (ScreenBpp == 16)
        return (uint32_t)(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
    if (ScreenBpp == 32)
        return (uint32_t)((red << 16) | (green << 8) | blue);
    return 0;
}
