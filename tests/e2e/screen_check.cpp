// Checks a "screen.bmp" written by the game while the ship was held against
// one side of the screen with fire held: the file's header, and that the
// background, the ship, the player's shots, the stars, the health bar and the
// frame-rate label each show where they belong.
//
// Pixels come from ImageMagick's reading of the files (binary PPM), so the
// file is checked by a reader nobody here wrote. The sheets are compared as
// they look after the trip through the display's 5-6-5 and the file's 5-5-5,
// hence the tolerance of a few levels.
//
// Usage: e2e_screen_check SCREEN.bmp SCREEN.ppm SHEETS REFERENCE.ppm SHIP_X SHOT_SHEET SHOT_X
//   SCREEN.bmp     '-' when SCREEN.ppm is a picture of the X screen itself (no file header)
//   SHEETS         folder with ship.ppm, star.ppm and SHOT_SHEET.ppm (the data sheets as PPM)
//   REFERENCE.ppm  a replay's screenshot, for the shape of the label "Fps - "
//   SHIP_X         the ship's expected x (its frame's left edge; y is the start row 638)
//   SHOT_X         the expected x of the shots fired from there
// Exit status: 0 all good, 1 a check failed, 2 bad use; 3 the ship is not yet at
// SHIP_X, 4 not yet three shots above it (the caller may look again later).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[((size_t)y * width + x) * 3]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

bool ReadPpm(const std::string& path, Image* image)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    int maxValue = 0;
    bool ok = fscanf(file, "P6 %d %d %d", &image->width, &image->height, &maxValue) == 3 && maxValue == 255
        && image->width > 0 && image->height > 0 && fgetc(file) != EOF;
    if (ok) {
        image->rgb.resize((size_t)image->width * image->height * 3);
        ok = fread(image->rgb.data(), 1, image->rgb.size(), file) == image->rgb.size();
    }
    fclose(file);
    return ok;
}

const int Width = 1024, Height = 768;
const int ShipY = 638, ShipStartX = 412;
const int ShipFrameWidth = 200, ShipFrameHeight = 100;
// The game's background (15,15,15) after 5-6-5 and 5-5-5: (8,8,8).
const int Background[3] = {8, 8, 8};
// On the X screen, after 5-6-5 alone: (8,12,8).
const int ScreenBackground[3] = {8, 12, 8};
const int* BackgroundColor = Background;
const int Tolerance = 12;

int Failures = 0;

void Fail(const char* format, const std::string& detail = "")
{
    fprintf(stderr, "FAIL: ");
    fprintf(stderr, format, detail.c_str());
    fprintf(stderr, "\n");
    Failures++;
}

bool Near(const unsigned char* p, const int* want, int tolerance)
{
    for (int c = 0; c < 3; c++)
        if (abs(p[c] - want[c]) > tolerance)
            return false;
    return true;
}

bool Near(const unsigned char* a, const unsigned char* b, int tolerance)
{
    int want[3] = {b[0], b[1], b[2]};
    return Near(a, want, tolerance);
}

bool IsBackground(const unsigned char* p)
{
    return Near(p, BackgroundColor, 4);
}
bool IsMagenta(const unsigned char* p)
{
    return p[0] == 255 && p[1] == 0 && p[2] == 255;
}
bool IsWhite(const unsigned char* p)
{
    return p[0] >= 230 && p[1] >= 230 && p[2] >= 230;
}
bool IsBarGreen(const unsigned char* p)
{
    return p[0] <= 40 && p[1] >= 190 && p[2] <= 40;
}
// The label's (255,255,40), solid (edge pixels blended with what lies below are not counted).
bool IsLabelYellow(const unsigned char* p)
{
    return p[0] >= 200 && p[1] >= 200 && p[2] <= 110;
}

// A sprite's opaque pixels, in the sheet's coordinates.
struct Mask {
    std::vector<int> xs, ys;
};

Mask OpaquePixels(const Image& sheet, int left, int width, int height)
{
    Mask mask;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (!IsMagenta(sheet.At(left + x, y))) {
                mask.xs.push_back(left + x);
                mask.ys.push_back(y);
            }
    return mask;
}

// Share of the mask's visible pixels that the screen shows in the sheet's
// colors when the frame at sheet column `left` is drawn at (x, y); `visible`
// receives how many pixels fell on the screen outside `skip`.
struct Box {
    int left, top, right, bottom;  // inclusive
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

double MatchShare(const Image& screen, const Image& sheet, const Mask& mask, int left, int x, int y, int* visible,
                  const Box* skip = nullptr)
{
    int seen = 0, same = 0;
    for (size_t i = 0; i < mask.xs.size(); i++) {
        int sx = x + mask.xs[i] - left, sy = y + mask.ys[i];
        if (!screen.Inside(sx, sy) || (skip && skip->Holds(sx, sy)))
            continue;
        seen++;
        if (Near(screen.At(sx, sy), sheet.At(mask.xs[i], mask.ys[i]), Tolerance))
            same++;
    }
    if (visible)
        *visible = seen;
    return seen ? (double)same / seen : 0.0;
}

uint32_t Le32(const unsigned char* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24;
}
uint16_t Le16(const unsigned char* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

void CheckHeader(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file) {
        Fail("cannot open %s", path);
        return;
    }
    unsigned char h[54];
    bool read = fread(h, 1, sizeof h, file) == sizeof h;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fclose(file);
    if (!read) {
        Fail("%s is shorter than a BMP header", path);
        return;
    }
    const uint32_t expectedSize = 54 + 2048 * 768;
    struct {
        const char* name;
        uint32_t got, want;
    } fields[] = {
        {"signature", Le16(h), 'B' | 'M' << 8},
        {"file size field", Le32(h + 2), expectedSize},
        {"length of the file", (uint32_t)size, expectedSize},
        {"pixel data offset", Le32(h + 10), 54},
        {"info header size", Le32(h + 14), 40},
        {"width", Le32(h + 18), Width},
        {"height", Le32(h + 22), Height},
        {"planes", Le16(h + 26), 1},
        {"bits per pixel", Le16(h + 28), 16},
        {"compression", Le32(h + 30), 0},
        {"image size", Le32(h + 34), 2048 * 768},
    };
    for (auto& field : fields)
        if (field.got != field.want) {
            char text[160];
            snprintf(text, sizeof text, "%s: %u, expected %u", field.name, (unsigned)field.got, (unsigned)field.want);
            Fail("header %s", text);
        }
}

void CheckBackground(const Image& screen)
{
    long count = 0;
    for (int y = 0; y < Height; y++)
        for (int x = 0; x < Width; x++)
            if (IsBackground(screen.At(x, y)))
                count++;
    double share = (double)count / (Width * Height);
    printf("background: %.1f%% of the screen\n", 100 * share);
    if (share < 0.85)
        Fail("%s", "less than 85% of the screen shows the background");
}

// The ship's hull: the pixels opaque and alike in all three frames (only the
// engine flame flickers).
Mask HullMask(const Image& ship)
{
    Mask hull;
    for (int y = 0; y < ShipFrameHeight; y++)
        for (int x = 0; x < ShipFrameWidth; x++) {
            const unsigned char* a = ship.At(x, y);
            if (IsMagenta(a))
                continue;
            bool same = true;
            for (int frame = 1; frame < 3 && same; frame++) {
                const unsigned char* b = ship.At(x + frame * ShipFrameWidth, y);
                same = !IsMagenta(b) && Near(a, b, 0);
            }
            if (same) {
                hull.xs.push_back(x);
                hull.ys.push_back(y);
            }
        }
    return hull;
}

// Returns false when the ship is not (yet) at shipX.
bool CheckShip(const Image& screen, const Image& ship, int shipX)
{
    Mask hull = HullMask(ship);
    if (hull.xs.size() < 2000) {
        Fail("%s", "the ship sheet has too few hull pixels to look for");
        return true;
    }
    // The health bar is drawn over the ship.
    Box bar{49, 737, 200, 753};
    // Every place the ship can be on its start row: 412 - 5n, or a side's limit.
    int bestX = 0, bestVisible = 0;
    double best = -1, atExpected = 0;
    std::vector<int> candidates{-70, 894};
    for (int x = ShipStartX; x > -70; x -= 5)
        candidates.push_back(x);
    for (int x = ShipStartX + 5; x < 894; x += 5)
        candidates.push_back(x);
    for (int x : candidates) {
        int visible = 0;
        double share = MatchShare(screen, ship, hull, 0, x, ShipY, &visible, &bar);
        if (x == shipX)
            atExpected = share;
        if (share > best)
            best = share, bestX = x, bestVisible = visible;
    }
    // Enemy shots and sparks may lie over a part of it.
    const double enough = 0.75;
    printf("ship: %.1f%% of the hull matches at x %d (best: %.1f%% at x %d, %d pixels visible)\n", 100 * atExpected,
           shipX, 100 * best, bestX, bestVisible);
    if (atExpected >= enough)
        return true;
    bool onItsWay =
        (bestX - ShipStartX) * (shipX - ShipStartX) >= 0 && abs(bestX - ShipStartX) < abs(shipX - ShipStartX);
    if (best >= enough && onItsWay) {
        printf("the ship is still on its way to x %d\n", shipX);
        return false;
    }
    if (best >= enough) {
        Fail("%s", "the ship is at x " + std::to_string(bestX) + ", not on its way to x " + std::to_string(shipX));
        return true;
    }
    Fail("%s", "the ship is nowhere on its row at y 638");
    return true;
}

// Returns false when fewer than three shots have left from shotX yet.
bool CheckShots(const Image& screen, const Image& sheet, int shotX)
{
    Mask mask = OpaquePixels(sheet, 0, sheet.width, sheet.height);
    std::vector<int> found;
    // Above the muzzle flash (drawn from y 588 while the ship stands at 638).
    for (int y = -sheet.height + 10; y + sheet.height <= 588; y++) {
        int visible = 0;
        double share = MatchShare(screen, sheet, mask, 0, shotX, y, &visible);
        if (share < 0.85 || visible < (int)mask.xs.size() / 3)
            continue;
        if (!found.empty() && y - found.back() < sheet.height / 2)
            continue;
        found.push_back(y);
    }
    std::string list;
    for (int y : found)
        list += " " + std::to_string(y);
    printf("player shots at x %d: %zu, at y%s\n", shotX, found.size(), list.c_str());
    if (found.size() < 3) {
        printf("fewer than three shots above the ship\n");
        return false;
    }
    // One shot leaves every 6 frames and flies 10 pixels a frame; a shot
    // that hit something is gone, so the gaps are multiples of 60 pixels.
    for (size_t i = 1; i < found.size(); i++)
        if ((found[i] - found[i - 1]) % 60 != 0) {
            Fail("%s", "shots at y" + list + ": not 60 pixels apart (or a multiple)");
            break;
        }
    return true;
}

uint32_t RandState = 1;
int Rand()
{
    RandState = RandState * 214013u + 2531011u;
    return (int)((RandState >> 16) & 0x7FFF);
}

void CheckStars(const Image& screen, const Image& sheet)
{
    Mask cells[3];
    for (int frame = 0; frame < 3; frame++)
        cells[frame] = OpaquePixels(sheet, 16 * frame, 16, 16);
    // The star field is the first thing the game draws from its random source.
    int found = 0, counted = 0;
    int regions[4][4] = {};
    for (int i = 0; i < 300; i++) {
        int x = Rand() % Width;
        int y = Rand() % Height;
        double best = 0;
        int visible = 0;
        for (int frame = 0; frame < 3; frame++) {
            int seen = 0;
            double share = MatchShare(screen, sheet, cells[frame], 16 * frame, x, y, &seen);
            if (share > best)
                best = share, visible = seen;
        }
        if (visible < 3)
            continue;  // off the edge
        counted++;
        if (best >= 0.9) {
            found++;
            regions[y * 4 / Height][x * 4 / Width]++;
        }
    }
    int regionsWithStars = 0;
    for (auto& row : regions)
        for (int n : row)
            regionsWithStars += n > 0;
    printf("stars: %d of %d in place, in %d of 16 regions of the screen\n", found, counted, regionsWithStars);
    if (found < counted * 85 / 100)
        Fail("%s", "fewer than 85% of the stars show at their places");
    if (regionsWithStars < 16)
        Fail("%s", "the stars are not scattered over the whole screen");
}

// Share of white pixels on the border of the rectangle (left, top)-(right, bottom).
double WhiteBorder(const Image& screen, int left, int top, int right, int bottom)
{
    int edge = 0, white = 0;
    for (int x = left; x <= right; x++)
        for (int y : {top, bottom})
            edge++, white += IsWhite(screen.At(x, y));
    for (int y = top + 1; y < bottom; y++)
        for (int x : {left, right})
            edge++, white += IsWhite(screen.At(x, y));
    return (double)white / edge;
}

// Enemy shots, sparks and explosions are drawn over the bar, so a part of it
// may be hidden.
void CheckHealthBar(const Image& screen)
{
    // Outline: 152 x 17 from (49, 737), and not a pixel beside.
    double outline = WhiteBorder(screen, 49, 737, 200, 753);
    double outside = WhiteBorder(screen, 48, 736, 201, 754), inside = WhiteBorder(screen, 50, 738, 199, 752);
    printf("health bar outline: %.0f%% white (one pixel further out %.0f%%, further in %.0f%%)\n", 100 * outline,
           100 * outside, 100 * inside);
    if (outline < 0.8 || outside > 0.2 || inside > 0.2)
        Fail("%s", "the health bar's white outline is not at (49,737)-(200,753)");
    // Fill: from x 50, 15 rows from y 738, hitPoints x 150 / 1000 wide; green from 660 hit points up.
    auto greenRows = [&](int x) {
        int n = 0;
        for (int y = 738; y <= 752; y++)
            n += IsBarGreen(screen.At(x, y));
        return n;
    };
    int width = 0, greenColumns = 0;
    for (int x = 50; x < 200; x++)
        if (greenRows(x) >= 5)
            width = x - 49;
    for (int x = 50; x < 50 + width; x++)
        greenColumns += greenRows(x) == 15;
    const unsigned char* p = screen.At(50, 745);
    printf("health bar fill: %d pixels wide, %d columns all green; (50,745) is (%d,%d,%d)\n", width, greenColumns, p[0],
           p[1], p[2]);
    if (width < 99)
        Fail("%s", "the health bar's green fill is not at least 99 pixels wide from x 50");
    if (greenColumns < width * 8 / 10)
        Fail("%s", "the green fill does not fill the bar's 15 rows");
    for (int y = 738; y <= 752; y++)
        if (IsBarGreen(screen.At(48, y)) || IsBarGreen(screen.At(201, y)) || IsBarGreen(screen.At(49, y))) {
            Fail("%s", "green beside the health bar");
            break;
        }
    for (int x = 50; x < 200; x++)
        if (IsBarGreen(screen.At(x, 736)) || IsBarGreen(screen.At(x, 754))) {
            Fail("%s", "green above or below the health bar");
            break;
        }
}

void CheckLabel(const Image& screen, const Image& reference)
{
    // Solid yellow pixels in the label's box.
    int inBox = 0;
    for (int y = 5; y <= 22; y++)
        for (int x = 10; x <= 100; x++)
            inBox += IsLabelYellow(screen.At(x, y));
    printf("frame-rate label: %d yellow pixels in (10,5)-(100,22)\n", inBox);
    if (inBox < 40)
        Fail("%s", "no frame-rate label in yellow at (10, 5)");

    // The shape of "Fps - ": the replay draws the same label with the same
    // font; its digits differ. The glyphs are the runs of columns with yellow;
    // the prefix is all but the last three (the digits).
    std::vector<std::pair<int, int>> glyphs;
    for (int x = 0; x < 200; x++) {
        bool any = false;
        for (int y = 0; y < 40 && !any; y++)
            any = IsLabelYellow(reference.At(x, y));
        if (!any)
            continue;
        if (!glyphs.empty() && glyphs.back().second == x - 1)
            glyphs.back().second = x;
        else
            glyphs.push_back({x, x});
    }
    if (glyphs.size() < 7) {
        Fail("%s", "the replay's label has fewer than 7 glyphs: cannot tell the prefix \"Fps - \"");
        return;
    }
    int prefixEnd = glyphs[glyphs.size() - 4].second;
    int textPixels = 0, shown = 0, stray = 0;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x <= prefixEnd; x++) {
            bool text = IsLabelYellow(reference.At(x, y));
            bool yellow = IsLabelYellow(screen.At(x, y));
            textPixels += text;
            shown += text && yellow;
            stray += !text && yellow;
        }
    printf("label prefix (x 0..%d): %d of the replay's %d text pixels yellow, %d other yellow pixels\n", prefixEnd,
           shown, textPixels, stray);
    if (glyphs.front().first < 10 || glyphs.front().first > 13)
        Fail("%s", "the replay's label does not start at x 10");
    if (shown < textPixels * 95 / 100 || textPixels < 20)
        Fail("%s", "the label's \"Fps - \" is not drawn as the replay draws it");
    if (stray > textPixels / 4)
        Fail("%s", "yellow pixels around the label's \"Fps - \" that the replay does not have");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 8) {
        fprintf(stderr, "usage: %s SCREEN.bmp SCREEN.ppm SHEETS REFERENCE.ppm SHIP_X SHOT_SHEET SHOT_X\n", argv[0]);
        return 2;
    }
    std::string sheets = argv[3];
    Image screen, reference, ship, star, shot;
    struct {
        Image* image;
        std::string path;
    } inputs[] = {{&screen, argv[2]},
                  {&reference, argv[4]},
                  {&ship, sheets + "/ship.ppm"},
                  {&star, sheets + "/star.ppm"},
                  {&shot, sheets + "/" + argv[6] + ".ppm"}};
    for (auto& input : inputs)
        if (!ReadPpm(input.path, input.image)) {
            fprintf(stderr, "cannot read %s\n", input.path.c_str());
            return 2;
        }
    if (ship.width != 3 * ShipFrameWidth || ship.height != ShipFrameHeight || star.width != 48 || star.height != 16) {
        fprintf(stderr, "unexpected sheet sizes: ship %dx%d, star %dx%d\n", ship.width, ship.height, star.width,
                star.height);
        return 2;
    }
    int shipX = atoi(argv[5]), shotX = atoi(argv[7]);

    if (strcmp(argv[1], "-") == 0)
        BackgroundColor = ScreenBackground;
    else
        CheckHeader(argv[1]);
    if (screen.width != Width || screen.height != Height || reference.width != Width || reference.height != Height) {
        fprintf(stderr, "FAIL: pictures of %dx%d and %dx%d, expected %dx%d\n", screen.width, screen.height,
                reference.width, reference.height, Width, Height);
        return 1;
    }
    bool shipInPlace = CheckShip(screen, ship, shipX);
    bool shotsInPlace = shipInPlace && CheckShots(screen, shot, shotX);
    if (Failures == 0 && !shipInPlace)
        return 3;
    if (Failures == 0 && !shotsInPlace)
        return 4;
    CheckBackground(screen);
    CheckStars(screen, star);
    CheckHealthBar(screen);
    CheckLabel(screen, reference);
    if (Failures) {
        fprintf(stderr, "%d check(s) failed\n", Failures);
        return 1;
    }
    printf("screen.bmp shows what belongs where\n");
    return 0;
}
