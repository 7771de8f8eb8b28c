// Keyboard and mouse through a real X server: keys and clicks made with
// xdotool reach the window procedure as messages and GetAsyncKeyState.
// Runs under tests/support/with-xvfb.sh (a 1024x768 screen, no window manager).
#include "input/input.h"

#include "device.h"
#include "sdl/sdl_device.h"
#include "tests/support/test_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<MSG> Messages;

LRESULT CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg = {window, message, wParam, lParam, 0, {0, 0}};
    Messages.push_back(msg);
    if (RecordInputMessage(message, wParam, lParam))
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

void PumpFor(Uint32 ms)
{
    Uint32 start = SDL_GetTicks();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        SDL_Delay(2);
    } while (SDL_GetTicks() - start < ms);
}

// Pumps messages until the condition holds or 10 s have passed (typing through xdotool is slow on a busy machine).
bool PumpUntil(const std::function<bool()>& done)
{
    Uint32 start = SDL_GetTicks();
    while (!done()) {
        if (SDL_GetTicks() - start > 10000)
            return false;
        PumpFor(5);
    }
    return true;
}

// Runs a command while the messages are pumped, as the main loop would, so that
// SDL sees the events when they happen (it times double clicks as it reads them).
void RunPumping(const std::string& command)
{
    std::atomic<bool> done(false);
    int status = -1;
    std::thread runner([&] {
        status = system(command.c_str());
        done = true;
    });
    while (!done)
        PumpFor(2);
    runner.join();
    ASSERT_EQ(0, status) << command;
}

void Xdo(const std::string& arguments)
{
    RunPumping("xdotool " + arguments);
}

std::vector<MSG> Of(std::initializer_list<UINT> kinds)
{
    std::vector<MSG> found;
    for (const MSG& msg : Messages) {
        for (UINT kind : kinds) {
            if (msg.message == kind)
                found.push_back(msg);
        }
    }
    return found;
}

bool Down(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

class InputXvfbTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(DeviceOpenDisplay()) << "no X display: run under tests/support/with-xvfb.sh";
        Window = CreateTestWindow(RecordingWindowProc, "input test", CS_DBLCLKS);
        ASSERT_NE(nullptr, Window);
        ShowWindow(Window, SW_SHOW);
        ASSERT_TRUE(DeviceSetMode(Window, 1024, 768, 16));
        ASSERT_TRUE(PumpUntil([] { return DeviceHasFocus(); })) << "the window did not get the focus";
    }

    static void TearDownTestSuite()
    {
        if (Window)
            DestroyWindow(Window);
        // The display stays open to the end: closing it unloads Mesa's GL driver, whose
        // allocations the leak check could then neither reach nor name.
    }

    void SetUp() override
    {
        // A key held longer than the X server's repeat delay (660 ms, which starting xdotool
        // again can take on a busy machine) would repeat: only the test of repeats has them.
        RunPumping("xset r off");
        PumpFor(50);
        Messages.clear();
    }

    static HWND Window;
};

HWND InputXvfbTest::Window = nullptr;

TEST_F(InputXvfbTest, HeldKeysReachGetAsyncKeyStateAndKeyDown)
{
    struct Key {
        const char* name;
        int virtualKey;
        uint32_t lParam;
    };
    // Only left-hand modifiers: xdotool presses the left one as well for a right-hand keysym.
    const Key keys[] = {
        {"ctrl", VK_CONTROL, 0x001D0001}, {"shift", VK_SHIFT, 0x002A0001}, {"space", VK_SPACE, 0x00390001},
        {"Left", VK_LEFT, 0x014B0001},    {"Right", VK_RIGHT, 0x014D0001}, {"Up", VK_UP, 0x01480001},
        {"Down", VK_DOWN, 0x01500001},    {"F12", VK_F12, 0x00580001},     {"Escape", VK_ESCAPE, 0x00010001},
    };
    for (const Key& key : keys) {
        Messages.clear();
        EXPECT_FALSE(Down(key.virtualKey)) << key.name;
        Xdo(std::string("keydown ") + key.name);
        EXPECT_TRUE(PumpUntil([&] { return Down(key.virtualKey); })) << key.name;
        EXPECT_TRUE(PumpUntil([] { return !Of({WM_KEYDOWN}).empty(); })) << key.name;
        Xdo(std::string("keyup ") + key.name);
        EXPECT_TRUE(PumpUntil([&] { return !Down(key.virtualKey); })) << key.name;
        EXPECT_TRUE(PumpUntil([] { return !Of({WM_KEYUP}).empty(); })) << key.name;

        std::vector<MSG> downs = Of({WM_KEYDOWN});
        ASSERT_EQ(1u, downs.size()) << key.name;
        EXPECT_EQ((WPARAM)key.virtualKey, downs[0].wParam) << key.name;
        EXPECT_EQ((LPARAM)key.lParam, downs[0].lParam) << key.name << std::hex << " " << downs[0].lParam;
        EXPECT_EQ(key.lParam, InputState.KeyDownParam) << key.name;
        std::vector<MSG> ups = Of({WM_KEYUP});
        ASSERT_EQ(1u, ups.size()) << key.name;
        EXPECT_EQ((LPARAM)(key.lParam | 0xC0000000u), ups[0].lParam) << key.name;
    }
}

TEST_F(InputXvfbTest, AutoRepeatSetsThePreviousStateBit)
{
    RunPumping("xset r on");
    Xdo("keydown Left");
    // The X server repeats after about 660 ms, then every 40 ms.
    bool repeated = PumpUntil([] { return Of({WM_KEYDOWN}).size() >= 3; });
    Xdo("keyup Left");
    PumpUntil([] { return !Down(VK_LEFT); });
    RunPumping("xset r off");
    ASSERT_TRUE(repeated) << "no auto-repeat within 10 s";
    std::vector<MSG> downs = Of({WM_KEYDOWN});
    EXPECT_EQ((LPARAM)0x014B0001, downs[0].lParam);
    for (size_t i = 1; i < downs.size(); i++)
        EXPECT_EQ((LPARAM)0x414B0001, downs[i].lParam) << i;
}

TEST_F(InputXvfbTest, TypedTextArrivesInWindows1251)
{
    // Keys of their own for the Cyrillic letters: xdotool would otherwise bind a spare key to each
    // only while it types it, and SDL, reading the key late on a busy machine, would find it unbound.
    RunPumping("xmodmap -e 'keycode any = Cyrillic_zhe Cyrillic_ZHE' -e 'keycode any = Cyrillic_io Cyrillic_IO'");
    Xdo("type --delay 30 'aZ'");
    Xdo("type --delay 30 '\xD0\x96\xD1\x91'");  // Ж ё
    std::vector<WPARAM> expected = {'a', 'Z', 0xC6, 0xB8};
    EXPECT_TRUE(PumpUntil([&] { return Of({WM_CHAR}).size() >= expected.size(); }));
    std::vector<MSG> chars = Of({WM_CHAR});
    ASSERT_EQ(expected.size(), chars.size());
    for (size_t i = 0; i < chars.size(); i++)
        EXPECT_EQ(expected[i], chars[i].wParam) << i;
    EXPECT_EQ(0xB8u, InputState.CharCode);
    EXPECT_EQ(1, InputState.CharArrived);
}

std::vector<UINT> ButtonSequence()
{
    std::vector<UINT> sequence;
    for (const MSG& msg :
         Of({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK}))
        sequence.push_back(msg.message);
    return sequence;
}

TEST_F(InputXvfbTest, DoubleClicksArriveAsDoubleClickMessages)
{
    Xdo("mousemove 100 200");
    ASSERT_TRUE(PumpUntil([] { return InputState.MouseX == 100 && InputState.MouseY == 200; }));
    Xdo("click --repeat 2 --delay 100 1");
    std::vector<UINT> left = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    EXPECT_TRUE(PumpUntil([&] { return ButtonSequence().size() >= left.size(); }));
    EXPECT_EQ(left, ButtonSequence());
    EXPECT_EQ(1, InputState.LeftDoubleClick);
    EXPECT_EQ(0, InputState.LeftButton);
    EXPECT_TRUE(LeftPressInside(100, 200, 0, 0));

    PumpFor(600);  // past the double-click time
    Messages.clear();
    Xdo("mousemove 300 50 click --repeat 2 --delay 100 3");
    std::vector<UINT> right = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP};
    EXPECT_TRUE(PumpUntil([&] { return ButtonSequence().size() >= right.size(); }));
    EXPECT_EQ(right, ButtonSequence());
    EXPECT_EQ(1, InputState.RightDoubleClick);
    EXPECT_TRUE(RightReleaseInside(300, 50, 0, 0));

    // Two clicks further apart than the double-click time are two plain clicks.
    PumpFor(600);
    Messages.clear();
    Xdo("click --repeat 2 --delay 1000 1");
    std::vector<UINT> slow = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
    EXPECT_TRUE(PumpUntil([&] { return ButtonSequence().size() >= slow.size(); }));
    EXPECT_EQ(slow, ButtonSequence());
}

TEST_F(InputXvfbTest, MouseMovesAreMappedToTheDisplay)
{
    Xdo("mousemove 1023 767");
    EXPECT_TRUE(PumpUntil([] { return InputState.MouseX == 1023 && InputState.MouseY == 767; }));
    std::vector<MSG> moves = Of({WM_MOUSEMOVE});
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ((LPARAM)MAKELONG(1023, 767), moves.back().lParam);

    // A window of 1024 x 600 shows the display as 800 x 600 with bars 112 pixels wide.
    SDL_Window* window = SdlWindow();
    ASSERT_NE(nullptr, window);
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, 1024, 600);
    SDL_SetWindowPosition(window, 0, 0);
    ASSERT_TRUE(PumpUntil([&] {
        int w = 0, h = 0, x = -1, y = -1;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GetWindowPosition(window, &x, &y);
        return w == 1024 && h == 600 && x == 0 && y == 0;
    }));
    PumpFor(100);
    struct Case {
        int windowX, windowY;
        int displayX, displayY;
    };
    const Case cases[] = {
        {512, 300, 512, 384},   // the centre
        {112, 0, 0, 0},         // the picture's top left corner
        {911, 599, 1023, 767},  // its bottom right pixel (each window pixel names the display pixel under its centre)
        {50, 300, 0, 384},      // on the left bar: the nearest edge
        {1000, 10, 1023, 13},   // on the right bar
    };
    for (const Case& c : cases) {
        Xdo("mousemove " + std::to_string(c.windowX) + " " + std::to_string(c.windowY));
        EXPECT_TRUE(PumpUntil([&] { return InputState.MouseX == c.displayX && InputState.MouseY == c.displayY; }))
            << c.windowX << "," << c.windowY << " gave " << InputState.MouseX << "," << InputState.MouseY;
    }
}

}  // namespace
