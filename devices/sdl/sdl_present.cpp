// The SDL device's two ways of getting the display's picture into the window:
// the window surface, filled by our own conversion and scaling loops, and a
// streaming texture scaled by a renderer. The window surface is taken wherever
// SDL has one of its own (X11, Windows): it needs no GL driver, which alone
// would double the process's memory and its start. The texture is taken where
// there is no window surface (Wayland, KMS/DRM), or first when the user asks
// for an accelerated framebuffer (SDL_FRAMEBUFFER_ACCELERATION=1); chosen so,
// its first presents are judged (sdl_pace_watch.h) and a route that does not
// keep pace gives way to the window surface. A window surface whose updates SDL
// keeps refusing gives way to the texture. Either change happens once a run.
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
#include "sdl/sdl_pace_watch.h"
#include "sdl/sdl_scale.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

static SdlRoute Route = SdlRouteAuto;
static SdlRoute ForcedRoute = SdlRouteAuto;
static SDL_Renderer* Renderer = nullptr;
static SDL_Texture* Texture = nullptr;
static int TextureBytesPerPixel = 0;
static PresentLayout RendererLayout;  // in the renderer's output pixels
static PresentScaler Scaler;
static SDL_Surface* ScalerSurface = nullptr;   // the window surface the scaler was prepared for
static SDL_Surface* WindowSurface = nullptr;   // the presenter draws into it; set only while it is held
static std::atomic<bool> SurfaceWanted{true};  // main thread: ask SDL for the window surface again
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
static int PictureBytesPerPixel = 2;  // of the display, for a route started during play
static bool TextureJudged = false;    // the texture route was chosen, not forced: its presents are judged
static PaceWatch TexturePace;
static bool RouteChanged = false;  // the route changes at most once a run, and never back
// Pictures in a row the window surface could not show (SDL refused the update, or gave no
// surface): after a resize a picture or two are refused until the surface is asked for again;
// this many in a row mean SDL will not take them.
static std::atomic<int> RefusedInARow{0};
static const int MaxRefusedInARow = 10;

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

static bool StartTextureRoute(int bytesPerPixel)
{
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    Renderer = SDL_CreateRenderer(SdlState.Window, -1, 0);
    if (!Renderer)
        return false;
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

static bool PresentThroughSurface(const PresentSource& source, SDL_Surface* surface);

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
    if (PresentThroughSurface(source, WindowSurface))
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

// Whether the user asked SDL for an accelerated window framebuffer (SDL_FRAMEBUFFER_ACCELERATION
// set, and not to 0 or false): the texture route is then tried first.
static bool AccelerationAsked()
{
    const char* asked = SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION");
    return asked && *asked && strcmp(asked, "0") != 0 && SDL_strcasecmp(asked, "false") != 0;
}

// The window surface SDL draws itself, never one put behind a renderer (whose GL context would
// belong to this thread, not the presenter's); null, with nothing else changed, when SDL has none.
// On the main thread, with the presenter held or not running.
static SDL_Surface* NativeWindowSurface()
{
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    return SDL_GetWindowSurface(SdlState.Window);
}

// Saving power, the presenter takes a picture at most once a refresh period: a screen cannot
// show more, and the game's thread never waits for it. A picture the presenter would drop for
// the next one is not even handed over, and a picture put while it sleeps out its period does
// not wake it: of the game's 100 copies a second about 60 are made, and the presenter wakes 60 times.
// It also redraws only the 64-column segments of rows that changed since the picture it drew
// last (about 15% of them while playing: twinkling stars and moving sprites) and pushes only
// those. Measured with the whole process (bench/pacing/run.sh, load 14-32): 11.1% of a core at
// 1920 x 1080 and 14.4% at 3840 x 2160 against 18.6% and 47.8% for every picture drawn whole.
// False, with nothing started, when SDL gives no window surface or refuses to show it.
static bool StartSurfaceRoute()
{
    SDL_Surface* surface = NativeWindowSurface();
    if (!surface)
        return false;
    // The window is still hidden: a black surface pushed tells whether SDL takes updates at all.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    ClearWindowImage((uint8_t*)surface->pixels, surface->pitch, surface->w, surface->h);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (SDL_UpdateWindowSurface(SdlState.Window) != 0)
        return false;
    SurfaceStale = true;
    FullUpdate = true;
    // Asked for again with the first picture: showing the window may remake it.
    WindowSurface = nullptr;
    SurfaceWanted = true;
    RefusedInARow = 0;
    Route = SdlRouteSurface;
    HandOverSetPeriod(SavePower ? 1000000 / (uint64_t)RefreshRate() : 0);
    HandOverStart((size_t)SdlState.DisplayWidth * SdlState.DisplayHeight * 4, ShowHanded);
    return true;
}

bool SdlStartPresenter(int bytesPerPixel)
{
    PictureBytesPerPixel = bytesPerPixel;
    TextureJudged = false;
    if (ForcedRoute == SdlRouteTexture)
        return StartTextureRoute(bytesPerPixel);
    if (ForcedRoute == SdlRouteSurface)
        return StartSurfaceRoute();
    bool textureFirst = AccelerationAsked();
    if (!textureFirst && StartSurfaceRoute())
        return true;
    if (StartTextureRoute(bytesPerPixel)) {
        TextureJudged = true;
        PaceWatchStart(TexturePace);
        return true;
    }
    return textureFirst && StartSurfaceRoute();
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

// True when SDL took the picture (its upload and its copy to the window).
static bool PresentThroughTexture(const PresentSource& source)
{
    bool accepted = true;
    if (source.BytesPerPixel == TextureBytesPerPixel) {
        accepted = SDL_UpdateTexture(Texture, nullptr, source.Pixels, source.Pitch) == 0;
    } else {
        // Palette indices: converted by us into the 32-bit texture.
        void* pixels;
        int pitch;
        if (SDL_LockTexture(Texture, nullptr, &pixels, &pitch) != 0)
            return false;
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
    accepted = SDL_RenderCopy(Renderer, Texture, nullptr, &target) == 0 && accepted;
    SDL_RenderPresent(Renderer);
    return accepted;
}

// On the main thread, with the presenter held: the window surface as SDL has it now
// (a resize made it stale; until it is asked for again the presenter's updates of the
// old one are refused by SDL, harmlessly).
static void TakeWindowSurface()
{
    // SDL makes the surface's image on the X server, and reads replies a lost one never gives.
    if (!SdlBeginXCall())
        return;
    SdlHoldPresenter();
    WindowSurface = NativeWindowSurface();
    SurfaceWanted = WindowSurface == nullptr;
    if (!WindowSurface)
        RefusedInARow++;
    SurfaceStale = true;
    SdlReleasePresenter();
    SdlEndXCall();
}

// Notes whether SDL took an update of the window surface; a refused one has the surface asked
// for again. True when it was taken.
static bool NoteUpdate(int result)
{
    if (result == 0) {
        RefusedInARow = 0;
        return true;
    }
    RefusedInARow++;
    SurfaceWanted = true;
    return false;
}

// True when the picture reached the window (or nothing of it had changed).
static bool PresentThroughSurface(const PresentSource& source, SDL_Surface* surface)
{
    // Taken, not read: a change the event pump notes while this picture is drawn counts for the next.
    bool stale = SurfaceStale.exchange(false);
    bool full = FullUpdate.exchange(false);
    if (!surface) {
        if (stale)
            SurfaceStale = true;
        return false;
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
                return false;
            }
        }
        SDL_Surface* image = ConvertSurface ? ConvertSurface : surface;
        if (SDL_MUSTLOCK(image) && SDL_LockSurface(image) != 0) {
            SurfaceStale = true;
            return false;
        }
        ClearWindowImage((uint8_t*)image->pixels, image->pitch, image->w, image->h);
        if (SDL_MUSTLOCK(image))
            SDL_UnlockSurface(image);
        ScalerSurface = surface;
        full = true;
    }
    SDL_Surface* image = ConvertSurface ? ConvertSurface : surface;
    if (SDL_MUSTLOCK(image) && SDL_LockSurface(image) != 0)
        return false;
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
        return bands == 0 || NoteUpdate(SDL_UpdateWindowSurfaceRects(SdlState.Window, BandRects, bands));
    }
    return NoteUpdate(SDL_UpdateWindowSurfaceRects(SdlState.Window, &area, 1));
}

// The texture route did not keep pace: the window surface instead, where SDL has one.
static void LeaveSlowTexture()
{
    RouteChanged = true;
    if (!NativeWindowSurface())
        return;
    DestroyRoute();
    if (!StartSurfaceRoute()) {
        StartTextureRoute(PictureBytesPerPixel);
        return;
    }
    fprintf(stderr,
            "%s: the streaming texture does not keep pace (median present %.1f ms, %d of %d frames shown): "
            "the picture goes through the window surface from now on\n",
            SdlProgramName(), PaceWatchMedianUs(TexturePace) / 1000, TexturePace.Shown, TexturePace.Presented);
}

// SDL keeps refusing the window surface: a streaming texture instead.
static void LeaveRefusedSurface()
{
    RouteChanged = true;
    HandOverStop();
    DestroyRoute();
    WindowSurface = nullptr;
    if (!StartTextureRoute(PictureBytesPerPixel)) {
        StartSurfaceRoute();
        return;
    }
    fprintf(stderr, "%s: SDL refuses the window surface: the picture goes through a streaming texture from now on\n",
            SdlProgramName());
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
    // A lost display shows nothing, and SDL's refusals then are no reason to change the route.
    if (SdlDisplayLost())
        return;
    // The texture route reaches OpenGL, which crashes inside the driver on a lost connection.
    if (Route == SdlRouteSurface && RefusedInARow >= MaxRefusedInARow && !RouteChanged && SdlBeginXCall()) {
        LeaveRefusedSurface();
        SdlEndXCall();
    }
    SdlFrameStatsPresentBegin();
    if (Route == SdlRouteTexture) {
        Uint64 begin = SDL_GetPerformanceCounter();
        bool shown = false;
        if (SdlBeginXCall()) {
            shown = PresentThroughTexture(SourceOf(picture));
            SdlEndXCall();
        }
        if (shown)
            SdlFrameStatsShown();
        if (TextureJudged && !RouteChanged) {
            double costUs = (double)(SDL_GetPerformanceCounter() - begin) * 1e6 / (double)SDL_GetPerformanceFrequency();
            if (PaceWatchNote(TexturePace, costUs, shown) == PaceTooSlow && SdlBeginXCall()) {
                LeaveSlowTexture();
                SdlEndXCall();
            }
        }
    } else if (Route == SdlRouteSurface && HandOverRunning()) {
        if (SurfaceWanted)
            TakeWindowSurface();
        if (HandOverWanted())
            HandOver(picture);
    } else if (Route == SdlRouteSurface) {
        // No thread to be had: the picture goes to the window on this one.
        if (SurfaceWanted)
            TakeWindowSurface();
        if (PresentThroughSurface(SourceOf(picture), WindowSurface))
            SdlFrameStatsShown();
    }
    SdlFrameStatsPresentEnd();
}
