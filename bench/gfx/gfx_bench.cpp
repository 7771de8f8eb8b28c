// Sprite blits, fills and whole frames through the drawing interface, each
// beside SDL2's software blitter on the same RGB565 pixels (color key, with and
// without RLE acceleration) and beside memset/memcpy of the same bytes.
//
// The machine is shared and noisy, so every benchmark runs all its variants in
// turn within one loop, in an order shuffled every turn, and compares the medians
// of their batch times: the ratios are what counts, and they are printed at the end.
#include "app/shell.h"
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

// A sprite as a color-keyed surface of ours and the same pixels as SDL surfaces.
struct Sprite {
    int Width = 0, Height = 0;
    double Coverage = 0;
    IDirectDrawSurface7* Surface = nullptr;
    SDL_Surface* Plain = nullptr;
    SDL_Surface* Rle = nullptr;
    std::vector<uint8_t> Bytes;  // the pixels, rows packed (for memcpy)
};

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

SDL_Surface* SdlScreen = nullptr;      // the same pixel memory as DrawSurface
uint8_t* ScreenPixels = nullptr;
size_t ScreenBytes = 0;                // the surface's memory, row padding included
size_t ScreenPitch = 0;
size_t ShownBytes = 0;                 // what a clear must write at least: the rows without padding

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
    DrawSprite(p.X, p.Y, 0, 0, s.Width, s.Height, s.Surface);
}

void Sdl(const Sprite& s, const Place& p, bool rle)
{
    SDL_Rect at = {p.X, p.Y, 0, 0};
    SDL_BlitSurface(rle ? s.Rle : s.Plain, nullptr, SdlScreen, &at);
}

void Rows(const Sprite& s, const Place& p)
{
    for (int y = 0; y < s.Height; y++)
        memcpy(ScreenPixels + (size_t)(p.Y + y) * ScreenPitch + p.X * 2, &s.Bytes[(size_t)y * s.Width * 2], (size_t)s.Width * 2);
}

// Ratio results by name, printed at the end with their goals.
struct Ratio {
    double Value;
    double Goal;  // 0: no goal
};
std::map<std::string, Ratio> Ratios;
std::vector<std::string> RatioOrder;

void Note(const std::string& name, double value, double goal)
{
    if (!Ratios.count(name))
        RatioOrder.push_back(name);
    Ratios[name] = Ratio{value, goal};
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
    std::vector<double> t = Interleave(state, {
        [&] { run([&](const Place& p) { Ours(s, p); }); },
        [&] { run([&](const Place& p) { Sdl(s, p, false); }); },
        [&] { run([&](const Place& p) { Sdl(s, p, true); }); },
        [&] { run([&](const Place& p) { Rows(s, p); }); },
    }, batch);
    state.counters["ours_ns"] = t[0];
    state.counters["sdl_ns"] = t[1];
    state.counters["sdl_rle_ns"] = t[2];
    state.counters["memcpy_ns"] = t[3];
    state.counters["opaque"] = s.Coverage;
    std::string name = std::to_string(width) + "x" + std::to_string(height) + " " + PatternName[pattern];
    Note("keyed " + name + ": ours / SDL keyed", t[0] / t[1], 0.5);
    Note("keyed " + name + ": ours / SDL RLE", t[0] / t[2], 1.0);
    Note("keyed " + name + ": ours / memcpy of its rows", t[0] / t[3], 0);
    s.Surface->Release();
    SDL_FreeSurface(s.Plain);
    SDL_FreeSurface(s.Rle);
}

void FullFill(benchmark::State& state, uint16_t color)
{
    uint32_t sdlColor = color;
    std::vector<double> t = Interleave(state, {
        [&] { FillRect(0, 0, ScreenWidth, ScreenHeight, color); },
        [&] { SDL_FillRect(SdlScreen, nullptr, sdlColor); },
        [&] { memset(ScreenPixels, color & 0xFF, ShownBytes); },
    }, 1);
    state.counters["ours_ns"] = t[0];
    state.counters["sdl_ns"] = t[1];
    state.counters["memset_ns"] = t[2];
    char name[64];
    snprintf(name, sizeof name, "full clear 0x%04X", color);
    Note(std::string(name) + ": ours / memset", t[0] / t[2], 1.1);
    Note(std::string(name) + ": SDL / memset", t[1] / t[2], 0);
}

struct Item {
    int Width, Height, Count;
};

// A frame: the full clear, then the sprites at their places, then the small fills.
struct Frame {
    std::vector<Sprite> Sprites;
    std::vector<std::vector<Place>> At;
    int Fills = 0;
    size_t BlitBytes = 0;
};

Frame MakeFrame(const std::vector<Item>& items, int fills, unsigned seed)
{
    Frame f;
    for (const Item& item : items) {
        f.Sprites.push_back(MakeSprite(item.Width, item.Height, Ship, seed++));
        f.At.push_back(Places(item.Count, item.Width, item.Height, seed++));
        f.BlitBytes += (size_t)item.Width * item.Height * 2 * item.Count;
    }
    f.Fills = fills;
    return f;
}

void FrameBench(benchmark::State& state, const std::vector<Item>& items, int fills, const char* name)
{
    Frame f = MakeFrame(items, fills, 100);
    std::vector<uint8_t> from(f.BlitBytes, 7), to(f.BlitBytes);
    auto smallFills = [&](const std::function<void(int, int, int, int)>& fill) {
        for (int i = 0; i < f.Fills; i++)
            fill(40 + i * 150, 700, 120, 20);
    };
    std::vector<double> t = Interleave(state, {
        [&] {
            FillRect(0, 0, ScreenWidth, ScreenHeight, 0);
            for (size_t k = 0; k < f.Sprites.size(); k++)
                for (const Place& p : f.At[k])
                    Ours(f.Sprites[k], p);
            smallFills([](int x, int y, int w, int h) { FillRect(x, y, w, h, 0x07E0); });
        },
        [&] {
            SDL_FillRect(SdlScreen, nullptr, 0);
            for (size_t k = 0; k < f.Sprites.size(); k++)
                for (const Place& p : f.At[k])
                    Sdl(f.Sprites[k], p, false);
            smallFills([](int x, int y, int w, int h) { SDL_Rect r = {x, y, w, h}; SDL_FillRect(SdlScreen, &r, 0x07E0); });
        },
        [&] {
            SDL_FillRect(SdlScreen, nullptr, 0);
            for (size_t k = 0; k < f.Sprites.size(); k++)
                for (const Place& p : f.At[k])
                    Sdl(f.Sprites[k], p, true);
            smallFills([](int x, int y, int w, int h) { SDL_Rect r = {x, y, w, h}; SDL_FillRect(SdlScreen, &r, 0x07E0); });
        },
        // The floor: the clear at memset speed plus the blitted bytes at memcpy speed.
        [&] {
            memset(ScreenPixels, 0, ShownBytes);
            memcpy(to.data(), from.data(), f.BlitBytes);
        },
    }, 1);
    state.counters["ours_us"] = t[0] / 1000;
    state.counters["sdl_us"] = t[1] / 1000;
    state.counters["sdl_rle_us"] = t[2] / 1000;
    state.counters["floor_us"] = t[3] / 1000;
    Note(std::string(name) + ": ours / floor", t[0] / t[3], 1.4);
    Note(std::string(name) + ": SDL keyed / floor", t[1] / t[3], 0);
    Note(std::string(name) + ": SDL RLE / floor", t[2] / t[3], 0);
    Note(std::string(name) + ": ours / SDL keyed", t[0] / t[1], 0);
    Note(std::string(name) + ": ours / SDL RLE", t[0] / t[2], 0);
    for (Sprite& s : f.Sprites) {
        s.Surface->Release();
        SDL_FreeSurface(s.Plain);
        SDL_FreeSurface(s.Rle);
    }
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
    SdlScreen = SDL_CreateRGBSurfaceWithFormatFrom(ScreenPixels, ScreenWidth, ScreenHeight, 16, pitch,
                                                   SDL_PIXELFORMAT_RGB565);
    return SdlScreen != nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!OpenScreen()) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    const int sizes[][2] = {{16, 16}, {32, 32}, {64, 64}, {240, 190}};
    for (const auto& size : sizes)
        for (Pattern pattern : {Ship, Noise, Disc}) {
            int w = size[0], h = size[1];
            std::string name = "KeyedBlit/" + std::to_string(w) + "x" + std::to_string(h) + "/" + PatternName[pattern];
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { KeyedBlits(s, w, h, pattern); })
                ->UseManualTime()->MinTime(0.5);
        }
    for (uint16_t color : {(uint16_t)0x0000, (uint16_t)0x1234}) {
        std::string name = "FullClear/" + std::to_string(color);
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { FullFill(s, color); })
            ->UseManualTime()->MinTime(0.5);
    }
    const std::vector<Item> frameA = {{16, 16, 300}, {64, 64, 40}, {100, 100, 10}};
    const std::vector<Item> frameB = {{16, 16, 300}, {24, 25, 20}, {32, 32, 200}, {64, 64, 100},
                                      {240, 190, 1}, {100, 100, 10}};
    benchmark::RegisterBenchmark("Frame/A", [&](benchmark::State& s) { FrameBench(s, frameA, 0, "frame A"); })
        ->UseManualTime()->MinTime(1.0);
    benchmark::RegisterBenchmark("Frame/B", [&](benchmark::State& s) { FrameBench(s, frameB, 5, "frame B"); })
        ->UseManualTime()->MinTime(1.0);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    printf("\nRatios (medians of interleaved batches; lower is faster)\n");
    int missed = 0;
    for (const std::string& name : RatioOrder) {
        const Ratio& r = Ratios[name];
        if (r.Goal > 0) {
            bool met = r.Value <= r.Goal;
            missed += !met;
            printf("  %-52s %6.2f   goal <= %.2f %s\n", name.c_str(), r.Value, r.Goal, met ? "met" : "MISSED");
        } else {
            printf("  %-52s %6.2f\n", name.c_str(), r.Value);
        }
    }
    printf("%d goal(s) missed\n", missed);
    return 0;
}
