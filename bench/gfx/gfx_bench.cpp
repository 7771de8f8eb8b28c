// Sprite blits, fills and whole frames through the drawing interface, each
// beside SDL2's software blitter on the same RGB565 pixels (color key, with and
// without RLE acceleration) and beside memset/memcpy of the same bytes.
//
// The machine is shared and noisy, so every benchmark runs all its variants in
// turn within one loop, in an order shuffled every turn, and compares the medians
// of their batch times; the table at the end holds the median of each ratio over
// the repetitions (5 unless --benchmark_repetitions says otherwise).
//
// The frames are drawn twice: from synthetic sprites (about half opaque) and from
// the real sheets in data/ (about a quarter opaque), when the program runs from
// the folder that holds data/.
#include "app/shell.h"
#include "bench/support/bench_figures.h"
#include "gfx/bitmap.h"
#include "gfx/display.h"
#include "gfx/draw.h"
#include "tests/support/test_window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const uint16_t Key = 0xF81F;

enum Pattern { Ship, Disc, Noise };
const char* PatternName[] = {"ship", "disc", "noise"};

// Whether pixel (x, y) of a width x height sprite is opaque. Ship: hull, wings set
// apart from it and engine pods, several runs on most rows; disc: one run per row;
// noise: each pixel opaque with probability 1/2. All about half opaque.
bool Opaque(Pattern pattern, int x, int y, int width, int height, std::mt19937& random)
{
    if (pattern == Noise)
        return random() % 2 == 0;
    double u = (x + 0.5 - width / 2.0) / (width / 2.0), v = (y + 0.5 - height / 2.0) / (height / 2.0);
    if (pattern == Disc)
        return u * u + v * v < 0.64;
    double au = std::fabs(u);
    bool hull = u * u / 0.07 + v * v / 0.95 < 1;
    bool wing = v > -0.25 && v < 0.4 && au > 0.34 && au < 0.97 - (v + 0.25) * 0.4;
    bool pod = (au - 0.62) * (au - 0.62) + (v - 0.62) * (v - 0.62) < 0.04;
    bool fin = v > 0.55 && au > 0.12 && au < 0.3;
    return hull || wing || pod || fin;
}

// A sprite as a color-keyed surface of ours and the same pixels as SDL surfaces;
// the sprite is the rectangle at SheetX of them (0 for a surface of its own).
struct Sprite {
    int Width = 0, Height = 0;
    int SheetX = 0;
    double Coverage = 0;
    IDirectDrawSurface7* Surface = nullptr;
    SDL_Surface* Plain = nullptr;
    SDL_Surface* Rle = nullptr;
    std::vector<uint8_t> Bytes;  // the sprite's pixels, rows packed (for memcpy)
    bool Owner = true;           // frees the surfaces (one of a sheet's frames does)
};

void FreeSprite(Sprite& s)
{
    if (!s.Owner)
        return;
    s.Surface->Release();
    SDL_FreeSurface(s.Plain);
    SDL_FreeSurface(s.Rle);
}

// The frames of a real sheet, `frames` cells side by side, sharing the sheet's surfaces.
std::vector<Sprite> SheetSprites(const char* path, int frames)
{
    std::vector<Sprite> sprites;
    IDirectDrawSurface7* sheet = LoadBitmapSurface(path);
    if (!sheet)
        return sprites;
    uint8_t* pixels;
    int32_t pitch;
    LockSurface(sheet, &pixels, &pitch);
    int width = sheet->Width, height = sheet->Height;
    SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* rle = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
    for (int y = 0; y < height; y++) {
        memcpy((uint8_t*)plain->pixels + (size_t)y * plain->pitch, pixels + (size_t)y * pitch, (size_t)width * 2);
        memcpy((uint8_t*)rle->pixels + (size_t)y * rle->pitch, pixels + (size_t)y * pitch, (size_t)width * 2);
    }
    SDL_SetColorKey(plain, SDL_TRUE, Key);
    SDL_SetColorKey(rle, SDL_TRUE, Key);
    SDL_SetSurfaceRLE(rle, 1);
    for (int f = 0; f < frames; f++) {
        Sprite s;
        s.Width = width / frames;
        s.Height = height;
        s.SheetX = f * s.Width;
        s.Surface = sheet;
        s.Plain = plain;
        s.Rle = rle;
        s.Owner = f == 0;
        int opaque = 0;
        for (int y = 0; y < height; y++) {
            const uint8_t* row = pixels + (size_t)y * pitch + (size_t)s.SheetX * 2;
            s.Bytes.insert(s.Bytes.end(), row, row + (size_t)s.Width * 2);
            for (int x = 0; x < s.Width; x++) {
                uint16_t v;
                memcpy(&v, row + 2 * x, 2);
                opaque += v != Key;
            }
        }
        s.Coverage = (double)opaque / (s.Width * s.Height);
        sprites.push_back(s);
    }
    UnlockSurface(sheet);
    return sprites;
}

Sprite MakeSprite(int width, int height, Pattern pattern, unsigned seed)
{
    std::mt19937 random(seed);
    Sprite s;
    s.Width = width;
    s.Height = height;
    s.Surface = CreateOffscreenSurface(width, height);
    ApplyColorKey(s.Surface);
    s.Plain = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
    s.Rle = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
    s.Bytes.resize((size_t)width * height * 2);
    uint8_t* pixels;
    int32_t pitch;
    LockSurface(s.Surface, &pixels, &pitch);
    int opaque = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint16_t v = (uint16_t)random();
            if (v == Key)
                v = 0x1234;
            if (Opaque(pattern, x, y, width, height, random))
                opaque++;
            else
                v = Key;
            memcpy(pixels + (size_t)y * pitch + x * 2, &v, 2);
            memcpy((uint8_t*)s.Plain->pixels + (size_t)y * s.Plain->pitch + x * 2, &v, 2);
            memcpy((uint8_t*)s.Rle->pixels + (size_t)y * s.Rle->pitch + x * 2, &v, 2);
            memcpy(&s.Bytes[((size_t)y * width + x) * 2], &v, 2);
        }
    UnlockSurface(s.Surface);
    s.Coverage = (double)opaque / (width * height);
    SDL_SetColorKey(s.Plain, SDL_TRUE, Key);
    SDL_SetColorKey(s.Rle, SDL_TRUE, Key);
    SDL_SetSurfaceRLE(s.Rle, 1);
    return s;
}

SDL_Surface* SdlScreen = nullptr;  // the same pixel memory as DrawSurface
uint8_t* ScreenPixels = nullptr;
size_t ScreenBytes = 0;  // the surface's memory, row padding included
size_t ScreenPitch = 0;
size_t ShownBytes = 0;  // what a clear must write at least: the rows without padding

struct Place {
    int X, Y;
};

// Positions that keep a width x height sprite wholly on the screen.
std::vector<Place> Places(int count, int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Place> places(count);
    for (Place& p : places)
        p = Place{(int)(random() % (ScreenWidth - width + 1)), (int)(random() % (ScreenHeight - height + 1))};
    return places;
}

void Ours(const Sprite& s, const Place& p)
{
    DrawSprite(p.X, p.Y, s.SheetX, 0, s.Width, s.Height, s.Surface);
}

void Sdl(const Sprite& s, const Place& p, bool rle)
{
    SDL_Rect from = {s.SheetX, 0, s.Width, s.Height};
    SDL_Rect at = {p.X, p.Y, 0, 0};
    SDL_BlitSurface(rle ? s.Rle : s.Plain, &from, SdlScreen, &at);
}

void Rows(const Sprite& s, const Place& p)
{
    for (int y = 0; y < s.Height; y++)
        memcpy(ScreenPixels + (size_t)(p.Y + y) * ScreenPitch + p.X * 2, &s.Bytes[(size_t)y * s.Width * 2],
               (size_t)s.Width * 2);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Reads the whole screen surface, as the frame's copy to the screen does: every
// variant starts from the same cache state, whatever ran before it (SDL's fill,
// for one, writes around the cache and leaves the surface cold).
void ReadScreen()
{
    uint64_t sum = 0;
    for (size_t i = 0; i < ScreenBytes; i += 64) {
        uint64_t v;
        memcpy(&v, ScreenPixels + i, 8);
        sum += v;
    }
    benchmark::DoNotOptimize(sum);
}

// Runs the variants in turn, each as one timed batch per turn, in an order shuffled
// every turn; ours (variant 0) gives the benchmark's time. Returns the median batch
// time of each variant, per unit of work (ns).
std::vector<double> Interleave(benchmark::State& state, const std::vector<std::function<void()>>& variants, double per)
{
    std::vector<std::vector<double>> times(variants.size());
    std::vector<size_t> order(variants.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::mt19937 shuffle(12345);
    for (auto _ : state) {
        std::shuffle(order.begin(), order.end(), shuffle);
        double ours = 0;
        for (size_t v : order) {
            state.PauseTiming();
            ReadScreen();
            state.ResumeTiming();
            auto start = std::chrono::steady_clock::now();
            variants[v]();
            benchmark::ClobberMemory();
            double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
            times[v].push_back(ns / per);
            if (v == 0)
                ours = ns * 1e-9;
        }
        state.SetIterationTime(ours);
    }
    std::vector<double> medians;
    for (auto& t : times)
        medians.push_back(Median(t));
    return medians;
}

void KeyedBlits(benchmark::State& state, int width, int height, Pattern pattern)
{
    Sprite s = MakeSprite(width, height, pattern, (unsigned)(width * 31 + pattern));
    const int batch = std::max(4, 16384 / (width * height) * 4);
    std::vector<Place> places = Places(4096, width, height, 7);
    size_t next = 0;
    auto run = [&](const std::function<void(const Place&)>& blit) {
        for (int i = 0; i < batch; i++)
            blit(places[next++ % places.size()]);
    };
    // SDL encodes the RLE form at the first blit, ours lists its runs within the first few.
    for (int i = 0; i < 4; i++) {
        Sdl(s, places[i], true);
        Ours(s, places[i]);
    }
    std::vector<double> t = Interleave(state,
                                       {
                                           [&] { run([&](const Place& p) { Ours(s, p); }); },
                                           [&] { run([&](const Place& p) { Sdl(s, p, false); }); },
                                           [&] { run([&](const Place& p) { Sdl(s, p, true); }); },
                                           [&] { run([&](const Place& p) { Rows(s, p); }); },
                                       },
                                       batch);
    state.counters["ours_ns"] = t[0];
    state.counters["sdl_ns"] = t[1];
    state.counters["sdl_rle_ns"] = t[2];
    state.counters["memcpy_ns"] = t[3];
    state.counters["opaque"] = s.Coverage;
    FreeSprite(s);
}

void FullFill(benchmark::State& state, uint16_t color)
{
    uint32_t sdlColor = color;
    std::vector<double> t = Interleave(state,
                                       {
                                           [&] { FillRect(0, 0, ScreenWidth, ScreenHeight, color); },
                                           [&] { SDL_FillRect(SdlScreen, nullptr, sdlColor); },
                                           [&] { memset(ScreenPixels, color & 0xFF, ShownBytes); },
                                       },
                                       1);
    state.counters["ours_ns"] = t[0];
    state.counters["sdl_ns"] = t[1];
    state.counters["memset_ns"] = t[2];
}

struct Item {
    int Width, Height, Count;
    const char* Sheet;  // the real sheet with frames of this size, and how many it holds
    int Frames;
};

// A frame: the full clear, then the sprites at their places, then the small fills.
// Each item's places take the sprites in turn (a real sheet's frames one after another).
struct Frame {
    std::vector<std::vector<Sprite>> Sprites;
    std::vector<std::vector<Place>> At;
    int Fills = 0;
    size_t BlitBytes = 0;
    double Coverage = 0;  // opaque share of the blitted pixels
};

// The frame from synthetic ship-shaped sprites, or from the real sheets (empty when one is missing).
Frame MakeFrame(const std::vector<Item>& items, int fills, unsigned seed, bool real)
{
    Frame f;
    double opaque = 0, pixels = 0;
    for (const Item& item : items) {
        std::vector<Sprite> sprites;
        if (real)
            sprites = SheetSprites(item.Sheet, item.Frames);
        else
            sprites.push_back(MakeSprite(item.Width, item.Height, Ship, seed));
        seed++;
        if (sprites.empty() || sprites[0].Width != item.Width || sprites[0].Height != item.Height) {
            fprintf(stderr, "no sheet %s of %dx%d frames\n", item.Sheet, item.Width, item.Height);
            return Frame();
        }
        f.At.push_back(Places(item.Count, item.Width, item.Height, seed++));
        f.BlitBytes += (size_t)item.Width * item.Height * 2 * item.Count;
        for (int i = 0; i < item.Count; i++) {
            opaque += sprites[i % sprites.size()].Coverage * item.Width * item.Height;
            pixels += (double)item.Width * item.Height;
        }
        f.Sprites.push_back(sprites);
    }
    f.Fills = fills;
    f.Coverage = pixels > 0 ? opaque / pixels : 0;
    return f;
}

// Every sprite of the frame at its place, through one of the blits.
void EachSprite(const Frame& f, const std::function<void(const Sprite&, const Place&)>& blit)
{
    for (size_t k = 0; k < f.Sprites.size(); k++) {
        const std::vector<Sprite>& sprites = f.Sprites[k];
        for (size_t i = 0; i < f.At[k].size(); i++)
            blit(sprites[i % sprites.size()], f.At[k][i]);
    }
}

void FrameBench(benchmark::State& state, const std::vector<Item>& items, int fills, bool real)
{
    Frame f = MakeFrame(items, fills, 100, real);
    if (f.Sprites.empty()) {
        state.SkipWithError("the real sheets are not in data/ here");
        return;
    }
    std::vector<uint8_t> from(f.BlitBytes, 7), to(f.BlitBytes);
    auto smallFills = [&](const std::function<void(int, int, int, int)>& fill) {
        for (int i = 0; i < f.Fills; i++)
            fill(40 + i * 150, 700, 120, 20);
    };
    auto sdlFill = [](int x, int y, int w, int h) {
        SDL_Rect r = {x, y, w, h};
        SDL_FillRect(SdlScreen, &r, 0x07E0);
    };
    std::vector<double> t =
        Interleave(state,
                   {
                       [&] {
                           FillRect(0, 0, ScreenWidth, ScreenHeight, 0);
                           EachSprite(f, Ours);
                           smallFills([](int x, int y, int w, int h) { FillRect(x, y, w, h, 0x07E0); });
                       },
                       [&] {
                           SDL_FillRect(SdlScreen, nullptr, 0);
                           EachSprite(f, [](const Sprite& s, const Place& p) { Sdl(s, p, false); });
                           smallFills(sdlFill);
                       },
                       [&] {
                           SDL_FillRect(SdlScreen, nullptr, 0);
                           EachSprite(f, [](const Sprite& s, const Place& p) { Sdl(s, p, true); });
                           smallFills(sdlFill);
                       },
                       // The floor: the clear at memset speed, then each sprite's rows copied in
                       // place (all its pixels, key or not, a memcpy a row).
                       [&] {
                           memset(ScreenPixels, 0, ShownBytes);
                           EachSprite(f, Rows);
                       },
                       // The same bytes as one flat copy, without the rows' scatter over the screen.
                       [&] {
                           memset(ScreenPixels, 0, ShownBytes);
                           memcpy(to.data(), from.data(), f.BlitBytes);
                       },
                   },
                   1);
    state.counters["ours_us"] = t[0] / 1000;
    state.counters["sdl_us"] = t[1] / 1000;
    state.counters["sdl_rle_us"] = t[2] / 1000;
    state.counters["floor_us"] = t[3] / 1000;
    state.counters["flat_us"] = t[4] / 1000;
    state.counters["opaque"] = f.Coverage;
    for (std::vector<Sprite>& sprites : f.Sprites)
        for (Sprite& s : sprites)
            FreeSprite(s);
}

bool OpenScreen()
{
    HWND window = CreateTestWindow();
    if (!InitDirectDraw(window, 16))
        return false;
    Active = 1;
    int32_t pitch;
    if (!LockSurface(DrawSurface, &ScreenPixels, &pitch))
        return false;
    UnlockSurface(DrawSurface);
    ScreenBytes = (size_t)pitch * ScreenHeight;
    ScreenPitch = pitch;
    ShownBytes = (size_t)ScreenWidth * 2 * ScreenHeight;
    SdlScreen =
        SDL_CreateRGBSurfaceWithFormatFrom(ScreenPixels, ScreenWidth, ScreenHeight, 16, pitch, SDL_PIXELFORMAT_RGB565);
    return SdlScreen != nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!OpenScreen()) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    std::vector<std::string> keyed;
    const int sizes[][2] = {{16, 16}, {32, 32}, {64, 64}, {240, 190}};
    for (const auto& size : sizes)
        for (Pattern pattern : {Ship, Noise, Disc}) {
            int w = size[0], h = size[1];
            std::string name = "KeyedBlit/" + std::to_string(w) + "x" + std::to_string(h) + "/" + PatternName[pattern];
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { KeyedBlits(s, w, h, pattern); })
                ->UseManualTime()
                ->MinTime(0.05);
            keyed.push_back(name);
        }
    for (uint16_t color : {(uint16_t)0x0000, (uint16_t)0x1234}) {
        std::string name = "FullClear/" + std::to_string(color);
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { FullFill(s, color); })
            ->UseManualTime()
            ->MinTime(0.05);
    }
    // Sizes and counts of two busy frames; the real sheets with frames of those sizes.
    const std::vector<Item> frameA = {
        {16, 16, 300, "data\\star.bmp", 3}, {64, 64, 40, "data\\explo-02.bmp", 9}, {100, 100, 10, "data\\ship.bmp", 6}};
    const std::vector<Item> frameB = {{16, 16, 300, "data\\star.bmp", 3},     {24, 25, 20, "data\\shot.bmp", 3},
                                      {32, 32, 200, "data\\explo-01.bmp", 9}, {64, 64, 100, "data\\explo-02.bmp", 9},
                                      {240, 190, 1, "data\\boss-1.bmp", 1},   {100, 100, 10, "data\\ship.bmp", 6}};
    const char* frames[] = {"Frame/A", "Frame/B", "Frame/A/real", "Frame/B/real"};
    benchmark::RegisterBenchmark(frames[0], [&](benchmark::State& s) { FrameBench(s, frameA, 0, false); })
        ->UseManualTime()
        ->MinTime(0.1);
    benchmark::RegisterBenchmark(frames[1], [&](benchmark::State& s) { FrameBench(s, frameB, 5, false); })
        ->UseManualTime()
        ->MinTime(0.1);
    benchmark::RegisterBenchmark(frames[2], [&](benchmark::State& s) { FrameBench(s, frameA, 0, true); })
        ->UseManualTime()
        ->MinTime(0.1);
    benchmark::RegisterBenchmark(frames[3], [&](benchmark::State& s) { FrameBench(s, frameB, 5, true); })
        ->UseManualTime()
        ->MinTime(0.1);

    MedianReporter figures;
    if (!RunBenchmarks(argc, argv, RepeatedFlags, figures))
        return 1;

    PrintFigureHeader("Blits, fills and frames against SDL's blitter and memset/memcpy (lower ratio is faster)");
    for (const std::string& name : keyed) {
        std::string what = "keyed " + name.substr(10);
        double ours = figures.Get(name, "ours_ns");
        PrintFigure(what + ", ours / SDL keyed", ours, TimeText(ours), figures.Get(name, "sdl_ns"),
                    "SDL keyed " + TimeText(figures.Get(name, "sdl_ns")), AtMost, 0.5);
        PrintFigure(what + ", ours / SDL RLE", ours, TimeText(ours), figures.Get(name, "sdl_rle_ns"),
                    "SDL RLE " + TimeText(figures.Get(name, "sdl_rle_ns")), AtMost, 1.0);
    }
    for (const char* name : {"FullClear/0", "FullClear/4660"}) {
        double ours = figures.Get(name, "ours_ns"), memsetNs = figures.Get(name, "memset_ns");
        std::string what = std::string("full clear ") + (strcmp(name, "FullClear/0") == 0 ? "0x0000" : "0x1234");
        PrintFigure(what + ", ours / memset", ours, TimeText(ours), memsetNs, "memset " + TimeText(memsetNs), AtMost,
                    1.1);
    }
    for (const char* name : frames) {
        double ours = figures.Get(name, "ours_us") * 1000;
        double floorNs = figures.Get(name, "floor_us") * 1000, flatNs = figures.Get(name, "flat_us") * 1000;
        char what[96];
        snprintf(what, sizeof what, "%s (%s sprites, %.0f%% opaque)", name, strstr(name, "real") ? "real" : "synthetic",
                 100 * figures.Get(name, "opaque"));
        PrintFigure(std::string(what) + ", ours / floor", ours, TimeText(ours), floorNs,
                    "memset + each sprite's rows copied in place " + TimeText(floorNs), AtMost, 1.4);
        PrintFigure(std::string(what) + ", ours / flat copy", ours, TimeText(ours), flatNs,
                    "memset + one flat memcpy of the same bytes " + TimeText(flatNs));
        double rle = figures.Get(name, "sdl_rle_us") * 1000;
        PrintFigure(std::string(what) + ", ours / SDL RLE", ours, TimeText(ours), rle, "SDL RLE " + TimeText(rle),
                    AtMost, 1.0);
    }
    printf("%d goal(s) missed\n", FiguresMissed);
    return 0;
}
