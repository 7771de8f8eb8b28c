// Getting a display's pixels into a 32-bit window picture without a GPU:
// the fit of the display into the window (scaling and letterbox), the pixel
// format conversions and the nearest-neighbour scaling. Plain memory, no SDL.
#pragma once

#include <cstdint>
#include <vector>

// Where the display's picture lies in a window (pixels): scaled to fit, 4:3 kept, centred.
struct PresentLayout {
    int WindowWidth = 0;
    int WindowHeight = 0;
    int X = 0;      // left edge of the picture
    int Y = 0;      // top edge of the picture
    int Width = 0;  // picture size; the rest of the window is black bars
    int Height = 0;
};

// The largest picture of the display's aspect that fits the window, centred.
PresentLayout FitDisplay(int windowWidth, int windowHeight, int displayWidth, int displayHeight);
// The display pixel shown at a window pixel; positions on the bars go to the nearest edge pixel.
void WindowToDisplay(const PresentLayout& layout, int displayWidth, int displayHeight, int windowX, int windowY,
                     int* displayX, int* displayY);

// One row of 5-6-5 pixels as 0xFFRRGGBB, each channel widened by repeating its top bits.
void Rgb565ToXrgbRow(const uint16_t* source, uint32_t* target, int count);
// One row of palette indices as 0xFFRRGGBB through a 256-entry table.
void PaletteToXrgbRow(const uint8_t* source, const uint32_t* table, uint32_t* target, int count);
// One row of 0x??RRGGBB pixels with the top byte set to 0xFF.
void XrgbToXrgbRow(const uint32_t* source, uint32_t* target, int count);

// A display frame as the conversion reads it.
struct PresentSource {
    const uint8_t* Pixels = nullptr;  // pixel (0, 0)
    int Pitch = 0;                    // bytes from one row to the next
    int Width = 0;
    int Height = 0;
    int BytesPerPixel = 2;              // 1 palette index, 2 5-6-5, 4 XRGB8888
    const uint32_t* Palette = nullptr;  // 256 entries 0xFFRRGGBB, for 1 byte a pixel
};

// Scaled copy of a display into a window picture: the tables are built once per
// layout, so drawing a frame allocates nothing.
struct PresentScaler {
    PresentLayout Layout;
    int SourceWidth = 0;
    int SourceHeight = 0;
    std::vector<int> SourceColumn;    // for each picture column, the display column shown there
    std::vector<int> SourceRow;       // for each picture row, the display row shown there
    std::vector<uint32_t> RowBuffer;  // one display row converted, before horizontal scaling
    // Upscaling in steps of 8 picture columns, which come from at most 8 neighbouring display
    // columns: the first of those, and each column's distance from it (empty: one column at a time).
    std::vector<int> ChunkFirst;
    std::vector<int> ChunkOffsets;
    // DrawPresentChanges compares rows in segments of display columns: for each, the first
    // picture column showing it (one more entry: the picture's width).
    std::vector<int> SegmentColumn;
    // DrawPresentChanges: the frame drawn last (packed rows), its pixel size (0: none) and palette.
    std::vector<uint8_t> Drawn;
    int DrawnBytesPerPixel = 0;
    uint32_t DrawnPalette[256] = {};
};

// Picture rows [Top, Bottom) and columns [Left, Right) that DrawPresentChanges redrew within.
struct PresentBand {
    int Top;
    int Bottom;
    int Left;
    int Right;
};

// Prepares the scaler for a display of this size shown with this layout.
void PreparePresentScaler(PresentScaler& scaler, const PresentLayout& layout, int displayWidth, int displayHeight);
// Draws the frame into the picture rectangle of a 32-bit window image (pitch in bytes); bars untouched.
void DrawPresentFrame(PresentScaler& scaler, const PresentSource& source, uint8_t* window, int windowPitch);
// As DrawPresentFrame, but draws only the parts of display rows that differ from the frame it
// drew last (all of it after a prepare, or when all is set); what it redrew goes to bands as at
// most maxBands rectangles, top to bottom (the last one then also covers the rest); returns how many.
int DrawPresentChanges(PresentScaler& scaler, const PresentSource& source, uint8_t* window, int windowPitch, bool all,
                       PresentBand* bands, int maxBands);
// Sets the whole window image to black.
void ClearWindowImage(uint8_t* window, int windowPitch, int width, int height);
