#include "sdl/sdl_scale.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define HAVE_AVX2_SCALING 1
#endif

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
        layout.Height = (int)wh;
        layout.Width = (int)((dw * wh + dh / 2) / dh);
    } else {
        layout.Width = (int)ww;
        layout.Height = (int)((dh * ww + dw / 2) / dw);
    }
    if (layout.Width < 1)
        layout.Width = 1;
    if (layout.Height < 1)
        layout.Height = 1;
    layout.X = (layout.WindowWidth - layout.Width) / 2;
    layout.Y = (layout.WindowHeight - layout.Height) / 2;
    return layout;
}

// The display coordinate shown at picture coordinate `offset` (the same rule the scaler draws
// with): the display pixel under the centre of the picture pixel, so both edges are reached.
static int PictureToDisplay(int64_t offset, int pictureSize, int displaySize)
{
    if (pictureSize <= 0 || displaySize <= 0)
        return 0;
    if (offset < 0)
        return 0;
    if (offset >= pictureSize)
        return displaySize - 1;
    return (int)((2 * offset + 1) * displaySize / (2 * (int64_t)pictureSize));
}

void WindowToDisplay(const PresentLayout& layout, int displayWidth, int displayHeight, int windowX, int windowY,
                     int* displayX, int* displayY)
{
    *displayX = PictureToDisplay((int64_t)windowX - layout.X, layout.Width, displayWidth);
    *displayY = PictureToDisplay((int64_t)windowY - layout.Y, layout.Height, displayHeight);
}

// Every pixel's target is written as two 16-bit halves, green-blue and then 0xFF-red, so the
// compiler turns the loop into vector code at -O3 with 8 or 16 pixels a step (twice as many as
// on 32-bit lanes); the may_alias type lets those halves fill 32-bit pixels.
typedef uint16_t __attribute__((may_alias)) HalfPixel;

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(_WIN32) && !defined(KELMAR_NO_CLONES)
#define PIXEL_LOOP_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PIXEL_LOOP_CLONES
#endif

PIXEL_LOOP_CLONES
void Rgb565ToXrgbRow(const uint16_t* __restrict source, uint32_t* __restrict target, int count)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    HalfPixel* __restrict half = (HalfPixel*)target;
    for (int i = 0; i < count; i++) {
        uint16_t p = source[i];
        // Each channel shifted to the top of its byte, its top bits repeated below.
        uint16_t r = (uint16_t)(((p >> 8) & 0xF8) | (p >> 13));
        uint16_t g = (uint16_t)(((p >> 3) & 0xFC) | ((p >> 9) & 0x03));
        uint16_t b = (uint16_t)(((p << 3) & 0xF8) | ((p >> 2) & 0x07));
        half[2 * i] = (uint16_t)(g << 8 | b);
        half[2 * i + 1] = (uint16_t)(0xFF00 | r);
    }
#else
    for (int i = 0; i < count; i++) {
        uint32_t p = source[i];
        uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
        target[i] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
#endif
}

void PaletteToXrgbRow(const uint8_t* __restrict source, const uint32_t* __restrict table, uint32_t* __restrict target,
                      int count)
{
    for (int i = 0; i < count; i++)
        target[i] = table[source[i]];
}

void XrgbToXrgbRow(const uint32_t* __restrict source, uint32_t* __restrict target, int count)
{
    for (int i = 0; i < count; i++)
        target[i] = source[i] | 0xFF000000u;
}

// Columns handled in one step of the vector scaling.
static const int ChunkWidth = 8;
// Display columns compared at a time by DrawPresentChanges: the game's changes between two
// pictures are small sprites, so most segments of a row that changed are the same.
static const int SegmentPixels = 64;

void PreparePresentScaler(PresentScaler& scaler, const PresentLayout& layout, int displayWidth, int displayHeight)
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
    // Room after the row for a step that reads 8 columns from near its end.
    scaler.RowBuffer.assign(displayWidth > 0 ? displayWidth + ChunkWidth : 0, 0);

    int segments = displayWidth > 0 ? (displayWidth + SegmentPixels - 1) / SegmentPixels : 0;
    scaler.SegmentColumn.assign(segments + 1, layout.Width > 0 ? layout.Width : 0);
    for (int x = layout.Width - 1; x >= 0; x--)
        scaler.SegmentColumn[scaler.SourceColumn[x] / SegmentPixels] = x;
    for (int i = segments - 1; i >= 0; i--)
        if (scaler.SegmentColumn[i] > scaler.SegmentColumn[i + 1])
            scaler.SegmentColumn[i] = scaler.SegmentColumn[i + 1];
    scaler.Drawn.clear();
    scaler.DrawnBytesPerPixel = 0;
    scaler.ChunkFirst.clear();
    scaler.ChunkOffsets.clear();
#ifdef HAVE_AVX2_SCALING
    if (!__builtin_cpu_supports("avx2") || layout.Width < displayWidth)
        return;
    int chunks = layout.Width / ChunkWidth;
    scaler.ChunkFirst.resize(chunks);
    scaler.ChunkOffsets.resize((size_t)chunks * ChunkWidth);
    for (int c = 0; c < chunks; c++) {
        int first = scaler.SourceColumn[c * ChunkWidth];
        scaler.ChunkFirst[c] = first;
        for (int k = 0; k < ChunkWidth; k++) {
            int offset = scaler.SourceColumn[c * ChunkWidth + k] - first;
            if (offset > ChunkWidth - 1) {  // cannot happen when upscaling; one column at a time then
                scaler.ChunkFirst.clear();
                scaler.ChunkOffsets.clear();
                return;
            }
            scaler.ChunkOffsets[c * ChunkWidth + k] = offset;
        }
    }
#endif
}

#ifdef HAVE_AVX2_SCALING
// Each step loads the 8 display columns starting at the step's first and spreads them over 8
// picture columns with one permutation; the steps not wholly inside [left, right) go one column
// at a time.
__attribute__((target("avx2"))) static void ScaleSpanInChunks(const PresentScaler& scaler, const uint32_t* row,
                                                              uint32_t* target, int left, int right)
{
    int chunks = (int)scaler.ChunkFirst.size();
    const int* first = scaler.ChunkFirst.data();
    const int* offsets = scaler.ChunkOffsets.data();
    const int* column = scaler.SourceColumn.data();
    int begin = (left + ChunkWidth - 1) / ChunkWidth, end = right / ChunkWidth;
    if (end > chunks)
        end = chunks;
    int x = left;
    if (begin < end) {
        for (; x < begin * ChunkWidth; x++)
            target[x] = row[column[x]];
        for (int c = begin; c < end; c++) {
            __m256i pixels = _mm256_loadu_si256((const __m256i*)(row + first[c]));
            __m256i order = _mm256_loadu_si256((const __m256i*)(offsets + c * ChunkWidth));
            _mm256_storeu_si256((__m256i*)(target + c * ChunkWidth), _mm256_permutevar8x32_epi32(pixels, order));
        }
        x = end * ChunkWidth;
    }
    for (; x < right; x++)
        target[x] = row[column[x]];
}
#endif

// Picture columns [left, right) of a scaled row.
static void ScaleSpan(const PresentScaler& scaler, const uint32_t* row, uint32_t* target, int left, int right)
{
#ifdef HAVE_AVX2_SCALING
    if (!scaler.ChunkFirst.empty()) {
        ScaleSpanInChunks(scaler, row, target, left, right);
        return;
    }
#endif
    const int* column = scaler.SourceColumn.data();
    for (int x = left; x < right; x++)
        target[x] = row[column[x]];
}

// Display columns [first, first + count) of a row, converted to target[first...].
static void ConvertSpan(const PresentSource& source, int row, int first, int count, uint32_t* target)
{
    const uint8_t* line = source.Pixels + (ptrdiff_t)row * source.Pitch;
    switch (source.BytesPerPixel) {
    case 1: PaletteToXrgbRow(line + first, source.Palette, target + first, count); break;
    case 2: Rgb565ToXrgbRow((const uint16_t*)line + first, target + first, count); break;
    case 4: XrgbToXrgbRow((const uint32_t*)line + first, target + first, count); break;
    }
}

// Draws picture rows [top, bottom), all showing the display row `row`, in picture columns
// [left, right), which show display columns [first, last).
static void DrawWindowSpan(PresentScaler& scaler, const PresentSource& source, int row, int top, int bottom, int first,
                           int last, int left, int right, uint8_t* origin, int windowPitch)
{
    if (left >= right)
        return;
    uint32_t* line = (uint32_t*)(origin + (ptrdiff_t)top * windowPitch);
    if (scaler.Layout.Width == source.Width) {
        ConvertSpan(source, row, first, last - first, line);
    } else {
        ConvertSpan(source, row, first, last - first, scaler.RowBuffer.data());
        ScaleSpan(scaler, scaler.RowBuffer.data(), line, left, right);
    }
    // A display row shown on several window rows is converted once.
    for (int y = top + 1; y < bottom; y++)
        memcpy(origin + (ptrdiff_t)y * windowPitch + (ptrdiff_t)left * 4, line + left, (size_t)(right - left) * 4);
}

static bool CanDraw(const PresentScaler& scaler, const PresentSource& source)
{
    if (!source.Pixels || source.Width != scaler.SourceWidth || source.Height != scaler.SourceHeight)
        return false;
    return source.BytesPerPixel != 1 || source.Palette;
}

void DrawPresentFrame(PresentScaler& scaler, const PresentSource& source, uint8_t* window, int windowPitch)
{
    const PresentLayout& layout = scaler.Layout;
    if (!CanDraw(scaler, source))
        return;
    uint8_t* origin = window + (ptrdiff_t)layout.Y * windowPitch + (ptrdiff_t)layout.X * 4;
    for (int y = 0; y < layout.Height;) {
        int row = scaler.SourceRow[y], end = y + 1;
        while (end < layout.Height && scaler.SourceRow[end] == row)
            end++;
        DrawWindowSpan(scaler, source, row, y, end, 0, source.Width, 0, layout.Width, origin, windowPitch);
        y = end;
    }
}

int DrawPresentChanges(PresentScaler& scaler, const PresentSource& source, uint8_t* window, int windowPitch, bool all,
                       PresentBand* bands, int maxBands)
{
    const PresentLayout& layout = scaler.Layout;
    if (!CanDraw(scaler, source) || maxBands < 1)
        return 0;
    size_t rowBytes = (size_t)source.Width * source.BytesPerPixel;
    if (scaler.Drawn.size() != rowBytes * source.Height) {
        scaler.Drawn.resize(rowBytes * source.Height);
        all = true;
    }
    if (source.BytesPerPixel != scaler.DrawnBytesPerPixel)
        all = true;
    if (source.BytesPerPixel == 1 && memcmp(source.Palette, scaler.DrawnPalette, sizeof scaler.DrawnPalette) != 0) {
        memcpy(scaler.DrawnPalette, source.Palette, sizeof scaler.DrawnPalette);
        all = true;
    }
    scaler.DrawnBytesPerPixel = source.BytesPerPixel;
    uint8_t* origin = window + (ptrdiff_t)layout.Y * windowPitch + (ptrdiff_t)layout.X * 4;
    int count = 0;
    int segments = (int)scaler.SegmentColumn.size() - 1;
    size_t segmentBytes = (size_t)SegmentPixels * source.BytesPerPixel;
    const int* column = scaler.SegmentColumn.data();
    for (int y = 0; y < layout.Height;) {
        int row = scaler.SourceRow[y], end = y + 1;
        while (end < layout.Height && scaler.SourceRow[end] == row)
            end++;
        const uint8_t* line = source.Pixels + (ptrdiff_t)row * source.Pitch;
        uint8_t* drawn = scaler.Drawn.data() + rowBytes * row;
        auto same = [&](int i) {
            size_t at = segmentBytes * i;
            return !all
                && memcmp(line + at, drawn + at, at + segmentBytes < rowBytes ? segmentBytes : rowBytes - at) == 0;
        };
        // Runs of segments that changed.
        int left = layout.Width, right = 0;
        for (int i = 0; i < segments;) {
            if (same(i)) {
                i++;
                continue;
            }
            int stop = i + 1;
            while (stop < segments && !same(stop))
                stop++;
            int first = i * SegmentPixels,
                last = stop * SegmentPixels < source.Width ? stop * SegmentPixels : source.Width;
            memcpy(drawn + (size_t)first * source.BytesPerPixel, line + (size_t)first * source.BytesPerPixel,
                   (size_t)(last - first) * source.BytesPerPixel);
            DrawWindowSpan(scaler, source, row, y, end, first, last, column[i], column[stop], origin, windowPitch);
            if (column[i] < left)
                left = column[i];
            if (column[stop] > right)
                right = column[stop];
            i = stop;
        }
        if (left < right) {
            PresentBand* band = count > 0 ? &bands[count - 1] : nullptr;
            if (band && (band->Bottom == y || count == maxBands)) {
                band->Bottom = end;
                if (left < band->Left)
                    band->Left = left;
                if (right > band->Right)
                    band->Right = right;
            } else {
                bands[count++] = PresentBand{y, end, left, right};
            }
        }
        y = end;
    }
    return count;
}

void ClearWindowImage(uint8_t* window, int windowPitch, int width, int height)
{
    for (int y = 0; y < height; y++)
        memset(window + (ptrdiff_t)y * windowPitch, 0, (size_t)width * 4);
}
