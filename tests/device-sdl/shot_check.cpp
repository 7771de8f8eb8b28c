// Checks a picture of the X screen (binary PPM): the display's background
// color fills a centred 4:3 area that spans the screen's width or height,
// and whatever lies outside that area is black.
// Usage: window_shot_check FILE.ppm RED GREEN BLUE TOLERANCE
#include <cstdio>
#include <cstdlib>
#include <vector>

// Reads a binary PPM of 8 or 16 bits a channel into 8-bit RGB.
static bool ReadPpm(const char* path, int* width, int* height, std::vector<unsigned char>* pixels)
{
    FILE* file = fopen(path, "rb");
    if (!file) return false;
    int maxValue = 0;
    bool ok = fscanf(file, "P6 %d %d %d", width, height, &maxValue) == 3 && (maxValue == 255 || maxValue == 65535)
              && *width > 0 && *height > 0 && fgetc(file) != EOF;
    if (ok) {
        size_t samples = (size_t) *width * *height * 3;
        int bytes = maxValue == 255 ? 1 : 2;
        std::vector<unsigned char> raw(samples * bytes);
        ok = fread(raw.data(), 1, raw.size(), file) == raw.size();
        pixels->resize(samples);
        for (size_t i = 0; ok && i < samples; i++)
            (*pixels)[i] = bytes == 1 ? raw[i] : (unsigned char) ((raw[2 * i] << 8 | raw[2 * i + 1]) * 255 / 65535);
    }
    fclose(file);
    return ok;
}

int main(int argc, char** argv)
{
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
    auto at = [&](int x, int y) { return &pixels[((size_t) y * width + x) * 3]; };
    auto isBackground = [&](const unsigned char* p) {
        for (int c = 0; c < 3; c++)
            if (abs(p[c] - want[c]) > tolerance) return false;
        return true;
    };

    // The bounding box of the background-colored pixels.
    int left = width, right = -1, top = height, bottom = -1;
    long background = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (isBackground(at(x, y))) {
                background++;
                if (x < left) left = x;
                if (x > right) right = x;
                if (y < top) top = y;
                if (y > bottom) bottom = y;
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
    double share = (double) background / ((double) boxWidth * boxHeight);
    if (share < 0.8) {
        fprintf(stderr, "only %.1f%% of the area is background\n", share * 100);
        ok = false;
    }
    long lit = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            if (x >= left && x <= right && y >= top && y <= bottom) continue;
            const unsigned char* p = at(x, y);
            if (p[0] > 4 || p[1] > 4 || p[2] > 4) lit++;
        }
    if (lit > 0) {
        fprintf(stderr, "%ld pixels outside the area are not black\n", lit);
        ok = false;
    }
    return ok ? 0 : 1;
}
