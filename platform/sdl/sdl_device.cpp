// The SDL device: one borderless desktop-fullscreen window showing the
// display scaled and letterboxed, window events as messages, the clock and
// message boxes.
#include "sdl_device.h"

#include "ddraw.h"
#include "device.h"
#include "resource.h"
#include "sdl_input.h"
#include "sdl_present.h"
#include "window.h"

#include <cstring>
#include <strings.h>

// Runs the program's display as a single SDL window: the video subsystem is opened first, a mode
// set then builds the window and picks a route, and each present sends the primary down that
// route. The texture route uploads the frame and lets a renderer scale it; the surface route
// scales on the CPU into the window's own surface. Pumping events turns window changes into
// messages, calls and flags, and the next surface present acts on the flags. Visibility, cursor
// and icon are remembered apart from the window, so they may be set before it exists and outlast a
// mode change.
static bool VideoOpen = false;
static SDL_Window* Window = nullptr;
static HWND MessageWindow = nullptr;     // receives the messages the window events stand for
static bool WindowVisible = false;       // as last set through DeviceShowWindow
static bool CursorVisible = true;
static HICON WindowIcon = nullptr;
static int DisplayWidth = 0;
static int DisplayHeight = 0;
static PresentLayout WindowLayout;       // in window coordinates, for the mouse

// The route in use; SdlRouteAuto here means none is set up, and DevicePresent then draws nothing.
static SdlRoute Route = SdlRouteAuto;
static SdlRoute ForcedRoute = SdlRouteAuto;
static SDL_Renderer* Renderer = nullptr;
static SDL_Texture* Texture = nullptr;
static int TextureBytesPerPixel = 0;
static PresentLayout RendererLayout;     // in the renderer's output pixels
static PresentScaler Scaler;
static SDL_Surface* ScalerSurface = nullptr;   // the window surface the scaler was prepared for
static SDL_Surface* ConvertSurface = nullptr;  // only when the window surface is not XRGB8888
static bool SurfaceStale = true;         // the window's size changed: prepare again
static bool FullUpdate = true;           // push the bars too, not only the picture
// Static because the PresentSource handed to the routes points into it; refilled on each present
// of an 8-bit primary.
static uint32_t PaletteTable[256];

SDL_Window* SdlWindow() { return Window; }

void SdlWindowToDisplay(int windowX, int windowY, int* displayX, int* displayY)
{
    if (!Window || DisplayWidth <= 0 || DisplayHeight <= 0) {
        *displayX = windowX;
        *displayY = windowY;
        return;
    }
    WindowToDisplay(WindowLayout, DisplayWidth, DisplayHeight, windowX, windowY, displayX, displayY);
}

// Read only by DeviceSetMode, so a window already up keeps its route until the next mode set.
// Forcing the texture route also accepts a software renderer, and still falls back to the surface
// if none can be made.
void SdlForcePresentRoute(SdlRoute route) { ForcedRoute = route; }

SdlRoute SdlPresentRoute() { return Route; }

static void UpdateWindowLayout()
{
    int width = 0, height = 0;
    if (Window) SDL_GetWindowSize(Window, &width, &height);
    WindowLayout = FitDisplay(width, height, DisplayWidth, DisplayHeight);
}

// Called both when the icon is set and when a window is made, so either may come first; with one
// of them missing it does nothing.
static void ApplyIcon()
{
    if (!Window || !WindowIcon || !WindowIcon->Palette || !WindowIcon->Indices) return;
    const IconResource* icon = WindowIcon;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, icon->Width, icon->Height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!image) return;
    for (int y = 0; y < icon->Height; y++) {
        uint32_t* row = (uint32_t*) ((uint8_t*) image->pixels + y * image->pitch);
        // The mask keeps a stray index inside the 16-entry palette: 0x12 reads entry 2.
        for (int x = 0; x < icon->Width; x++)
            row[x] = icon->Palette[icon->Indices[y * icon->Width + x] & 15];
    }
    // SDL keeps its own copy of the image, so ours can be freed at once.
    SDL_SetWindowIcon(Window, image);
    SDL_FreeSurface(image);
}

// SDL counts subsystem starts, so a repeated call returns early to keep one start matched with the
// one quit in DeviceCloseDisplay.
bool DeviceOpenDisplay()
{
    if (VideoOpen) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // With no display SDL quietly takes a driver that shows nothing; only take it when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    bool invisible = driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
    // The hint must equal the driver's name exactly: with "x11,dummy" asked for, ending up on
    // dummy still counts as no display.
    if (!driver || (invisible && !(asked && strcmp(asked, driver) == 0))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    VideoOpen = true;
    return true;
}

// Runs before the window is destroyed, since the renderer draws on it. The texture goes before the
// renderer, which would otherwise free it and leave Texture dangling. ScalerSurface belongs to
// SDL's window and is only forgotten.
static void DestroyPresenter()
{
    if (Texture) SDL_DestroyTexture(Texture);
    Texture = nullptr;
    if (Renderer) SDL_DestroyRenderer(Renderer);
    Renderer = nullptr;
    if (ConvertSurface) SDL_FreeSurface(ConvertSurface);
    ConvertSurface = nullptr;
    ScalerSurface = nullptr;
    Route = SdlRouteAuto;
}

// True when the renderer draws on a real GPU, not a CPU rasteriser behind OpenGL.
static bool RendererIsGpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (!(info.flags & SDL_RENDERER_ACCELERATED) || strcmp(info.name, "software") == 0) return false;
    // Names such as opengl and opengles2 share these six letters; other accelerated backends are
    // accepted without a closer look.
    if (strncmp(info.name, "opengl", 6) != 0) return true;
    typedef const unsigned char* (*GetStringFunction)(unsigned int);
    // Asks the OpenGL context that creating the renderer has just made current; without a name the
    // renderer counts as no GPU.
    GetStringFunction getString = (GetStringFunction) SDL_GL_GetProcAddress("glGetString");
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    const char* text = (const char*) name;
    return !strcasestr(text, "llvmpipe") && !strcasestr(text, "softpipe") && !strcasestr(text, "swrast");
}

static bool StartTextureRoute(int bytesPerPixel, bool requireGpu)
{
    // SDL reads this hint when the renderer is created, so it has to be set first.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    Renderer = SDL_CreateRenderer(Window, -1, requireGpu ? SDL_RENDERER_ACCELERATED : 0);
    if (!Renderer) return false;
    if (requireGpu && !RendererIsGpu(Renderer)) {
        DestroyPresenter();
        return false;
    }
    // An 8-bit display gets the 32-bit texture too; its palette indices are looked up at each
    // present.
    Uint32 format = bytesPerPixel == 2 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    Texture = SDL_CreateTexture(Renderer, format, SDL_TEXTUREACCESS_STREAMING, DisplayWidth, DisplayHeight);
    if (!Texture) {
        DestroyPresenter();
        return false;
    }
    SDL_SetTextureScaleMode(Texture, SDL_ScaleModeNearest);
    TextureBytesPerPixel = bytesPerPixel == 2 ? 2 : 4;
    // Drops the old renderer's layout; PresentThroughTexture works it out again when the output
    // size differs from the one held here.
    RendererLayout = PresentLayout();
    Route = SdlRouteTexture;
    return true;
}

static void StartSurfaceRoute()
{
    // SDL would otherwise put the window surface behind a renderer again.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Nothing is allocated yet: this flag makes the first present prepare the scaler for the
    // window surface it finds.
    SurfaceStale = true;
    Route = SdlRouteSurface;
}

bool DeviceSetMode(HWND window, int width, int height, int bpp)
{
    if (!VideoOpen || width <= 0 || height <= 0 || (bpp != 8 && bpp != 16 && bpp != 32)) return false;
    DestroyPresenter();
    if (Window) SDL_DestroyWindow(Window);
    MessageWindow = window;
    DisplayWidth = width;
    DisplayHeight = height;
    // Shown only once it has its icon and its way to the screen.
    Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    // Made for OpenGL at once, so that a renderer need not recreate the window.
    Window = SDL_CreateWindow("game", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                              flags | SDL_WINDOW_OPENGL);
    // Where no OpenGL window can be made, a plain one still serves the surface route.
    if (!Window)
        Window = SDL_CreateWindow("game", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    if (!Window) return false;
    ApplyIcon();
    SDL_ShowCursor(CursorVisible ? SDL_ENABLE : SDL_DISABLE);
    UpdateWindowLayout();

    int bytesPerPixel = bpp / 8;
    bool texture = false;
    // Left to choose, the texture route must prove to be on a GPU; a CPU renderer is passed over
    // for our own scaler.
    if (ForcedRoute == SdlRouteTexture) texture = StartTextureRoute(bytesPerPixel, false);
    else if (ForcedRoute != SdlRouteSurface) texture = StartTextureRoute(bytesPerPixel, true);
    if (!texture) StartSurfaceRoute();
    if (WindowVisible) SDL_ShowWindow(Window);
    return true;
}

// Visibility, cursor, icon and forced route are kept, so opening the display and setting a mode
// again brings them back.
void DeviceCloseDisplay()
{
    DestroyPresenter();
    if (Window) SDL_DestroyWindow(Window);
    Window = nullptr;
    MessageWindow = nullptr;
    DisplayWidth = DisplayHeight = 0;
    WindowLayout = PresentLayout();
    if (VideoOpen) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    VideoOpen = false;
}

// Copies no pixels: the result points into the primary and PaletteTable and is good for one
// present only. Rebuilding the table each time lets a palette change show on the next frame. An
// entry of red 255, green 128, blue 0 becomes 0xFFFF8000.
static PresentSource SourceOf(IDirectDrawSurface7* primary)
{
    PresentSource source;
    source.Pixels = primary->Pixels;
    source.Pitch = primary->Pitch;
    source.Width = primary->Width;
    source.Height = primary->Height;
    source.BytesPerPixel = primary->BytesPerPixel;
    if (primary->BytesPerPixel == 1) {
        if (primary->Palette) {
            const PALETTEENTRY* entries = primary->Palette->Entries;
            for (int i = 0; i < 256; i++)
                PaletteTable[i] = 0xFF000000u | (uint32_t) entries[i].peRed << 16
                                  | (uint32_t) entries[i].peGreen << 8 | entries[i].peBlue;
        } else {
            for (int i = 0; i < 256; i++) PaletteTable[i] = 0xFF000000u;
        }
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
        int pitch;
        // A failed lock skips this frame; the screen keeps the last one.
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
    // The whole output is cleared each frame, as a renderer's back buffer is undefined after a
    // present and the bars are not covered by the picture.
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_RenderCopy(Renderer, Texture, nullptr, &target);
    SDL_RenderPresent(Renderer);
}

static void PresentThroughSurface(const PresentSource& source)
{
    // Fetched anew each frame: SDL owns this surface and replaces it when the window changes size.
    SDL_Surface* surface = SDL_GetWindowSurface(Window);
    if (!surface) return;
    // The size is compared as well as the pointer, since a new surface may land at the old one's
    // address.
    if (SurfaceStale || surface != ScalerSurface || surface->w != Scaler.Layout.WindowWidth
        || surface->h != Scaler.Layout.WindowHeight) {
        PreparePresentScaler(Scaler, FitDisplay(surface->w, surface->h, DisplayWidth, DisplayHeight),
                             DisplayWidth, DisplayHeight);
        if (ConvertSurface) SDL_FreeSurface(ConvertSurface);
        ConvertSurface = nullptr;
        Uint32 format = surface->format->format;
        if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) {
            // A window of another format: our picture is converted by SDL on its way there.
            ConvertSurface = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
            // Leaves SurfaceStale and ScalerSurface as they were, so the next present tries the
            // preparation again.
            if (!ConvertSurface) return;
        }
        SDL_Surface* image = ConvertSurface ? ConvertSurface : surface;
        if (SDL_MUSTLOCK(image) && SDL_LockSurface(image) != 0) return;
        ClearWindowImage((uint8_t*) image->pixels, image->pitch, image->w, image->h);
        if (SDL_MUSTLOCK(image)) SDL_UnlockSurface(image);
        ScalerSurface = surface;
        SurfaceStale = false;
        FullUpdate = true;
    }
    SDL_Surface* image = ConvertSurface ? ConvertSurface : surface;
    if (SDL_MUSTLOCK(image) && SDL_LockSurface(image) != 0) return;
    DrawPresentFrame(Scaler, source, (uint8_t*) image->pixels, image->pitch);
    if (SDL_MUSTLOCK(image)) SDL_UnlockSurface(image);
    if (ConvertSurface) {
        SDL_BlitSurface(ConvertSurface, nullptr, surface, nullptr);
        FullUpdate = true;
    }
    // The bars change only when the image is prepared afresh or the window was exposed, so other
    // frames push just the picture's rectangle. With a ConvertSurface every frame is pushed whole.
    if (FullUpdate) {
        SDL_UpdateWindowSurface(Window);
        FullUpdate = false;
    } else {
        const PresentLayout& layout = Scaler.Layout;
        SDL_Rect picture = {layout.X, layout.Y, layout.Width, layout.Height};
        SDL_UpdateWindowSurfaceRects(Window, &picture, 1);
    }
}

void DevicePresent(IDirectDrawSurface7* primary)
{
    if (!Window || !primary || !primary->Pixels) return;
    // The texture and the scaler are built for the display's size, so a primary of another size is
    // dropped, not stretched.
    if (primary->Width != DisplayWidth || primary->Height != DisplayHeight) return;
    if (primary->BytesPerPixel != 1 && primary->BytesPerPixel != 2 && primary->BytesPerPixel != 4) return;
    PresentSource source = SourceOf(primary);
    if (Route == SdlRouteTexture) PresentThroughTexture(source);
    else if (Route == SdlRouteSurface) PresentThroughSurface(source);
}

void DeviceShowWindow(bool visible)
{
    WindowVisible = visible;
    if (!Window) return;
    if (visible) SDL_ShowWindow(Window);
    else SDL_HideWindow(Window);
}

// Only the pointer is kept, and each later mode set reads it again: the icon must outlive its use
// here. Null leaves the present window's icon as it is.
void DeviceSetIcon(HICON icon)
{
    WindowIcon = icon;
    ApplyIcon();
}

void DeviceShowCursor(bool visible)
{
    CursorVisible = visible;
    if (VideoOpen) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// Posts or passes on what happened and never destroys the window itself. closePosted is shared
// with DevicePumpEvents, so a close and the SDL_QUIT after it give one message within a pump.
static void HandleWindowEvent(const SDL_WindowEvent& event, bool* closePosted)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        if (!*closePosted && MessageWindow) PostMessageA(MessageWindow, WM_CLOSE, 0, 0);
        *closePosted = true;
        break;
    // The window keeps its activation state, so each change reaches the procedure once.
    case SDL_WINDOWEVENT_MINIMIZED:
        WindowDesktopMinimized(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        WindowDesktopMinimized(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        WindowDesktopFocus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        WindowDesktopFocus(false);
        break;
    // SDL may send both events for one resize; handling it twice only repeats the same work.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
        UpdateWindowLayout();
        SurfaceStale = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        FullUpdate = true;
        break;
    }
}

void DevicePumpEvents()
{
    if (!VideoOpen) return;
    bool closePosted = false;   // SDL follows a close of its last window with SDL_QUIT: one WM_CLOSE
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            if (!closePosted && MessageWindow) PostMessageA(MessageWindow, WM_CLOSE, 0, 0);
            closePosted = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            // Events still queued for a window that a mode set has since destroyed carry another
            // ID and are dropped.
            if (Window && event.window.windowID == SDL_GetWindowID(Window))
                HandleWindowEvent(event.window, &closePosted);
        } else {
            SdlTranslateInputEvent(event);
        }
    }
}

bool DeviceHasFocus()
{
    return Window && (SDL_GetWindowFlags(Window) & SDL_WINDOW_INPUT_FOCUS);
}

// Milliseconds in 32 bits, wrapping after about 49.7 days. Unsigned differences survive the wrap:
// 5 - 0xFFFFFFFB gives 10.
DWORD DeviceTicks() { return SDL_GetTicks(); }

// Blocks until the box is dismissed; with no visible window it is shown without an owner.
void DeviceMessageBox(const char* text, const char* caption)
{
    // Owned by the window while it is on the screen, so the box is not hidden behind it.
    SDL_Window* owner = Window && (SDL_GetWindowFlags(Window) & SDL_WINDOW_SHOWN) ? Window : nullptr;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, owner);
}
