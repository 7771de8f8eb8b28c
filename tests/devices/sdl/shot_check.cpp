// Checks a picture of the X screen (binary PPM): the display's background
// color fills a centred 4:3 area that spans the screen's width or height,
// and whatever lies outside that area is black.
// With --box-text, checks a picture of the fatal error's message box instead:
// its two text lines, "Программа прервана" and "Ошибка в InitDirectSound", are
// drawn in a fixed-width font with one glyph a letter, so their widths stand as
// 18 to 24. Cyrillic shown as the bytes of its UTF-8 (two glyphs a letter) or
// not at all gives another ratio.
// Usage: window_shot_check FILE.ppm RED GREEN BLUE TOLERANCE
//        window_shot_check --box-text FILE.ppm
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Reads a binary PPM of 8 or 16 bits a channel into 8-bit RGB.
static bool ReadPpm(const char* path, int* width, int* height, std::vector<unsigned char>* pixels)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    int maxValue = 0;
    bool ok = fscanf(file, "P6 %d %d %d", width, height, &maxValue) == 3 && (maxValue == 255 || maxValue == 65535)
        && *width > 0 && *height > 0 && fgetc(file) != EOF;
    if (ok) {
        size_t samples = (size_t)*width * *height * 3;
        int bytes = maxValue == 255 ? 1 : 2;
        std::vector<unsigned char> raw(samples * bytes);
        ok = fread(raw.data(), 1, raw.size(), file) == raw.size();
        pixels->resize(samples);
        for (size_t i = 0; ok && i < samples; i++)
            (*pixels)[i] = bytes == 1 ? raw[i] : (unsigned char)((raw[2 * i] << 8 | raw[2 * i + 1]) * 255 / 65535);
    }
    fclose(file);
    return ok;
}

// Rows of light text on the box's dark ground, in bands from the top; the first two are the text lines.
static int CheckBoxText(const char* path)
{
    int width, height;
    std::vector<unsigned char> pixels;
    if (!ReadPpm(path, &width, &height, &pixels)) {
        fprintf(stderr, "cannot read %s\n", path);
        return 2;
    }
    auto at = [&](int x, int y) { return &pixels[((size_t)y * width + x) * 3]; };
    const unsigned char* ground = at(1, 1);
    auto ink = [&](int x, int y) {
        const unsigned char* p = at(x, y);
        return p[0] + p[1] + p[2] > ground[0] + ground[1] + ground[2] + 150;
    };
    struct Band {
        int Top, Bottom, Left, Right;
    };
    std::vector<Band> bands;
    bool inside = false;
    for (int y = 0; y < height; y++) {
        int left = width, right = -1;
        for (int x = 0; x < width; x++)
            if (ink(x, y)) {
                if (x < left)
                    left = x;
                right = x;
            }
        if (right < 0) {
            inside = false;
            continue;
        }
        if (!inside)
            bands.push_back({y, y, left, right});
        inside = true;
        Band& band = bands.back();
        band.Bottom = y;
        if (left < band.Left)
            band.Left = left;
        if (right > band.Right)
            band.Right = right;
    }
    for (const Band& b : bands)
        printf("ink rows %d-%d, columns %d-%d\n", b.Top, b.Bottom, b.Left, b.Right);
    if (bands.size() < 2) {
        fprintf(stderr, "fewer than two lines of text\n");
        return 1;
    }
    double first = bands[0].Right - bands[0].Left + 1, second = bands[1].Right - bands[1].Left + 1;
    double ratio = first / second;
    printf("line widths %.0f and %.0f pixels, ratio %.2f (18 to 24 letters: 0.75)\n", first, second, ratio);
    if (ratio < 0.68 || ratio > 0.82) {
        fprintf(stderr, "the first line is not 18 glyphs to the second's 24: its Cyrillic is not drawn as letters\n");
        return 1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--box-text")
        return CheckBoxText(argv[2]);
    if (argc != 6) {
        fprintf(stderr, "usage: %s FILE.ppm RED GREEN BLUE TOLERANCE\n", argv[0]);
        return 2;
    }
    int width, height;
    std::vector<unsigned char> pixels;
    if (!ReadPpm(argv[1], &width, &height, &pixels)) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    int want[3] = {atoi(argv[2]), atoi(argv[3]), atoi(argv[4])};
    int tolerance = atoi(argv[5]);
    auto at = [&](int x, int y) { return &pixels[((size_t)y * width + x) * 3]; };
    auto isBackground = [&](const unsigned char* p) {
        for (int c = 0; c < 3; c++)
            if (abs(p[c] - want[c]) > tolerance)
                return false;
        return true;
    };

    // The bounding box of the background-colored pixels.
    int left = width, right = -1, top = height, bottom = -1;
    long background = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (isBackground(at(x, y))) {
                background++;
                if (x < left)
                    left = x;
                if (x > right)
                    right = x;
                if (y < top)
                    top = y;
                if (y > bottom)
                    bottom = y;
            }
    if (background == 0) {
        const unsigned char* p = at(width / 2, height / 2);
        fprintf(stderr, "no pixel of the background color; the centre is (%d,%d,%d)\n", p[0], p[1], p[2]);
        return 1;
    }
    int boxWidth = right - left + 1, boxHeight = bottom - top + 1;
    printf("screen %dx%d, background area %dx%d at (%d,%d)\n", width, height, boxWidth, boxHeight, left, top);
    bool ok = true;
    // 4:3 within a pixel of rounding, and as large as the screen allows.
    if (abs(boxWidth * 3 - boxHeight * 4) > 4) {
        fprintf(stderr, "the area is not 4:3\n");
        ok = false;
    }
    if (boxWidth != width && boxHeight != height) {
        fprintf(stderr, "the area spans neither the screen's width nor its height\n");
        ok = false;
    }
    if (abs(left - (width - right - 1)) > 1 || abs(top - (height - bottom - 1)) > 1) {
        fprintf(stderr, "the area is not centred\n");
        ok = false;
    }
    // The game may draw things on the background; most of the area is still background.
    double share = (double)background / ((double)boxWidth * boxHeight);
    if (share < 0.8) {
        fprintf(stderr, "only %.1f%% of the area is background\n", share * 100);
        ok = false;
    }
    long lit = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            if (x >= left && x <= right && y >= top && y <= bottom)
                continue;
            const unsigned char* p = at(x, y);
            if (p[0] > 4 || p[1] > 4 || p[2] > 4)
                lit++;
        }
    if (lit > 0) {
        fprintf(stderr, "%ld pixels outside the area are not black\n", lit);
        ok = false;
    }
    return ok ? 0 : 1;
}
