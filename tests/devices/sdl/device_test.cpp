// The SDL device on SDL's dummy video driver (no X server): which drivers it
// takes, what reaches the window surface, the mouse mapping after a resize,
// and window events turned into messages.
#include "ddraw.h"
#include "device.h"
#include "sdl/sdl_device.h"
#include "sdl/sdl_options.h"
#include "sdl/sdl_pace_watch.h"
#include "sdl/sdl_scale.h"
#include "win32.h"
#include "open_device_fixture.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

static std::vector<MSG> Received;

static LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Received.push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    return DefWindowProcA(window, message, wParam, lParam);
}

// A primary surface as the display object makes it, without the display object.
struct Frame {
    IDirectDrawSurface7 Surface;
    IDirectDrawPalette Palette;
    std::vector<uint8_t> Memory;
    Frame(int width, int height, int bytesPerPixel)
    {
        Surface.Width = width;
        Surface.Height = height;
        Surface.BytesPerPixel = bytesPerPixel;
        Surface.Pitch = (width * bytesPerPixel + 31) / 32 * 32 + 32;  // rows wider than the picture
        Memory.assign((size_t)Surface.Pitch * height, 0);
        Surface.Pixels = Memory.data();
        Surface.Caps = DDSCAPS_PRIMARYSURFACE;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                uint8_t* p = Surface.Pixels + y * Surface.Pitch + x * bytesPerPixel;
                uint32_t v = (uint32_t)(x * 7 + y * 1031) * 2654435761u;
                if (bytesPerPixel == 1)
                    p[0] = (uint8_t)v;
                if (bytesPerPixel == 2)
                    *(uint16_t*)p = (uint16_t)v;
                if (bytesPerPixel == 4)
                    *(uint32_t*)p = v;
            }
        for (int i = 0; i < 256; i++)
            Palette.Entries[i] = PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), (BYTE)(i * 3), 0};
        if (bytesPerPixel == 1)
            Surface.Palette = &Palette;
    }
    // The 0xRRGGBB the screen must show for display pixel (x, y).
    uint32_t Expected(int x, int y) const
    {
        const uint8_t* p = Surface.Pixels + y * Surface.Pitch + x * Surface.BytesPerPixel;
        uint32_t out;
        if (Surface.BytesPerPixel == 1) {
            const PALETTEENTRY& e = Palette.Entries[p[0]];
            return (uint32_t)e.peRed << 16 | e.peGreen << 8 | e.peBlue;
        }
        if (Surface.BytesPerPixel == 2)
            Rgb565ToXrgbRow((const uint16_t*)p, &out, 1);
        else
            out = *(const uint32_t*)p;
        return out & 0xFFFFFF;
    }
};

class DummyDevice : public OpenSdlDevice {
protected:
    void SetUp() override
    {
        Received.clear();
        OpenDisplayOn("dummy", RecordingProc, "devicetest");
    }
    // Makes the window this size, as a window manager would, and lets the device see it.
    void Resize(int width, int height)
    {
        SdlWaitPresented();
        SDL_SetWindowFullscreen(SdlWindow(), 0);
        SDL_SetWindowSize(SdlWindow(), width, height);
        DevicePumpEvents();
        int w, h;
        SDL_GetWindowSize(SdlWindow(), &w, &h);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
    }
    // Compares the window surface with the frame as the letterbox layout places it.
    void ExpectOnScreen(const Frame& frame)
    {
        SdlWaitPresented();
        SDL_Surface* surface = SDL_GetWindowSurface(SdlWindow());
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->format->BytesPerPixel, 4);
        SDL_PixelFormat* format = surface->format;
        PresentLayout layout = FitDisplay(surface->w, surface->h, frame.Surface.Width, frame.Surface.Height);
        long wrong = 0, lit = 0;
        for (int y = 0; y < surface->h; y++)
            for (int x = 0; x < surface->w; x++) {
                uint32_t raw = *(uint32_t*)((uint8_t*)surface->pixels + y * surface->pitch + x * 4);
                Uint8 r, g, b;
                SDL_GetRGB(raw, format, &r, &g, &b);
                uint32_t got = (uint32_t)r << 16 | g << 8 | b;
                if (x < layout.X || x >= layout.X + layout.Width || y < layout.Y || y >= layout.Y + layout.Height) {
                    lit += got != 0;
                    continue;
                }
                int dx, dy;
                SdlWindowToDisplay(x, y, &dx, &dy);
                wrong += got != frame.Expected(dx, dy);
            }
        EXPECT_EQ(wrong, 0) << "pixels of the picture that differ";
        EXPECT_EQ(lit, 0) << "pixels of the bars that are not black";
    }
};

TEST(DeviceOpenDisplay, RefusesADriverThatShowsNothingUnlessAskedForByName)
{
    // No X server and no hint: SDL would take its offscreen driver.
    if (access("/dev/dri/card0", F_OK) == 0)
        GTEST_SKIP() << "a console display (KMSDRM) may be there";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(DeviceOpenDisplay());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_FALSE(DeviceSetMode(nullptr, 1024, 768, 16));

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_TRUE(DeviceOpenDisplay());
    EXPECT_TRUE(DeviceOpenDisplay());  // already open
    DeviceCloseDisplay();
    DeviceCloseDisplay();  // harmless twice
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_TRUE(DeviceOpenDisplay());
    DeviceCloseDisplay();
}

// The game's frames wait for 10 ticks: a tick that lasts longer stretches a frame. Each read
// of the tick count lies between two clock readings; a tick's span is counted from the end of
// its first read to the start of its last, so a pause of this thread can only shorten it and
// the check cannot fail by chance.
TEST(DeviceTicks, EveryTickLastsOneMillisecond)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now(), end = start + std::chrono::milliseconds(2100);
    DWORD tick = DeviceTicks();
    Clock::time_point firstSeen = Clock::now(), before = firstSeen;
    double longest = 0;  // ms
    while (before < end) {
        before = Clock::now();
        DWORD now = DeviceTicks();
        Clock::time_point after = Clock::now();
        if (now != tick) {
            tick = now;
            firstSeen = after;
            continue;
        }
        longest = std::max(longest, std::chrono::duration<double, std::milli>(before - firstSeen).count());
    }
    EXPECT_LT(longest, 1.5) << "a tick lasted at least " << longest << " ms";
}

TEST_F(DummyDevice, OpensOneWindowAndClosesIt)
{
    EXPECT_FALSE(DeviceSetMode(Window, 1024, 768, 24));
    EXPECT_EQ(SdlWindow(), nullptr);
    DeviceShowCursor(false);
    ASSERT_TRUE(DeviceSetMode(Window, 1024, 768, 16));
    ASSERT_NE(SdlWindow(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(SdlWindow()), "game");
    Uint32 flags = SDL_GetWindowFlags(SdlWindow());
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, (Uint32)SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    DeviceShowCursor(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    DeviceShowWindow(false);
    EXPECT_FALSE(SDL_GetWindowFlags(SdlWindow()) & SDL_WINDOW_SHOWN);
    // SDL has a window surface of its own here: that route, and no window made for OpenGL.
    EXPECT_EQ(SdlPresentRoute(), SdlRouteSurface);
    EXPECT_FALSE(SDL_GetWindowFlags(SdlWindow()) & SDL_WINDOW_OPENGL);
    EXPECT_EQ(SDL_GetRenderer(SdlWindow()), nullptr);
    DeviceCloseDisplay();
    EXPECT_EQ(SdlWindow(), nullptr);
    DeviceCloseDisplay();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(DummyDevice, PresentsEveryDepthExactly)
{
    for (int bytesPerPixel : {2, 4, 1}) {
        SCOPED_TRACE(testing::Message() << bytesPerPixel << " bytes a pixel");
        ASSERT_TRUE(DeviceSetMode(Window, 1024, 768, bytesPerPixel * 8));
        Frame frame(1024, 768, bytesPerPixel);
        DevicePresent(SurfacePicture(&frame.Surface));
        ExpectOnScreen(frame);
    }
}

TEST_F(DummyDevice, PresentsScaledAndLetterboxedAfterTheWindowGrows)
{
    ASSERT_TRUE(DeviceSetMode(Window, 1024, 768, 16));
    Frame frame(1024, 768, 2);
    DevicePresent(SurfacePicture(&frame.Surface));
    for (auto size : {std::pair<int, int>{1920, 1080}, {1280, 1024}, {800, 600}}) {
        SCOPED_TRACE(testing::Message() << size.first << "x" << size.second);
        Resize(size.first, size.second);
        // Dirty the whole surface: the bars must be black again after the layout changed.
        SDL_Surface* surface = SDL_GetWindowSurface(SdlWindow());
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
        DevicePumpEvents();
        DevicePresent(SurfacePicture(&frame.Surface));
        ExpectOnScreen(frame);
    }
    int x, y;
    SdlWindowToDisplay(0, 0, &x, &y);  // 800x600: the picture fills the window
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    SdlWindowToDisplay(799, 599, &x, &y);
    EXPECT_EQ(x, 1023);
    EXPECT_EQ(y, 767);
    Resize(1920, 1080);
    SdlWindowToDisplay(240 + 720, 540, &x, &y);
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);
    SdlWindowToDisplay(100, 100, &x, &y);  // on the left bar
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 71);
}

// The picture is shown on the device's own thread: what it shows is the picture as it was
// handed over, however the caller's memory changes after the call, and the last of many.
TEST_F(DummyDevice, ShowsThePictureAsHandedOverAndTheLastOfMany)
{
    for (int bytesPerPixel : {2, 1}) {
        SCOPED_TRACE(testing::Message() << bytesPerPixel << " bytes a pixel");
        ASSERT_TRUE(DeviceSetMode(Window, 1024, 768, bytesPerPixel * 8));
        const Frame reference(1024, 768, bytesPerPixel);
        Frame frame(1024, 768, bytesPerPixel);
        DevicePresent(SurfacePicture(&frame.Surface));
        std::fill(frame.Memory.begin(), frame.Memory.end(), 0x55);
        for (PALETTEENTRY& e : frame.Palette.Entries)
            e = PALETTEENTRY{1, 2, 3, 0};
        ExpectOnScreen(reference);

        std::vector<std::unique_ptr<Frame>> frames;
        for (int i = 0; i < 12; i++) {
            frames.push_back(std::make_unique<Frame>(1024, 768, bytesPerPixel));
            std::fill(frames.back()->Memory.begin(), frames.back()->Memory.end(), (uint8_t)(i * 17));
        }
        Frame last(1024, 768, bytesPerPixel);
        for (auto& f : frames)
            DevicePresent(SurfacePicture(&f->Surface));
        DevicePresent(SurfacePicture(&last.Surface));
        ExpectOnScreen(last);
    }
}

TEST_F(DummyDevice, IgnoresAFrameOfAnotherSize)
{
    ASSERT_TRUE(DeviceSetMode(Window, 1024, 768, 16));
    Frame first(1024, 768, 2);
    DevicePresent(SurfacePicture(&first.Surface));
    Frame other(640, 480, 2);
    DevicePresent(SurfacePicture(&other.Surface));
    DevicePresent(DevicePicture{});  // no pixels
    ExpectOnScreen(first);
}

TEST_F(DummyDevice, TextureRouteShowsTheSamePicture)
{
    // The software renderer stands in for a GPU here; the route's own code is the same.
    SdlForcePresentRoute(SdlRouteTexture);
    for (int bytesPerPixel : {2, 1}) {
        SCOPED_TRACE(testing::Message() << bytesPerPixel << " bytes a pixel");
        ASSERT_TRUE(DeviceSetMode(Window, 1024, 768, bytesPerPixel * 8));
        ASSERT_EQ(SdlPresentRoute(), SdlRouteTexture);
        Frame frame(1024, 768, bytesPerPixel);
        DevicePresent(SurfacePicture(&frame.Surface));
        SDL_Renderer* renderer = SDL_GetRenderer(SdlWindow());
        ASSERT_NE(renderer, nullptr);
        std::vector<uint32_t> pixels(1024 * 768);
        ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), 1024 * 4), 0);
        long wrong = 0;
        for (int y = 0; y < 768; y++)
            for (int x = 0; x < 1024; x++) {
                uint32_t got = pixels[y * 1024 + x] & 0xFFFFFF, want = frame.Expected(x, y);
                // SDL's own 5-6-5 widening is off by a level or two here and there.
                for (int shift : {0, 8, 16})
                    if (std::abs((int)(got >> shift & 255) - (int)(want >> shift & 255)) > 4) {
                        wrong++;
                        break;
                    }
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The verdict on a route's first hundred presents, over the edges of the rule: a median cost of
// more than 5 ms, or fewer than 90 shown, is too slow.
TEST(PaceWatch, JudgesTheFirstHundredPresentsOnce)
{
    struct Case {
        const char* what;
        double fastUs, slowUs;  // costs of the presents before and from slowFrom on
        int slowFrom;
        int shown;  // how many of the hundred SDL accepted (the first ones)
        PaceVerdict verdict;
    } cases[] = {
        {"all quick and shown", 700, 700, 100, 100, PaceKept},
        {"median just at the bound", 5000, 5000, 100, 100, PaceKept},
        {"median just over the bound", 5001, 5001, 100, 100, PaceTooSlow},
        {"half slow: the median is the mean of the middle two", 1000, 9002, 50, 100, PaceTooSlow},
        {"49 slow of 100: the median stays quick", 1000, 90000, 51, 100, PaceKept},
        {"90 shown", 700, 700, 100, 90, PaceKept},
        {"89 shown", 700, 700, 100, 89, PaceTooSlow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaceWatch watch;
        PaceWatchStart(watch);
        for (int i = 0; i < PaceFrames - 1; i++)
            ASSERT_EQ(PaceWatchNote(watch, i < c.slowFrom ? c.fastUs : c.slowUs, i < c.shown), PaceWatching);
        EXPECT_EQ(PaceWatchNote(watch, c.slowUs, PaceFrames - 1 < c.shown), c.verdict);
        // Given once, the verdict stands whatever follows.
        EXPECT_EQ(PaceWatchNote(watch, c.verdict == PaceKept ? 1e6 : 1, true), c.verdict);
        EXPECT_EQ(watch.Presented, PaceFrames);
    }
}

// The texture route taken first, as SDL_FRAMEBUFFER_ACCELERATION asks, on a renderer far too slow
// for the window (SDL's software renderer scaling to 3840 x 2160: tens of ms a present): after its
// first hundred presents the device changes to the window surface, says so once, and stays there.
TEST_F(DummyDevice, ASlowTextureRouteChangesToTheWindowSurfaceOnce)
{
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "1", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    bool made = DeviceSetMode(Window, 1024, 768, 16);
    unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    unsetenv("SDL_RENDER_DRIVER");
    ASSERT_TRUE(made);
    ASSERT_EQ(SdlPresentRoute(), SdlRouteTexture);
    Resize(3840, 2160);
    Frame frame(1024, 768, 2);
    testing::internal::CaptureStderr();
    for (int i = 0; i < PaceFrames - 1; i++)
        DevicePresent(SurfacePicture(&frame.Surface));
    SdlRoute before = SdlPresentRoute();
    DevicePresent(SurfacePicture(&frame.Surface));
    SdlRoute after = SdlPresentRoute();
    for (int i = 0; i < 20; i++)
        DevicePresent(SurfacePicture(&frame.Surface));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(before, SdlRouteTexture);
    EXPECT_EQ(after, SdlRouteSurface);
    EXPECT_EQ(SdlPresentRoute(), SdlRouteSurface);
    EXPECT_EQ(SDL_GetRenderer(SdlWindow()), nullptr);
    size_t first = said.find("does not keep pace");
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("does not keep pace", first + 1), std::string::npos) << said;
    ExpectOnScreen(frame);
}

static std::vector<std::pair<int, int>> ActivationsReceived()
{
    std::vector<std::pair<int, int>> out;
    for (const MSG& m : Received)
        if (m.message == WM_ACTIVATE)
            out.push_back({LOWORD(m.wParam), HIWORD(m.wParam)});
    return out;
}

static void PushWindowEvent(Uint8 which)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(SdlWindow());
    event.window.event = which;
    SDL_PushEvent(&event);
}

TEST_F(DummyDevice, WindowEventsBecomeActivationMessages)
{
    ShowWindow(Window, SW_SHOWNORMAL);  // activated, as the program's entry shows it
    ASSERT_TRUE(DeviceSetMode(Window, 1024, 768, 16));
    DevicePumpEvents();
    Received.clear();

    // Minimized: one deactivation with the minimized flag, also when the focus goes too.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    DevicePumpEvents();
    // Restored: active, the flag clear (frames run again).
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    DevicePumpEvents();
    // Focus alone: no minimized flag, so the game keeps running.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    DevicePumpEvents();
    // Focus that comes back while still minimized carries the flag.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    DevicePumpEvents();

    std::vector<std::pair<int, int>> expected = {
        {WA_INACTIVE, 1}, {WA_ACTIVE, 0}, {WA_INACTIVE, 0}, {WA_ACTIVE, 0},
        {WA_INACTIVE, 1}, {WA_ACTIVE, 1}, {WA_ACTIVE, 0},
    };
    EXPECT_EQ(ActivationsReceived(), expected);
    for (const MSG& m : Received)
        EXPECT_EQ(m.hwnd, Window);
}

TEST_F(DummyDevice, ACloseRequestPostsOneCloseThatEndsTheWindow)
{
    ShowWindow(Window, SW_SHOWNORMAL);
    ASSERT_TRUE(DeviceSetMode(Window, 1024, 768, 16));
    DevicePumpEvents();
    // SDL follows the close of its last window with SDL_QUIT.
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Received.clear();
    MSG msg;
    int closes = 0;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            break;
        closes += msg.message == WM_CLOSE;
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(IsWindow(Window));  // DefWindowProcA destroyed it
    bool destroyed = false;
    for (const MSG& m : Received)
        destroyed |= m.message == WM_DESTROY;
    EXPECT_TRUE(destroyed);
}

TEST_F(DummyDevice, EventsOfOtherWindowsAreNotOurs)
{
    ShowWindow(Window, SW_SHOWNORMAL);
    ASSERT_TRUE(DeviceSetMode(Window, 1024, 768, 16));
    SDL_Window* other = SDL_CreateWindow("other", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(other, nullptr);
    DevicePumpEvents();
    Received.clear();
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(other);
    event.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&event);
    DevicePumpEvents();
    EXPECT_TRUE(ActivationsReceived().empty());
    SDL_DestroyWindow(other);
}

static void PushAltEnter()
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(SdlWindow());
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_RETURN;
    event.key.keysym.sym = SDLK_RETURN;
    event.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&event);
}

// Alt+Enter switches the window between full screen and a resizable window, in both
// directions and from either start; the program is told nothing of it.
TEST_F(DummyDevice, AltEnterSwitchesFullScreenAndWindowUnseen)
{
    for (bool inWindow : {false, true}) {
        SCOPED_TRACE(inWindow ? "started in a window" : "started full screen");
        ShowWindow(Window, SW_SHOWNORMAL);
        SdlStartInWindow(inWindow);
        ASSERT_TRUE(DeviceSetMode(Window, 1024, 768, 16));
        SdlStartInWindow(false);
        DevicePumpEvents();
        Received.clear();
        for (int press = 0; press < 3; press++) {
            bool full = (press % 2 == 0) == !inWindow;
            Uint32 flags = SDL_GetWindowFlags(SdlWindow());
            EXPECT_EQ(SdlFullScreen(), full) << press;
            EXPECT_EQ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP, full) << press;
            // The dummy driver keeps no resizable flag set later (the X11 test resizes such a window).
            if (inWindow && press == 0) {
                EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
            }
            if (!full) {
                int w, h;
                SDL_GetWindowSize(SdlWindow(), &w, &h);
                EXPECT_EQ(w, 1024);
                EXPECT_EQ(h, 768);
            }
            PushAltEnter();
            DevicePumpEvents();
        }
        EXPECT_TRUE(ActivationsReceived().empty());
        for (const MSG& m : Received)
            EXPECT_TRUE(m.message == WM_SYSKEYDOWN || m.message == WM_KEYDOWN) << std::hex << m.message;
        DeviceCloseDisplay();
        ASSERT_TRUE(DeviceOpenDisplay());
    }
}
