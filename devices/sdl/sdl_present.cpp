// The SDL device's two ways of getting the display's picture into the window:
// a streaming texture scaled by the renderer when there is a real GPU, else
// the window surface, filled by our own conversion and scaling loops.
//
// On the window-surface route the game's thread only hands each picture over
// (a copy into one of the three buffers of sdl_handover.cpp, about 0.1 ms for
// 1024 x 768 x 16) and goes on; a presenter thread converts, scales and pushes
// the latest complete picture to the window. Converting and pushing took the
// game's thread 0.7 ms a frame at 1024 x 768 and 1.5 ms at 1920 x 1080, enough
// to stretch the game's 10 ms frames. SDL's X11 driver turns on Xlib's locking (XInitThreads),
// so the presenter's window updates are safe beside the event pump on the main
// thread. The window surface itself is only ever asked for on the main thread,
// with the presenter between pictures: asking remakes it after a resize from
// the window's size, which the event pump changes, and asked for on the
// presenter the two raced (a surface came out at a size its pixels were not,
// one run in about fourteen under load). Whatever else changes the window (its
// size, full screen, its end) waits for the presenter in the same way.
// The texture route stays on the game's thread: its renderer's GL context
// belongs to the thread that made it, and with a GPU the upload is cheap.
#include "device.h"
#include "sdl/sdl_device.h"
#include "sdl/sdl_frame_stats.h"
#include "sdl/sdl_handover.h"
#include "sdl/sdl_options.h"
#include "sdl/sdl_scale.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

static SdlRoute Route = SdlRouteAuto;
static SdlRoute ForcedRoute = SdlRouteAuto;
static SDL_Renderer* Renderer = nullptr;
static SDL_Texture* Texture = nullptr;
static int TextureBytesPerPixel = 0;
static PresentLayout RendererLayout;  // in the renderer's output pixels
static PresentScaler Scaler;
static SDL_Surface* ScalerSurface = nullptr;   // the window surface the scaler was prepared for
static SDL_Surface* WindowSurface = nullptr;   // the presenter draws into it; set only while it is held
static bool SurfaceWanted = true;              // main thread: ask SDL for the window surface again
static SDL_Surface* ConvertSurface = nullptr;  // only when the window surface is not XRGB8888
static std::atomic<bool> SurfaceStale{true};   // the window's size changed: prepare again
static std::atomic<bool> FullUpdate{true};     // push the bars too, not only the picture
static uint32_t PaletteTable[256];             // the texture route's
static bool SavePower = false;                 // --save-power: fewer pictures, only changes drawn
// Saving power, the window-surface route draws only the rows that changed, pushed as these bands.
static const int MaxBands = 16;
static PresentBand Bands[MaxBands];
static SDL_Rect BandRects[MaxBands];
// Refresh rate taken when the display does not tell its own (Xvfb says 0).
static const int DefaultRefreshHz = 60;

void SdlForcePresentRoute(SdlRoute route)
{
    ForcedRoute = route;
}

void SdlSavePower(bool on)
{
    SavePower = on;
}

SdlRoute SdlPresentRoute()
{
    return Route;
}

static void DestroyRoute()
{
    if (Texture)
        SDL_DestroyTexture(Texture);
    Texture = nullptr;
    if (Renderer)
        SDL_DestroyRenderer(Renderer);
    Renderer = nullptr;
    if (ConvertSurface)
        SDL_FreeSurface(ConvertSurface);
    ConvertSurface = nullptr;
    ScalerSurface = nullptr;
    Route = SdlRouteAuto;
}

void SdlStopPresenter()
{
    HandOverStop();
    DestroyRoute();
}

void SdlHoldPresenter()
{
    HandOverHold();
}

void SdlReleasePresenter()
{
    HandOverRelease();
}

void SdlWaitPresented()
{
    HandOverWaitShown();
}

// True when the renderer draws on a real GPU, not a CPU rasteriser behind OpenGL.
static bool RendererIsGpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0)
        return false;
    if (!(info.flags & SDL_RENDERER_ACCELERATED) || strcmp(info.name, "software") == 0)
        return false;
    if (strncmp(info.name, "opengl", 6) != 0)
        return true;
    typedef const unsigned char* (*GetStringFunction)(unsigned int);
    GetStringFunction getString = (GetStringFunction)SDL_GL_GetProcAddress("glGetString");
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name)
        return false;
    // Lowered by hand: strcasestr is not in every C library (Windows).
    std::string text((const char*)name);
    for (char& c : text)
        c = (char)tolower((unsigned char)c);
    return text.find("llvmpipe") == std::string::npos && text.find("softpipe") == std::string::npos
        && text.find("swrast") == std::string::npos;
}

static bool StartTextureRoute(int bytesPerPixel, bool requireGpu)
{
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    Renderer = SDL_CreateRenderer(SdlState.Window, -1, requireGpu ? SDL_RENDERER_ACCELERATED : 0);
    if (!Renderer)
        return false;
    if (requireGpu && !RendererIsGpu(Renderer)) {
        DestroyRoute();
        return false;
    }
    Uint32 format = bytesPerPixel == 2 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    Texture =
        SDL_CreateTexture(Renderer, format, SDL_TEXTUREACCESS_STREAMING, SdlState.DisplayWidth, SdlState.DisplayHeight);
    if (!Texture) {
        DestroyRoute();
        return false;
    }
    SDL_SetTextureScaleMode(Texture, SDL_ScaleModeNearest);
    TextureBytesPerPixel = bytesPerPixel == 2 ? 2 : 4;
    RendererLayout = PresentLayout();
    Route = SdlRouteTexture;
    return true;
}

static void PresentThroughSurface(const PresentSource& source, SDL_Surface* surface);

// The presenter thread's part of the window-surface route.
static void ShowHanded(const HandedPicture& picture)
{
    PresentSource source;
    source.Pixels = picture.Pixels;
    source.Pitch = SdlState.DisplayWidth * picture.BytesPerPixel;
    source.Width = SdlState.DisplayWidth;
    source.Height = SdlState.DisplayHeight;
    source.BytesPerPixel = picture.BytesPerPixel;
    source.Palette = picture.Palette;
    PresentThroughSurface(source, WindowSurface);
    SdlFrameStatsShown();
}

// The refresh rate of the window's display (Hz), or DefaultRefreshHz when it tells none.
static int RefreshRate()
{
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(SdlState.Window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return DefaultRefreshHz;
}

// Saving power, the presenter takes a picture at most once a refresh period: a screen cannot
// show more, and the game's thread never waits for it (the hand-over drops the pictures in between).
// It also redraws only the 64-column segments of rows that changed since the picture it drew
// last (about 15% of them while playing: twinkling stars and moving sprites) and pushes only
// those. Measured with the whole process (bench/pacing/run.sh, load 14-32): 11.1% of a core at
// 1920 x 1080 and 14.4% at 3840 x 2160 against 18.6% and 47.8% for every picture drawn whole.
static void StartSurfaceRoute()
{
    // SDL would otherwise put the window surface behind a renderer again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SurfaceStale = true;
    FullUpdate = true;
    WindowSurface = nullptr;
    SurfaceWanted = true;
    Route = SdlRouteSurface;
    HandOverSetPeriod(SavePower ? 1000000 / (uint64_t)RefreshRate() : 0);
    HandOverStart((size_t)SdlState.DisplayWidth * SdlState.DisplayHeight * 4, ShowHanded);
}

void SdlStartPresenter(int bytesPerPixel)
{
    bool texture = false;
    if (ForcedRoute == SdlRouteTexture)
        texture = StartTextureRoute(bytesPerPixel, false);
    else if (ForcedRoute != SdlRouteSurface)
        texture = StartTextureRoute(bytesPerPixel, true);
    if (!texture)
        StartSurfaceRoute();
}

void SdlWindowChanged(bool resized)
{
    if (resized) {
        SurfaceStale = true;
        SurfaceWanted = true;
    } else {
        FullUpdate = true;
    }
}

static void FillPaletteTable(const PALETTEENTRY* entries, uint32_t* table)
{
    if (entries) {
        for (int i = 0; i < 256; i++)
            table[i] =
                0xFF000000u | (uint32_t)entries[i].peRed << 16 | (uint32_t)entries[i].peGreen << 8 | entries[i].peBlue;
    } else {
        for (int i = 0; i < 256; i++)
            table[i] = 0xFF000000u;
    }
}

static PresentSource SourceOf(const DevicePicture& picture)
{
    PresentSource source;
    source.Pixels = picture.Pixels;
    source.Pitch = picture.Pitch;
    source.Width = picture.Width;
    source.Height = picture.Height;
    source.BytesPerPixel = picture.Format;
    if (picture.Format == DevicePixelsIndexed8) {
        FillPaletteTable(picture.Palette, PaletteTable);
        source.Palette = PaletteTable;
    }
    return source;
}

// The game's thread's part of the window-surface route: the picture copied into the
// back buffer, which then becomes the latest complete one; the presenter is woken.
static void HandOver(const DevicePicture& picture)
{
    HandedPicture& back = HandOverBack();
    size_t rowBytes = (size_t)picture.Width * picture.Format;
    if ((size_t)picture.Pitch == rowBytes) {
        memcpy(back.Pixels, picture.Pixels, rowBytes * picture.Height);
    } else {
        for (int y = 0; y < picture.Height; y++)
            memcpy(back.Pixels + rowBytes * y, picture.Pixels + (size_t)picture.Pitch * y, rowBytes);
    }
    back.BytesPerPixel = picture.Format;
    if (picture.Format == DevicePixelsIndexed8)
        FillPaletteTable(picture.Palette, back.Palette);
    HandOverPut();
}

static void PresentThroughTexture(const PresentSource& source)
{
    if (source.BytesPerPixel == TextureBytesPerPixel) {
        SDL_UpdateTexture(Texture, nullptr, source.Pixels, source.Pitch);
    } else {
        // Palette indices: converted by us into the 32-bit texture.
        void* pixels;
        int pitch;
        if (SDL_LockTexture(Texture, nullptr, &pixels, &pitch) != 0)
            return;
        for (int y = 0; y < source.Height; y++)
            PaletteToXrgbRow(source.Pixels + y * source.Pitch, source.Palette,
                             (uint32_t*)((uint8_t*)pixels + y * pitch), source.Width);
        SDL_UnlockTexture(Texture);
    }
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(Renderer, &width, &height);
    if (width != RendererLayout.WindowWidth || height != RendererLayout.WindowHeight)
        RendererLayout = FitDisplay(width, height, SdlState.DisplayWidth, SdlState.DisplayHeight);
    SDL_Rect target = {RendererLayout.X, RendererLayout.Y, RendererLayout.Width, RendererLayout.Height};
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, &target);
    SDL_RenderPresent(Renderer);
}

// On the main thread, with the presenter held: the window surface as SDL has it now
// (a resize made it stale; until it is asked for again the presenter's updates of the
// old one are refused by SDL, harmlessly).
static void TakeWindowSurface()
{
    SdlHoldPresenter();
    WindowSurface = SDL_GetWindowSurface(SdlState.Window);
    SurfaceWanted = WindowSurface == nullptr;
    SurfaceStale = true;
    SdlReleasePresenter();
}

static void PresentThroughSurface(const PresentSource& source, SDL_Surface* surface)
{
    // Taken, not read: a change the event pump notes while this picture is drawn counts for the next.
    bool stale = SurfaceStale.exchange(false);
    bool full = FullUpdate.exchange(false);
    if (!surface) {
        if (stale)
            SurfaceStale = true;
        return;
    }
    if (stale || surface != ScalerSurface || surface->w != Scaler.Layout.WindowWidth
        || surface->h != Scaler.Layout.WindowHeight) {
        PreparePresentScaler(Scaler, FitDisplay(surface->w, surface->h, SdlState.DisplayWidth, SdlState.DisplayHeight),
                             SdlState.DisplayWidth, SdlState.DisplayHeight);
        if (ConvertSurface)
            SDL_FreeSurface(ConvertSurface);
        ConvertSurface = nullptr;
        Uint32 format = surface->format->format;
        if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) {
            // A window of another format: our picture is converted by SDL on its way there.
            ConvertSurface = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!ConvertSurface) {
                SurfaceStale = true;
                return;
            }
        }
        SDL_Surface* image = ConvertSurface ? ConvertSurface : surface;
        if (SDL_MUSTLOCK(image) && SDL_LockSurface(image) != 0) {
            SurfaceStale = true;
            return;
        }
        ClearWindowImage((uint8_t*)image->pixels, image->pitch, image->w, image->h);
        if (SDL_MUSTLOCK(image))
            SDL_UnlockSurface(image);
        ScalerSurface = surface;
        full = true;
    }
    SDL_Surface* image = ConvertSurface ? ConvertSurface : surface;
    if (SDL_MUSTLOCK(image) && SDL_LockSurface(image) != 0)
        return;
    int bands = 0;
    if (SavePower)
        bands = DrawPresentChanges(Scaler, source, (uint8_t*)image->pixels, image->pitch, full, Bands, MaxBands);
    else
        DrawPresentFrame(Scaler, source, (uint8_t*)image->pixels, image->pitch);
    if (SDL_MUSTLOCK(image))
        SDL_UnlockSurface(image);
    if (ConvertSurface) {
        SDL_BlitSurface(ConvertSurface, nullptr, surface, nullptr);
        full = true;
    }
    // The area pushed is the surface's, never the window's: the window may have grown already.
    const PresentLayout& layout = Scaler.Layout;
    SDL_Rect area =
        full ? SDL_Rect{0, 0, surface->w, surface->h} : SDL_Rect{layout.X, layout.Y, layout.Width, layout.Height};
    if (SavePower && !full) {
        // Only the rows that changed: none, and nothing is pushed.
        for (int i = 0; i < bands; i++)
            BandRects[i] = SDL_Rect{layout.X + Bands[i].Left, layout.Y + Bands[i].Top, Bands[i].Right - Bands[i].Left,
                                    Bands[i].Bottom - Bands[i].Top};
        if (bands > 0)
            SDL_UpdateWindowSurfaceRects(SdlState.Window, BandRects, bands);
        return;
    }
    SDL_UpdateWindowSurfaceRects(SdlState.Window, &area, 1);
}

void DevicePresent(const DevicePicture& picture)
{
    if (Route == SdlRouteAuto || !picture.Pixels)
        return;
    if (picture.Width != SdlState.DisplayWidth || picture.Height != SdlState.DisplayHeight)
        return;
    if (picture.Format != DevicePixelsIndexed8 && picture.Format != DevicePixelsRgb565
        && picture.Format != DevicePixelsXrgb8888)
        return;
    SdlFrameStatsPresentBegin();
    if (Route == SdlRouteTexture) {
        PresentThroughTexture(SourceOf(picture));
        SdlFrameStatsShown();
    } else if (Route == SdlRouteSurface && HandOverRunning()) {
        if (SurfaceWanted)
            TakeWindowSurface();
        HandOver(picture);
    } else if (Route == SdlRouteSurface) {
        // No thread to be had: the picture goes to the window on this one.
        PresentThroughSurface(SourceOf(picture), SDL_GetWindowSurface(SdlState.Window));
        SdlFrameStatsShown();
    }
    SdlFrameStatsPresentEnd();
}
