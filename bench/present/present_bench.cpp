// The cost of showing one 1024 x 768 x 16 frame: our present path (the copy to
// the primary, then the real DevicePresent) beside SDL's own routes for the
// same frame on the same screen, SDL's software renderer among them, and beside
// memset/memcpy of the frame's bytes, all in one run. Every variant starts from
// the game's drawing surface, so each includes the copy to the primary.
// Ours is measured twice: the game's thread alone (the copy, and the picture
// handed to the device's presenter thread), and until the picture is in the
// window. The variants' repetitions run interleaved in a random order, and the
// table holds their medians. Needs an X display (run through bench/present/run.sh).
#include "bench/support/bench_figures.h"
#include "ddraw.h"
#include "device.h"
#include "sdl/sdl_device.h"
#include "sdl/sdl_scale.h"
#include "win32.h"
#include "tests/support/test_window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static const int Width = 1024;
static const int Height = 768;

// The frame: a 16-bit primary surface with something in every pixel.
struct BenchFrame {
    std::vector<uint8_t> Memory;
    IDirectDrawSurface7 Surface;
    BenchFrame()
    {
        Surface.Width = Width;
        Surface.Height = Height;
        Surface.BytesPerPixel = 2;
        Surface.Pitch = Width * 2;
        Surface.Caps = DDSCAPS_PRIMARYSURFACE;
        Memory.resize((size_t)Surface.Pitch * Height);
        for (size_t i = 0; i < Memory.size() / 2; i++)
            ((uint16_t*)Memory.data())[i] = (uint16_t)(i * 40503u);
        Surface.Pixels = Memory.data();
    }
};

static BenchFrame* Frame;
static BenchFrame* Drawn;  // the game's drawing surface, copied to the primary before each present

// The copy to the primary, as the game's present makes it (the layer's plain blit).
static void CopyToPrimary()
{
    RECT whole = {0, 0, Width, Height};
    Frame->Surface.BltFast(0, 0, &Drawn->Surface, &whole, DDBLTFAST_WAIT);
}
static HWND GameWindow;

// Lets the window settle on the screen (mapped, sized by a window manager) before timing.
static void Settle()
{
    for (int i = 0; i < 20; i++) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
}

static void FrameBytes(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}

static void BM_Memset(benchmark::State& state)
{
    std::vector<uint8_t> target(Frame->Memory.size());
    for (auto _ : state) {
        memset(target.data(), (int)state.iterations() & 255, target.size());
        benchmark::ClobberMemory();
    }
    FrameBytes(state, target.size());
}
BENCHMARK(BM_Memset);

static void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> target(Frame->Memory.size());
    for (auto _ : state) {
        memcpy(target.data(), Frame->Memory.data(), target.size());
        benchmark::ClobberMemory();
    }
    FrameBytes(state, target.size());
}
BENCHMARK(BM_Memcpy);

// The conversion alone: our loop, and SDL's for the same pixels.
static void BM_ConvertOurs(benchmark::State& state)
{
    std::vector<uint32_t> target((size_t)Width * Height);
    for (auto _ : state) {
        for (int y = 0; y < Height; y++)
            Rgb565ToXrgbRow((const uint16_t*)(Frame->Surface.Pixels + y * Frame->Surface.Pitch),
                            target.data() + (size_t)y * Width, Width);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertOurs);

static void BM_ConvertSdl(benchmark::State& state)
{
    std::vector<uint32_t> target((size_t)Width * Height);
    for (auto _ : state) {
        SDL_ConvertPixels(Width, Height, SDL_PIXELFORMAT_RGB565, Frame->Surface.Pixels, Frame->Surface.Pitch,
                          SDL_PIXELFORMAT_RGB888, target.data(), Width * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertSdl);

// Our present path through the real device, on the route it picks for this machine;
// shown: each picture waited for until it is in the window.
static void PresentOurs(benchmark::State& state, SdlRoute route, bool shown)
{
    SdlForcePresentRoute(route);
    DeviceShowWindow(true);
    if (!DeviceSetMode(GameWindow, Width, Height, 16)) {
        state.SkipWithError("DeviceSetMode failed");
        return;
    }
    Settle();
    DevicePumpEvents();
    DevicePicture picture = SurfacePicture(&Frame->Surface);
    DevicePresent(picture);
    SdlWaitPresented();
    for (auto _ : state) {
        CopyToPrimary();
        DevicePresent(picture);
        if (shown)
            SdlWaitPresented();
    }
    SdlWaitPresented();
    int w = 0, h = 0;
    SDL_GetWindowSize(SdlWindow(), &w, &h);
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h)
                   + (SdlPresentRoute() == SdlRouteTexture ? " texture" : " window surface"));
    DeviceShowWindow(false);
}

static void BM_PresentOurs(benchmark::State& state)
{
    PresentOurs(state, SdlRouteAuto, false);
}
BENCHMARK(BM_PresentOurs)->UseRealTime();

static void BM_PresentOursShown(benchmark::State& state)
{
    PresentOurs(state, SdlRouteAuto, true);
}
BENCHMARK(BM_PresentOursShown)->UseRealTime();

static void BM_PresentOursTexture(benchmark::State& state)
{
    PresentOurs(state, SdlRouteTexture, true);
}
BENCHMARK(BM_PresentOursTexture)->UseRealTime();

// A window of SDL's own, as the game's is made, for SDL's routes.
static SDL_Window* OpenSdlWindow()
{
    SDL_Window* window = SDL_CreateWindow("sdl route", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, Width, Height,
                                          SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    Settle();
    return window;
}

static SDL_Surface* FrameSurface()
{
    return SDL_CreateRGBSurfaceWithFormatFrom(Frame->Surface.Pixels, Width, Height, 16, Frame->Surface.Pitch,
                                              SDL_PIXELFORMAT_RGB565);
}

// The window's picture rectangle: the frame scaled to fit, as SDL's logical size would place it.
static SDL_Rect PictureOf(SDL_Surface* windowSurface)
{
    PresentLayout layout = FitDisplay(windowSurface->w, windowSurface->h, Width, Height);
    return SDL_Rect{layout.X, layout.Y, layout.Width, layout.Height};
}

// SDL's window surface (its framebuffer, not a renderer behind it), SDL's blit converting.
static void BM_PresentSdlSurfaceBlit(benchmark::State& state)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = OpenSdlWindow();
    SDL_Surface* target = window ? SDL_GetWindowSurface(window) : nullptr;
    SDL_Surface* source = FrameSurface();
    if (!target || !source) {
        state.SkipWithError("no window surface");
        return;
    }
    SDL_Rect picture = PictureOf(target);
    bool scaled = picture.w != Width || picture.h != Height;
    for (auto _ : state) {
        CopyToPrimary();
        if (scaled)
            SDL_BlitScaled(source, nullptr, target, &picture);
        else
            SDL_BlitSurface(source, nullptr, target, &picture);
        SDL_UpdateWindowSurface(window);
    }
    state.SetLabel(std::to_string(target->w) + "x" + std::to_string(target->h));
    SDL_FreeSurface(source);
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_PresentSdlSurfaceBlit)->UseRealTime();

// The same with SDL_ConvertPixels straight into the window surface (unscaled windows only).
static void BM_PresentSdlSurfaceConvert(benchmark::State& state)
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = OpenSdlWindow();
    SDL_Surface* target = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!target) {
        state.SkipWithError("no window surface");
        return;
    }
    SDL_Rect picture = PictureOf(target);
    if (picture.w != Width || picture.h != Height) {
        SDL_DestroyWindow(window);
        state.SkipWithError("the window is scaled: SDL_ConvertPixels cannot scale");
        return;
    }
    for (auto _ : state) {
        CopyToPrimary();
        uint8_t* pixels = (uint8_t*)target->pixels + picture.y * target->pitch + picture.x * 4;
        SDL_ConvertPixels(Width, Height, SDL_PIXELFORMAT_RGB565, Frame->Surface.Pixels, Frame->Surface.Pitch,
                          target->format->format, pixels, target->pitch);
        SDL_UpdateWindowSurface(window);
    }
    state.SetLabel(std::to_string(target->w) + "x" + std::to_string(target->h));
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_PresentSdlSurfaceConvert)->UseRealTime();

// An SDL renderer (the default one with default hints, or the software one): a
// streaming texture, scaled by the renderer to the window's picture rectangle.
static void PresentSdlRenderer(benchmark::State& state, Uint32 flags)
{
    SDL_Window* window = OpenSdlWindow();
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, flags) : nullptr;
    SDL_Texture* texture = renderer
        ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, Width, Height)
        : nullptr;
    if (!texture) {
        state.SkipWithError("no renderer");
        if (window)
            SDL_DestroyWindow(window);
        return;
    }
    SDL_RenderSetLogicalSize(renderer, Width, Height);
    for (auto _ : state) {
        CopyToPrimary();
        SDL_UpdateTexture(texture, nullptr, Frame->Surface.Pixels, Frame->Surface.Pitch);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + " " + info.name);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

static void BM_PresentSdlRenderer(benchmark::State& state)
{
    PresentSdlRenderer(state, 0);
}
BENCHMARK(BM_PresentSdlRenderer)->UseRealTime();

static void BM_PresentSdlSoftwareRenderer(benchmark::State& state)
{
    PresentSdlRenderer(state, SDL_RENDERER_SOFTWARE);
}
BENCHMARK(BM_PresentSdlSoftwareRenderer)->UseRealTime();

static void BM_CopyToPrimary(benchmark::State& state)
{
    for (auto _ : state)
        CopyToPrimary();
}
BENCHMARK(BM_CopyToPrimary)->UseRealTime();

int main(int argc, char** argv)
{
    Frame = new BenchFrame;
    Drawn = new BenchFrame;
    Frame->Surface.Caps = DDSCAPS_PRIMARYSURFACE;
    GameWindow = CreateTestWindow(DefWindowProcA, "game");
    if (!GameWindow || !DeviceOpenDisplay()) {
        fprintf(stderr, "present_bench: no display to show a window on\n");
        return 1;
    }
    SDL_DisplayMode mode;
    int screenWidth = 0, screenHeight = 0;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        screenWidth = mode.w;
        screenHeight = mode.h;
    }
    // The variants' repetitions interleaved, so that the machine's load falls on all of them alike.
    std::vector<const char*> flags = RepeatedFlags;
    flags.push_back("--benchmark_enable_random_interleaving=true");
    MedianReporter figures;
    bool ran = RunBenchmarks(argc, argv, flags, figures);
    DeviceCloseDisplay();
    if (!ran)
        return 1;

    auto time = [&](const char* name) { return figures.Get(name, "real_time_ns"); };
    char title[160];
    snprintf(title, sizeof title,
             "Present of a 1024x768x16 frame on a %dx%d screen, the copy to the primary included "
             "(lower is faster)",
             screenWidth, screenHeight);
    PrintFigureHeader(title);
    std::string screen = std::to_string(screenWidth) + "x" + std::to_string(screenHeight);
    std::string best;
    for (const char* route : {"BM_PresentSdlSurfaceBlit", "BM_PresentSdlSurfaceConvert", "BM_PresentSdlRenderer",
                              "BM_PresentSdlSoftwareRenderer"})
        if (time(route) > 0 && (best.empty() || time(route) < time(best.c_str())))
            best = route;
    double ours = time("BM_PresentOurs"), shown = time("BM_PresentOursShown");
    PrintFigure("present " + screen + ": the game's thread (copy to the primary + hand-over)", ours, TimeText(ours),
                10e6, "frame 10 ms", AtMost, 0.015);
    PrintFigure("present " + screen + ": the game's thread against the copy to the primary alone", ours, TimeText(ours),
                time("BM_CopyToPrimary"), "copy " + TimeText(time("BM_CopyToPrimary")));
    if (!best.empty())
        PrintFigure("present " + screen + ": ours until shown against SDL's best route", shown, TimeText(shown),
                    time(best.c_str()), best.substr(3) + " " + TimeText(time(best.c_str())));
    const char* routes[][2] = {{"BM_PresentSdlSurfaceBlit", "SDL window surface + blit"},
                               {"BM_PresentSdlSurfaceConvert", "SDL window surface + SDL_ConvertPixels"},
                               {"BM_PresentSdlRenderer", "SDL default renderer"},
                               {"BM_PresentSdlSoftwareRenderer", "SDL software renderer"},
                               {"BM_Memcpy", "memcpy of the frame's bytes"}};
    for (const auto& route : routes)
        PrintFigure("present " + screen + ": ours until shown against " + route[1], shown, TimeText(shown),
                    time(route[0]), TimeText(time(route[0])));
    PrintFigure("present " + screen + ": our texture route against ours until shown", time("BM_PresentOursTexture"),
                TimeText(time("BM_PresentOursTexture")), shown, TimeText(shown));
    PrintFigure("conversion: ours against SDL_ConvertPixels", time("BM_ConvertOurs"), TimeText(time("BM_ConvertOurs")),
                time("BM_ConvertSdl"), TimeText(time("BM_ConvertSdl")), AtMost, 1.0);
    printf("%d goal(s) missed\n", FiguresMissed);
    delete Frame;
    delete Drawn;
    return 0;
}
