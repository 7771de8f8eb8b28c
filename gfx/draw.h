// The drawing interface: color-keyed sprite blits with clipping, filled and
// outlined rectangles, text, and RGB to pixel conversion. Nothing draws while
// Active is clear. The forms ending in To draw into the surface they are given.
#pragma once

#include "ddraw.h"

// Draws a source rectangle at (x, y) of DrawSurface, clipped to the screen; color key skipped.
void DrawSprite(int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width, int32_t height,
                IDirectDrawSurface7* source);
void DrawSpriteTo(int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width, int32_t height,
                  IDirectDrawSurface7* source, IDirectDrawSurface7* dest);
// Copies every pixel of the source rectangle; no clipping, no color key.
void DrawSpriteOpaque(int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t width, int32_t height,
                      IDirectDrawSurface7* source);
// Scales the source rectangle to destWidth x destHeight at (x, y).
void DrawSpriteStretched(int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                         int32_t destWidth, int32_t destHeight, IDirectDrawSurface7* source);
// Fills a rectangle with a pixel value; not clipped.
void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pixel);
void FillRectTo(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pixel, IDirectDrawSurface7* dest);
// One-pixel outline of a rectangle; not clipped.
void FrameRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pixel);
void FrameRectTo(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pixel, IDirectDrawSurface7* dest);
// Outline with the top and left edges in one color, bottom and right in another.
void BevelRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t topLeft, uint32_t bottomRight);
void BevelRectTo(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t topLeft, uint32_t bottomRight,
                 IDirectDrawSurface7* dest);
// Outline clipped to a view rectangle.
void FrameRectInView(int32_t x, int32_t y, int32_t width, int32_t height, int32_t viewX, int32_t viewY,
                     int32_t viewWidth, int32_t viewHeight, uint32_t pixel);
void FrameRectInViewTo(int32_t x, int32_t y, int32_t width, int32_t height, int32_t viewX, int32_t viewY,
                       int32_t viewWidth, int32_t viewHeight, uint32_t pixel, IDirectDrawSurface7* dest);
// Fill clipped to a view rectangle.
void FillRectInView(int32_t x, int32_t y, int32_t width, int32_t height, int32_t viewX, int32_t viewY,
                    int32_t viewWidth, int32_t viewHeight, uint32_t pixel);
void FillRectInViewTo(int32_t x, int32_t y, int32_t width, int32_t height, int32_t viewX, int32_t viewY,
                      int32_t viewWidth, int32_t viewHeight, uint32_t pixel, IDirectDrawSurface7* dest);
// Bold "Arial Cyr" text of the given cell height (pixels), top left at (x, y); Windows-1251 text.
void DrawText(int32_t x, int32_t y, int32_t height, COLORREF color, const char* text);
// The display's pixel value for a color.
uint32_t RgbToPixel(int32_t red, int32_t green, int32_t blue);
// The pixel value of DrawSurface at (x, y).
uint32_t ReadPixel(int32_t x, int32_t y);
