// The cost of showing one 1024 x 768 x 16 frame: our present path (the real
// DevicePresent) beside SDL's own routes for the same frame on the same
// screen, and beside memset/memcpy of the frame's bytes, all in one run.
// Needs an X display (run through bench/present/run.sh). Prints the ratios.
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
#include <map>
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
        Memory.resize((size_t) Surface.Pitch * Height);
        for (size_t i = 0; i < Memory.size() / 2; i++) ((uint16_t*) Memory.data())[i] = (uint16_t) (i * 40503u);
        Surface.Pixels = Memory.data();
    }
};

static BenchFrame* Frame;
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
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) bytes);
}

static void BM_Memset(benchmark::State& state)
{
    std::vector<uint8_t> target(Frame->Memory.size());
    for (auto _ : state) {
        memset(target.data(), (int) state.iterations() & 255, target.size());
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
    std::vector<uint32_t> target((size_t) Width * Height);
    for (auto _ : state) {
        for (int y = 0; y < Height; y++)
            Rgb565ToXrgbRow((const uint16_t*) (Frame->Surface.Pixels + y * Frame->Surface.Pitch),
                            target.data() + (size_t) y * Width, Width);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertOurs);

static void BM_ConvertSdl(benchmark::State& state)
{
    std::vector<uint32_t> target((size_t) Width * Height);
    for (auto _ : state) {
        SDL_ConvertPixels(Width, Height, SDL_PIXELFORMAT_RGB565, Frame->Surface.Pixels, Frame->Surface.Pitch,
                          SDL_PIXELFORMAT_RGB888, target.data(), Width * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConvertSdl);

// Our present path through the real device, on the route it picks for this machine.
static void PresentOurs(benchmark::State& state, SdlRoute route)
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
    for (auto _ : state) DevicePresent(picture);
    int w = 0, h = 0;
    SDL_GetWindowSize(SdlWindow(), &w, &h);
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h)
                   + (SdlPresentRoute() == SdlRouteTexture ? " texture" : " window surface"));
    DeviceShowWindow(false);
}

static void BM_PresentOurs(benchmark::State& state) { PresentOurs(state, SdlRouteAuto); }
BENCHMARK(BM_PresentOurs)->UseRealTime();

static void BM_PresentOursTexture(benchmark::State& state) { PresentOurs(state, SdlRouteTexture); }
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
        if (scaled) SDL_BlitScaled(source, nullptr, target, &picture);
        else SDL_BlitSurface(source, nullptr, target, &picture);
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
        uint8_t* pixels = (uint8_t*) target->pixels + picture.y * target->pitch + picture.x * 4;
        SDL_ConvertPixels(Width, Height, SDL_PIXELFORMAT_RGB565, Frame->Surface.Pixels, Frame->Surface.Pitch,
                          target->format->format, pixels, target->pitch);
        SDL_UpdateWindowSurface(window);
    }
    state.SetLabel(std::to_string(target->w) + "x" + std::to_string(target->h));
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_PresentSdlSurfaceConvert)->UseRealTime();

// SDL's default renderer with its default hints: a streaming texture, scaled by the renderer.
static void BM_PresentSdlRenderer(benchmark::State& state)
{
    SDL_Window* window = OpenSdlWindow();
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                                        Width, Height) : nullptr;
    if (!texture) {
        state.SkipWithError("no renderer");
        if (window) SDL_DestroyWindow(window);
        return;
    }
    SDL_RenderSetLogicalSize(renderer, Width, Height);
    for (auto _ : state) {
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
BENCHMARK(BM_PresentSdlRenderer)->UseRealTime();

// Prints the ratios once every benchmark ran (medians when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            std::string name = run.run_name.function_name;
            if (median || (run.run_type == Run::RT_Iteration && !Medians.count(name)))
                Times[name] = run.GetAdjustedRealTime();
            if (median) Medians[name] = true;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto ratio = [&](const char* what, const std::string& a, const std::string& b) {
            if (Times.count(a) && Times.count(b) && Times[b] > 0)
                printf("%-58s %6.2fx\n", what, Times[a] / Times[b]);
        };
        std::string best;
        for (const char* route : {"BM_PresentSdlSurfaceBlit", "BM_PresentSdlSurfaceConvert", "BM_PresentSdlRenderer"})
            if (Times.count(route) && (best.empty() || Times[route] < Times[best])) best = route;
        printf("\nRatios (same run%s):\n", Medians.empty() ? "" : ", medians");
        ratio("our conversion / SDL_ConvertPixels", "BM_ConvertOurs", "BM_ConvertSdl");
        ratio("our present / memcpy of the frame's bytes", "BM_PresentOurs", "BM_Memcpy");
        ratio("our present / memset of the frame's bytes", "BM_PresentOurs", "BM_Memset");
        if (!best.empty()) {
            std::string what = "our present / SDL's best route (" + best.substr(3) + ")";
            ratio(what.c_str(), "BM_PresentOurs", best);
        }
        ratio("our present / SDL window surface + blit", "BM_PresentOurs", "BM_PresentSdlSurfaceBlit");
        ratio("our present / SDL window surface + SDL_ConvertPixels", "BM_PresentOurs", "BM_PresentSdlSurfaceConvert");
        ratio("our present / SDL default renderer", "BM_PresentOurs", "BM_PresentSdlRenderer");
        ratio("our texture route / our present", "BM_PresentOursTexture", "BM_PresentOurs");
        fflush(stdout);
    }

private:
    std::map<std::string, double> Times;
    std::map<std::string, bool> Medians;
};

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Frame = new BenchFrame;
    GameWindow = CreateTestWindow(DefWindowProcA, "game");
    if (!GameWindow || !DeviceOpenDisplay()) {
        fprintf(stderr, "present_bench: no display to show a window on\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    DeviceCloseDisplay();
    delete Frame;
    benchmark::Shutdown();
    return 0;
}
