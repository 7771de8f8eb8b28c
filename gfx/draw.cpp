/*
 * Draws sprites, filled and framed rectangles and text, and converts between colors and pixel
 * values. Functions ending in To take the target surface; their plain counterparts pass
 * DrawSurface. Frames are built from bevels and bevels from one-pixel fills, so rectangles all end
 * in one DirectDraw color fill. The blits here run without a clipper, so whatever may cross an
 * edge has to be trimmed before the call. Drawing stops while Active is false, but RgbToPixel and
 * ReadPixel do not look at it; RgbToPixel needs ProbeSurface and gives 0 before that exists.
 */
#include "gfx/draw.h"

#include "app/shell.h"
#include "gfx/display.h"
#include "gdi.h"

#include <cstring>

// One color fill through DirectDraw; the device refuses empty or off-surface rectangles.
static void Fill(IDirectDrawSurface7* dest, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t pixel)
{
    if (!dest)
        return;
    // Right and bottom are exclusive: left 10 and right 13 fill columns 10, 11 and 12.
    RECT rect = {left, top, right, bottom};
    DDBLTFX fx;
    memset(&fx, 0, sizeof fx);
    fx.dwSize = DDBLTFX_SIZE;
    fx.dwFillColor = pixel;
    dest->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// Trimming uses the screen size, not that of dest, so dest must be at least as large as the
// screen. The source cell must lie inside the source surface, as it is not checked here.
void DrawSpriteTo(int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width, int32_t height,
                  IDirectDrawSurface7* source, IDirectDrawSurface7* dest)
{
    if (!Active || !source || !dest)
        return;
    // 64-bit sums: positions far off the screen must not overflow.
    int64_t left = x, top = y, sx = srcX, sy = srcY, w = width, h = height;
    // Not strict on purpose: a sprite whose edge lies exactly on the screen's edge
    // passes and is trimmed to nothing below.
    if (left + w < 0 || left > ScreenWidth || top + h < 0 || top > ScreenHeight)
        return;
    // Cutting the left side moves the source start by the same amount, so the visible part keeps
    // its place: x -10, srcX 0 and width 32 become left 0, source 10 and width 22.
    if (left < 0) {
        sx -= left;
        w += left;
        left = 0;
    }
    if (top < 0) {
        sy -= top;
        h += top;
        top = 0;
    }
    // The right and bottom cuts only shorten the copy: on a 1024-wide screen, left 1000 with width
    // 48 leaves 24.
    if (left + w > ScreenWidth)
        w = ScreenWidth - left;
    if (top + h > ScreenHeight)
        h = ScreenHeight - top;
    // The sums must fit the 32-bit RECT fields. An empty size ends here as well, for example x -32
    // with width 32, whose width is now 0.
    if (w <= 0 || h <= 0 || sx + w > INT32_MAX || sy + h > INT32_MAX)
        return;
    RECT rect = {(LONG)sx, (LONG)sy, (LONG)(sx + w), (LONG)(sy + h)};
    dest->BltFast((DWORD)left, (DWORD)top, source, &rect, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}

void DrawSprite(int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width, int32_t height,
                IDirectDrawSurface7* source)
{
    DrawSpriteTo(x, y, srcX, srcY, width, height, source, DrawSurface);
}

// Nothing is trimmed here: the rectangle must lie wholly on DrawSurface, or BltFast refuses it and
// nothing is drawn. A negative x or y turns into a huge DWORD and is refused too. Without the key
// flag, key-colored pixels are copied.
void DrawSpriteOpaque(int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width, int32_t height,
                      IDirectDrawSurface7* source)
{
    if (!Active || !source || !DrawSurface)
        return;
    RECT rect = {srcX, srcY, srcX + width, srcY + height};
    DrawSurface->BltFast((DWORD)x, (DWORD)y, source, &rect, DDBLTFAST_WAIT);
}

// The part of the scaled copy that lands on the screen: the destination rectangle
// is trimmed to the screen and the source rectangle by the same share of its size,
// so an unscaled copy is trimmed exactly and a scaled one keeps its scale.
void DrawSpriteStretched(int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                         int32_t destWidth, int32_t destHeight, IDirectDrawSurface7* source)
{
    if (!Active || !source || !DrawSurface)
        return;
    // The sizes are divisors and scale factors below, so zero or negative ones must stop here.
    if (srcWidth <= 0 || srcHeight <= 0 || destWidth <= 0 || destHeight <= 0)
        return;
    int64_t left = x, top = y, right = (int64_t)x + destWidth, bottom = (int64_t)y + destHeight;
    int64_t cutLeft = left < 0 ? -left : 0, cutTop = top < 0 ? -top : 0;
    int64_t cutRight = right > ScreenWidth ? right - ScreenWidth : 0;
    int64_t cutBottom = bottom > ScreenHeight ? bottom - ScreenHeight : 0;
    // Also catches a copy wholly off the screen: x 1100 and width 200 on a 1024-wide screen give a
    // right cut of 276, more than the width.
    if (cutLeft + cutRight >= destWidth || cutTop + cutBottom >= destHeight)
        return;
    // Example: srcX 0, srcWidth 100, destWidth 200 and x -50 cut 50 destination columns and 25
    // source ones, so source 25 to 100 fills 0 to 150, still at twice the size. The division drops
    // fractions, so at uneven scales the source may keep part of a pixel too much.
    int64_t sLeft = srcX + cutLeft * srcWidth / destWidth;
    int64_t sRight = (int64_t)srcX + srcWidth - cutRight * srcWidth / destWidth;
    int64_t sTop = srcY + cutTop * srcHeight / destHeight;
    int64_t sBottom = (int64_t)srcY + srcHeight - cutBottom * srcHeight / destHeight;
    if (sLeft >= sRight || sTop >= sBottom)
        return;
    RECT destRect = {(LONG)(left + cutLeft), (LONG)(top + cutTop), (LONG)(right - cutRight),
                     (LONG)(bottom - cutBottom)};
    RECT sourceRect = {(LONG)sLeft, (LONG)sTop, (LONG)sRight, (LONG)sBottom};
    // No source-key flag is passed, so the key color is copied like any other.
    DrawSurface->Blt(&destRect, source, &sourceRect, DDBLT_WAIT, nullptr);
}

// Not trimmed: a rectangle that sticks out of the surface is dropped whole, not in part.
// FillRectInViewTo is the variant that cuts to a given area.
void FillRectTo(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pixel, IDirectDrawSurface7* dest)
{
    if (!Active)
        return;
    Fill(dest, x, y, x + width, y + height, pixel);
}

void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pixel)
{
    FillRectTo(x, y, width, height, pixel, DrawSurface);
}

void BevelRectTo(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t topLeft, uint32_t bottomRight,
                 IDirectDrawSurface7* dest)
{
    if (!Active)
        return;
    // Bottom, right, top, left: the later edges win the shared corners.
    Fill(dest, x, y + height - 1, x + width, y + height, bottomRight);
    // As a result the top-right and bottom-left corners take topLeft, and only the bottom-right
    // corner keeps bottomRight.
    Fill(dest, x + width - 1, y, x + width, y + height, bottomRight);
    Fill(dest, x, y, x + width, y + 1, topLeft);
    Fill(dest, x, y, x + 1, y + height, topLeft);
}

void BevelRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t topLeft, uint32_t bottomRight)
{
    BevelRectTo(x, y, width, height, topLeft, bottomRight, DrawSurface);
}

void FrameRectTo(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pixel, IDirectDrawSurface7* dest)
{
    BevelRectTo(x, y, width, height, pixel, pixel, dest);
}

void FrameRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pixel)
{
    FrameRectTo(x, y, width, height, pixel, DrawSurface);
}

void FrameRectInViewTo(int32_t x, int32_t y, int32_t width, int32_t height, int32_t viewX, int32_t viewY,
                       int32_t viewWidth, int32_t viewHeight, uint32_t pixel, IDirectDrawSurface7* dest)
{
    // Strict on both sides: an edge on the view's first row or column is not drawn,
    // one on its last row or column is.
    bool top = viewY < y && y < viewY + viewHeight;
    // The four flags must be taken before the trimming below, which moves cut edges onto the
    // view's border, where they would pass for real ones. With a view of 0 to 99, x -20 and width
    // 50, left is false and right (column 29) is true; trimming gives x 0 and width 30, so the
    // right edge is still drawn at column 29.
    bool bottom = viewY < y + height - 1 && y + height - 1 < viewY + viewHeight;
    bool left = viewX < x && x < viewX + viewWidth;
    bool right = viewX < x + width - 1 && x + width - 1 < viewX + viewWidth;
    // Cut to the surface's origin first, so that a view starting at a negative position cannot let
    // a negative coordinate through.
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    if (x < viewX) {
        width -= viewX - x;
        x = viewX;
    }
    if (x + width > viewX + viewWidth)
        width = viewX + viewWidth - x;
    if (y < viewY) {
        height -= viewY - y;
        y = viewY;
    }
    if (y + height > viewY + viewHeight)
        height = viewY + viewHeight - y;
    // An edge can pass its own test while the rectangle misses the view in the other direction;
    // its length is then zero or negative and the fill draws nothing.
    if (top)
        FillRectTo(x, y, width, 1, pixel, dest);
    if (bottom)
        FillRectTo(x, y + height - 1, width, 1, pixel, dest);
    if (left)
        FillRectTo(x, y, 1, height, pixel, dest);
    if (right)
        FillRectTo(x + width - 1, y, 1, height, pixel, dest);
}

void FrameRectInView(int32_t x, int32_t y, int32_t width, int32_t height, int32_t viewX, int32_t viewY,
                     int32_t viewWidth, int32_t viewHeight, uint32_t pixel)
{
    FrameRectInViewTo(x, y, width, height, viewX, viewY, viewWidth, viewHeight, pixel, DrawSurface);
}

// Only the view bounds the fill, so the view itself must lie on the surface.
void FillRectInViewTo(int32_t x, int32_t y, int32_t width, int32_t height, int32_t viewX, int32_t viewY,
                      int32_t viewWidth, int32_t viewHeight, uint32_t pixel, IDirectDrawSurface7* dest)
{
    if (!Active)
        return;
    if (x < viewX) {
        width -= viewX - x;
        x = viewX;
        // With a view at 100 of width 50, x 80 and width 200 first become x 100 and width 180,
        // then 50.
        if (width > viewWidth)
            width = viewWidth;
    }
    if (y < viewY) {
        height -= viewY - y;
        y = viewY;
        if (height > viewHeight)
            height = viewHeight;
    }
    // What is left of the view to the right of x: in a view at 100 of width 50, x 130 and width 40
    // are cut to 20.
    if (x + width > viewX + viewWidth)
        width = viewWidth - (x - viewX);
    if (y + height > viewY + viewHeight)
        height = viewHeight - (y - viewY);
    // Nothing left inside the view gives an empty or inverted rectangle, which draws nothing.
    Fill(dest, x, y, x + width, y + height, pixel);
}

void FillRectInView(int32_t x, int32_t y, int32_t width, int32_t height, int32_t viewX, int32_t viewY,
                    int32_t viewWidth, int32_t viewHeight, uint32_t pixel)
{
    FillRectInViewTo(x, y, width, height, viewX, viewY, viewWidth, viewHeight, pixel, DrawSurface);
}

void DrawText(int32_t x, int32_t y, int32_t height, COLORREF color, const char* text)
{
    if (!Active || !DrawSurface)
        return;
    HDC dc;
    // While the DC is held the surface cannot be blitted to or locked, so each path past this
    // point must reach ReleaseDC.
    if (DrawSurface->GetDC(&dc) != DD_OK)
        return;
    HFONT font = CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_DONTCARE, "Arial Cyr");
    SelectObject(dc, font);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    // A null text is passed with length 0 and so prints nothing.
    TextOutA(dc, x, y, text, text ? (int)strlen(text) : 0);
    DrawSurface->ReleaseDC(dc);
    // Deleted only after the DC is given back, since a font must not be deleted while selected
    // into one.
    DeleteObject(font);
}

// Reads one pixel at the current depth; memcpy avoids relying on the address being aligned.
static uint32_t FirstPixel(const uint8_t* address)
{
    switch (ScreenBpp) {
    case 8: return address[0];
    case 16: {
        uint16_t v;
        memcpy(&v, address, 2);
        return v;
    }
    case 32: {
        uint32_t v;
        memcpy(&v, address, 4);
        return v;
    }
    default: return 0;
    }
}

// The display's own conversion: a space in OPAQUE mode paints its cell, and with it
// pixel (0, 0) of the probe, in the background color.
uint32_t RgbToPixel(int32_t red, int32_t green, int32_t blue)
{
    if (!ProbeSurface)
        return 0;
    HDC dc;
    if (ProbeSurface->GetDC(&dc) != DD_OK)
        return 0;
    // Components wrap instead of being clamped: 256 becomes 0, not 255.
    SetBkColor(dc, RGB(red & 0xFF, green & 0xFF, blue & 0xFF));
    TextOutA(dc, 0, 0, " ", 1);
    // The DC must be given back before the lock below, which would fail while it is out.
    ProbeSurface->ReleaseDC(dc);
    uint8_t* pixels;
    int32_t pitch;
    if (!LockSurface(ProbeSurface, &pixels, &pitch))
        return 0;
    uint32_t value = FirstPixel(pixels);
    UnlockSurface(ProbeSurface);
    return value;
}

// Each call locks and unlocks the whole surface, so it suits single points rather than scans. A
// result of 0 can also mean that the lock failed.
uint32_t ReadPixel(int32_t x, int32_t y)
{
    // A point off the drawing surface reads as 0 rather than outside its memory.
    if (!DrawSurface || x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight)
        return 0;
    uint8_t* pixels;
    int32_t pitch;
    if (!LockSurface(DrawSurface, &pixels, &pitch))
        return 0;
    int bytes = ScreenBpp == 8 ? 1 : ScreenBpp == 16 ? 2 : 4;
    // Rows are pitch bytes apart: at 16 bits with pitch 2048, point (10, 2) is at byte 2 * 2048 +
    // 10 * 2 = 4116.
    uint32_t value = FirstPixel(pixels + (size_t)y * pitch + (size_t)x * bytes);
    UnlockSurface(DrawSurface);
    return value;
}
