// The SDL device's two ways of getting the display's picture into the window:
// a streaming texture scaled by the renderer when there is a real GPU, else
// the window surface, filled by our own conversion and scaling loops.
#include "device.h"
#include "sdl/sdl_device.h"
#include "sdl/sdl_frame_stats.h"
#include "sdl/sdl_scale.h"

#include <cstring>
#include <strings.h>

// SdlStartPresenter settles on one route for a window, DevicePresent sends each accepted picture
// down it, and SdlStopPresenter releases it. All of them work on the static state below, so one
// window is served at a time. On the texture route the renderer does the scaling and the whole
// output is redrawn per frame. On the surface route Scaler draws into the window's own memory, and
// its preparation is kept until the surface or its size changes.
static SDL_Window* Window = nullptr;     // the window shown into; null while there is no route
static int DisplayWidth = 0;
static int DisplayHeight = 0;
static SdlRoute Route = SdlRouteAuto;
static SdlRoute ForcedRoute = SdlRouteAuto;
static SDL_Renderer* Renderer = nullptr;
static SDL_Texture* Texture = nullptr;
// Either 2 or 4, so an 8-bit indexed picture never matches it and takes the converting branch of
// PresentThroughTexture.
static int TextureBytesPerPixel = 0;
static PresentLayout RendererLayout;     // in the renderer's output pixels
static PresentScaler Scaler;
static SDL_Surface* ScalerSurface = nullptr;   // the window surface the scaler was prepared for
static SDL_Surface* ConvertSurface = nullptr;  // only when the window surface is not XRGB8888
static bool SurfaceStale = true;         // the window's size changed: prepare again
static bool FullUpdate = true;           // push the bars too, not only the picture
static uint32_t PaletteTable[256];

// Read only by SdlStartPresenter, so a change takes effect at the next start and leaves a running
// route alone.
void SdlForcePresentRoute(SdlRoute route) { ForcedRoute = route; }

SdlRoute SdlPresentRoute() { return Route; }

static void DestroyRoute()
{
    // The texture goes first because destroying a renderer also frees its textures. ScalerSurface
    // is merely forgotten, since the window owns that surface. Window stays set, which lets a
    // failed texture start fall back to the surface route.
    if (Texture) SDL_DestroyTexture(Texture);
    Texture = nullptr;
    if (Renderer) SDL_DestroyRenderer(Renderer);
    Renderer = nullptr;
    if (ConvertSurface) SDL_FreeSurface(ConvertSurface);
    ConvertSurface = nullptr;
    ScalerSurface = nullptr;
    Route = SdlRouteAuto;
}

void SdlStopPresenter()
{
    // With Window null, DevicePresent returns at once until the next start.
    DestroyRoute();
    Window = nullptr;
}

// True when the renderer draws on a real GPU, not a CPU rasteriser behind OpenGL.
static bool RendererIsGpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (!(info.flags & SDL_RENDERER_ACCELERATED) || strcmp(info.name, "software") == 0) return false;
    // Other accelerated backends are taken at their word. The prefix also catches names such as
    // "opengles2", where a software rasteriser may sit behind the flag.
    if (strncmp(info.name, "opengl", 6) != 0) return true;
    typedef const unsigned char* (*GetStringFunction)(unsigned int);
    // The renderer just created has made its GL context current, which glGetString needs. A
    // missing function or name counts as no GPU.
    GetStringFunction getString = (GetStringFunction) SDL_GL_GetProcAddress("glGetString");
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    const char* text = (const char*) name;
    return !strcasestr(text, "llvmpipe") && !strcasestr(text, "softpipe") && !strcasestr(text, "swrast");
}

static bool StartTextureRoute(int bytesPerPixel, bool requireGpu)
{
    // SDL reads this hint when the renderer is created, so it has to come first.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    Renderer = SDL_CreateRenderer(Window, -1, requireGpu ? SDL_RENDERER_ACCELERATED : 0);
    if (!Renderer) return false;
    if (requireGpu && !RendererIsGpu(Renderer)) {
        DestroyRoute();
        return false;
    }
    // Any depth other than 2 gets the 32-bit format: a 1-byte display has its palette indices
    // expanded into it.
    Uint32 format = bytesPerPixel == 2 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    Texture = SDL_CreateTexture(Renderer, format, SDL_TEXTUREACCESS_STREAMING, DisplayWidth, DisplayHeight);
    if (!Texture) {
        DestroyRoute();
        return false;
    }
    SDL_SetTextureScaleMode(Texture, SDL_ScaleModeNearest);
    TextureBytesPerPixel = bytesPerPixel == 2 ? 2 : 4;
    // Drops the layout of an earlier renderer, so the next present works it out anew.
    RendererLayout = PresentLayout();
    Route = SdlRouteTexture;
    return true;
}

static void StartSurfaceRoute()
{
    // SDL would otherwise put the window surface behind a renderer again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A new window's surface could match the old one in address and size, so preparation is
    // forced.
    SurfaceStale = true;
    Route = SdlRouteSurface;
}

void SdlStartPresenter(SDL_Window* window, int width, int height, int bytesPerPixel)
{
    Window = window;
    DisplayWidth = width;
    DisplayHeight = height;
    bool texture = false;
    // A forced texture route accepts a software renderer too, while the automatic choice insists
    // on a GPU. If either attempt fails, the surface route is used, even when the texture route
    // was forced.
    if (ForcedRoute == SdlRouteTexture) texture = StartTextureRoute(bytesPerPixel, false);
    else if (ForcedRoute != SdlRouteSurface) texture = StartTextureRoute(bytesPerPixel, true);
    if (!texture) StartSurfaceRoute();
}

void SdlWindowChanged(bool resized)
{
    // A resize needs no FullUpdate here, because preparing again sets it. The texture route reads
    // neither flag: it measures and clears on each present.
    if (resized) SurfaceStale = true;
    else FullUpdate = true;
}

static PresentSource SourceOf(const DevicePicture& picture)
{
    PresentSource source;
    source.Pixels = picture.Pixels;
    source.Pitch = picture.Pitch;
    source.Width = picture.Width;
    source.Height = picture.Height;
    // The format's value doubles as its byte count per pixel.
    source.BytesPerPixel = picture.Format;
    if (picture.Format == DevicePixelsIndexed8) {
        if (picture.Palette) {
            const PALETTEENTRY* entries = picture.Palette;
            // Rebuilt for each indexed picture, so palette changes show at the next present. Red
            // 0x12, green 0x34 and blue 0x56 give 0xFF123456.
            for (int i = 0; i < 256; i++)
                PaletteTable[i] = 0xFF000000u | (uint32_t) entries[i].peRed << 16
                                  | (uint32_t) entries[i].peGreen << 8 | entries[i].peBlue;
        } else {
            for (int i = 0; i < 256; i++) PaletteTable[i] = 0xFF000000u;
        }
        // The source borrows this shared table and the caller's pixels, so it is good for the
        // current present only.
        source.Palette = PaletteTable;
    }
    return source;
}

static void PresentThroughTexture(const PresentSource& source)
{
    if (source.BytesPerPixel == TextureBytesPerPixel) {
        SDL_UpdateTexture(Texture, nullptr, source.Pixels, source.Pitch);
    } else {
        // Palette indices: converted by us into the 32-bit texture.
        void* pixels;
        // Bytes per texture row, which may exceed Width * 4, hence the stepping in bytes.
        int pitch;
        if (SDL_LockTexture(Texture, nullptr, &pixels, &pitch) != 0) return;
        for (int y = 0; y < source.Height; y++)
            PaletteToXrgbRow(source.Pixels + y * source.Pitch, source.Palette,
                             (uint32_t*) ((uint8_t*) pixels + y * pitch), source.Width);
        SDL_UnlockTexture(Texture);
    }
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(Renderer, &width, &height);
    if (width != RendererLayout.WindowWidth || height != RendererLayout.WindowHeight)
        RendererLayout = FitDisplay(width, height, DisplayWidth, DisplayHeight);
    SDL_Rect target = {RendererLayout.X, RendererLayout.Y, RendererLayout.Width, RendererLayout.Height};
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    // Paints the bars and replaces the back buffer's contents, which are undefined after a
    // present.
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, &target);
    SDL_RenderPresent(Renderer);
}

static void PresentThroughSurface(const PresentSource& source)
{
    // Asked for each time, as a resize invalidates the earlier surface. The window owns it, so it
    // is not freed here.
    SDL_Surface* surface = SDL_GetWindowSurface(Window);
    if (!surface) return;
    if (SurfaceStale || surface != ScalerSurface || surface->w != Scaler.Layout.WindowWidth
        || surface->h != Scaler.Layout.WindowHeight) {
        PreparePresentScaler(Scaler, FitDisplay(surface->w, surface->h, DisplayWidth, DisplayHeight),
                             DisplayWidth, DisplayHeight);
        if (ConvertSurface) SDL_FreeSurface(ConvertSurface);
        ConvertSurface = nullptr;
        // These two formats keep red, green and blue in the same bits of a 32-bit word, so the
        // scaler can draw straight into the surface.
        Uint32 format = surface->format->format;
        if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) {
            // A window of another format: our picture is converted by SDL on its way there.
            ConvertSurface = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!ConvertSurface) return;
        }
        SDL_Surface* image = ConvertSurface ? ConvertSurface : surface;
        if (SDL_MUSTLOCK(image) && SDL_LockSurface(image) != 0) return;
        ClearWindowImage((uint8_t*) image->pixels, image->pitch, image->w, image->h);
        if (SDL_MUSTLOCK(image)) SDL_UnlockSurface(image);
        ScalerSurface = surface;
        // Cleared only after the image was wiped, so a stale mark survives the early returns above
        // and the next present tries again.
        SurfaceStale = false;
        FullUpdate = true;
    }
    SDL_Surface* image = ConvertSurface ? ConvertSurface : surface;
    if (SDL_MUSTLOCK(image) && SDL_LockSurface(image) != 0) return;
    DrawPresentFrame(Scaler, source, (uint8_t*) image->pixels, image->pitch);
    if (SDL_MUSTLOCK(image)) SDL_UnlockSurface(image);
    if (ConvertSurface) {
        SDL_BlitSurface(ConvertSurface, nullptr, surface, nullptr);
        // The blit rewrote the whole surface, bars included, so all of it is pushed.
        FullUpdate = true;
    }
    if (FullUpdate) {
        SDL_UpdateWindowSurface(Window);
        FullUpdate = false;
    } else {
        // The bars have not changed since the last full push, so the picture's rectangle is
        // enough.
        const PresentLayout& layout = Scaler.Layout;
        SDL_Rect picture = {layout.X, layout.Y, layout.Width, layout.Height};
        SDL_UpdateWindowSurfaceRects(Window, &picture, 1);
    }
}

void DevicePresent(const DevicePicture& picture)
{
    if (!Window || !picture.Pixels) return;
    // The texture and the scaler were sized for the display, so a picture of another size is
    // dropped, and like the other rejects it is not counted in the statistics.
    if (picture.Width != DisplayWidth || picture.Height != DisplayHeight) return;
    if (picture.Format != DevicePixelsIndexed8 && picture.Format != DevicePixelsRgb565
        && picture.Format != DevicePixelsXrgb8888) return;
    // Taken before the palette conversion, so the measured time includes it. The shown count rises
    // only after the route has run: recording from the first present on, the first entry holds 0
    // and the second 1.
    SdlFrameStatsPresentBegin();
    PresentSource source = SourceOf(picture);
    if (Route == SdlRouteTexture) PresentThroughTexture(source);
    else if (Route == SdlRouteSurface) PresentThroughSurface(source);
    SdlFrameStatsShown();
    SdlFrameStatsPresentEnd();
}
