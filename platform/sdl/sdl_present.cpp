#include "sdl_present.h"

#include <cstddef>
#include <cstring>

PresentLayout FitDisplay(int windowWidth, int windowHeight, int displayWidth, int displayHeight)
{
    PresentLayout layout;
    layout.WindowWidth = windowWidth > 0 ? windowWidth : 0;
    layout.WindowHeight = windowHeight > 0 ? windowHeight : 0;
    if (layout.WindowWidth == 0 || layout.WindowHeight == 0 || displayWidth <= 0 || displayHeight <= 0)
        return layout;
    int64_t ww = layout.WindowWidth, wh = layout.WindowHeight, dw = displayWidth, dh = displayHeight;
    if (ww * dh >= wh * dw) {
        // Wider than the display: bars left and right.
        layout.Height = (int) wh;
        layout.Width = (int) ((dw * wh + dh / 2) / dh);
    } else {
        layout.Width = (int) ww;
        layout.Height = (int) ((dh * ww + dw / 2) / dw);
    }
    if (layout.Width < 1) layout.Width = 1;
    if (layout.Height < 1) layout.Height = 1;
    layout.X = (layout.WindowWidth - layout.Width) / 2;
    layout.Y = (layout.WindowHeight - layout.Height) / 2;
    return layout;
}

// The display coordinate shown at picture coordinate `offset` (the same rule the scaler draws
// with): the display pixel under the centre of the picture pixel, so both edges are reached.
static int PictureToDisplay(int64_t offset, int pictureSize, int displaySize)
{
    if (pictureSize <= 0 || displaySize <= 0) return 0;
    if (offset < 0) return 0;
    if (offset >= pictureSize) return displaySize - 1;
    return (int) ((2 * offset + 1) * displaySize / (2 * (int64_t) pictureSize));
}

void WindowToDisplay(const PresentLayout& layout, int displayWidth, int displayHeight,
                     int windowX, int windowY, int* displayX, int* displayY)
{
    *displayX = PictureToDisplay((int64_t) windowX - layout.X, layout.Width, displayWidth);
    *displayY = PictureToDisplay((int64_t) windowY - layout.Y, layout.Height, displayHeight);
}

// Written as plain arithmetic on each pixel so that the compiler turns it into vector code at -O3.
void Rgb565ToXrgbRow(const uint16_t* __restrict source, uint32_t* __restrict target, int count)
{
    for (int i = 0; i < count; i++) {
        uint32_t p = source[i];
        uint32_t r = (p >> 11) & 0x1F;
        uint32_t g = (p >> 5) & 0x3F;
        uint32_t b = p & 0x1F;
        target[i] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
}

void PaletteToXrgbRow(const uint8_t* __restrict source, const uint32_t* __restrict table,
                      uint32_t* __restrict target, int count)
{
    for (int i = 0; i < count; i++) target[i] = table[source[i]];
}

void XrgbToXrgbRow(const uint32_t* __restrict source, uint32_t* __restrict target, int count)
{
    for (int i = 0; i < count; i++) target[i] = source[i] | 0xFF000000u;
}

void PreparePresentScaler(PresentScaler& scaler, const PresentLayout& layout,
                          int displayWidth, int displayHeight)
{
    scaler.Layout = layout;
    scaler.SourceWidth = displayWidth;
    scaler.SourceHeight = displayHeight;
    scaler.SourceColumn.resize(layout.Width > 0 ? layout.Width : 0);
    scaler.SourceRow.resize(layout.Height > 0 ? layout.Height : 0);
    for (int x = 0; x < layout.Width; x++)
        scaler.SourceColumn[x] = PictureToDisplay(x, layout.Width, displayWidth);
    for (int y = 0; y < layout.Height; y++)
        scaler.SourceRow[y] = PictureToDisplay(y, layout.Height, displayHeight);
    scaler.RowBuffer.resize(displayWidth > 0 ? displayWidth : 0);
}

static void ConvertRow(const PresentSource& source, int row, uint32_t* target)
{
    const uint8_t* line = source.Pixels + (ptrdiff_t) row * source.Pitch;
    switch (source.BytesPerPixel) {
    case 1: PaletteToXrgbRow(line, source.Palette, target, source.Width); break;
    case 2: Rgb565ToXrgbRow((const uint16_t*) line, target, source.Width); break;
    case 4: XrgbToXrgbRow((const uint32_t*) line, target, source.Width); break;
    }
}

void DrawPresentFrame(PresentScaler& scaler, const PresentSource& source,
                      uint8_t* window, int windowPitch)
{
    const PresentLayout& layout = scaler.Layout;
    if (!source.Pixels || source.Width != scaler.SourceWidth || source.Height != scaler.SourceHeight)
        return;
    if (source.BytesPerPixel == 1 && !source.Palette) return;
    uint8_t* origin = window + (ptrdiff_t) layout.Y * windowPitch + (ptrdiff_t) layout.X * 4;
    bool sameWidth = layout.Width == source.Width;
    uint32_t* buffer = scaler.RowBuffer.data();
    for (int y = 0; y < layout.Height; y++) {
        uint32_t* target = (uint32_t*) (origin + (ptrdiff_t) y * windowPitch);
        int row = scaler.SourceRow[y];
        if (y > 0 && row == scaler.SourceRow[y - 1]) {
            // A display row shown on several window rows is converted once.
            memcpy(target, origin + (ptrdiff_t) (y - 1) * windowPitch, (size_t) layout.Width * 4);
            continue;
        }
        if (sameWidth) {
            ConvertRow(source, row, target);
            continue;
        }
        ConvertRow(source, row, buffer);
        const int* column = scaler.SourceColumn.data();
        for (int x = 0; x < layout.Width; x++) target[x] = buffer[column[x]];
    }
}

void ClearWindowImage(uint8_t* window, int windowPitch, int width, int height)
{
    for (int y = 0; y < height; y++)
        memset(window + (ptrdiff_t) y * windowPitch, 0, (size_t) width * 4);
}
