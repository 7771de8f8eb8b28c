// The program's entry, its one window with the window procedure, the main
// loop, and the fatal error report.
#include "app/shell.h"

#include "game/frame.h"
#include "game/world.h"
#include "gfx/display.h"
#include "gfx/screenshot.h"
#include "input/input.h"
#include "input/joystick.h"
#include "sound/sound.h"
#include "sound/sound_effects.h"
#include "win32.h"

// Setup runs in a fixed order (window, joystick, sound, display, game), then the loop alternates
// one queued message with one game frame. Window messages reach WindowProc, which keeps Active up
// to date and passes key and mouse events to the input recorder. Esc, QuitRequested and FatalError
// all end in DestroyWindow, whose WM_DESTROY releases the devices and posts the WM_QUIT that stops
// the loop.
HWND MainWindow = nullptr;
BYTE Active = 0;
BYTE JoystickPresent = 0;
BYTE QuitRequested = 0;
BYTE FatalErrorRan = 0;

// "Программа прервана\nОшибка в %s" in Windows-1251.
static const char FatalErrorFormat[] =
    "\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xEF\xF0\xE5\xF0\xE2\xE0\xED\xE0\n\xCE\xF8\xE8\xE1\xEA\xE0 \xE2 %s";

static const uintptr_t FrameTimerId = 1;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        // Cleared first because the main loop tests it right after dispatching: the pass that
        // destroys the window must not draw on released surfaces.
        Active = 0;
        KillTimer(MainWindow, FrameTimerId);
        ReleaseDirectDraw();
        ReleaseSound();
        ReleaseJoystick();
        PostQuitMessage(0);
        return 0;
    case WM_TIMER: return 0;
    case WM_ACTIVATE:
        // Only the minimized flag counts: a window that merely loses the focus keeps running.
        Active = HIWORD(wParam) == 0 ? 1 : 0;
        return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: RecordInputMessage(message, wParam, lParam); return 0;
    }
    // Alt+F4 arrives as WM_SYSKEYDOWN, which is not handled above, so the default handling closes
    // the window and leads to WM_DESTROY.
    return DefWindowProcA(window, message, wParam, lParam);
}

void FatalError(HWND window, const char* step)
{
    FatalErrorRan = 1;
    ReleaseDirectDraw();
    ReleaseSound();
    ReleaseJoystick();
    ShowWindow(window, SW_HIDE);
    char text[256];
    wsprintfA(text, FatalErrorFormat, step);
    MessageBoxA(window, text, "Kelmar", MB_OK);
    // WM_DESTROY is sent before this returns, so the three releases run a second time and must
    // tolerate it.
    DestroyWindow(window);
}

// False covers both an empty queue and a dispatched message. WM_QUIT is removed from the queue, so
// a caller that ignores true will not see it again.
bool PumpOneMessage()
{
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (msg.message == WM_QUIT)
        return true;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return false;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCmd)
{
    WNDCLASSA windowClass = {};
    // Without CS_DBLCLKS the window would never receive the double-click messages that WindowProc
    // records.
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(101));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    windowClass.lpszMenuName = "game";
    windowClass.lpszClassName = "game";
    if (!RegisterClassA(&windowClass))
        return 0;

    MainWindow = CreateWindowExA(0, "game", "game", WS_POPUP, 0, 0, ScreenWidth, ScreenHeight, nullptr, nullptr,
                                 instance, nullptr);
    if (!MainWindow)
        return 0;

    ShowWindow(MainWindow, showCmd);
    UpdateWindow(MainWindow);
    ShowCursor(FALSE);
    SetTimer(MainWindow, FrameTimerId, 1000, nullptr);  // every 1000 ms; its message is ignored

    // A missing joystick only leaves the flag at 0, while failed sound or display setup ends the
    // program.
    if (InitJoystick(MainWindow))
        JoystickPresent = 1;
    if (!InitDirectSound(MainWindow)) {
        FatalError(MainWindow, "InitDirectSound");
        return 0;
    }
    // Asked for, the effects load before the display: a missing file is reported before the screen changes.
    if (SoundEffectsWanted && !LoadSoundEffects())
        return 0;
    ScreenWidth = 1024;
    ScreenHeight = 768;
    ScreenBpp = 16;
    if (!InitDirectDraw(MainWindow, ScreenBpp)) {
        FatalError(MainWindow, "InitDirectDraw");
        return 0;
    }
    GameSetup();

    for (;;) {
        MSG msg;
        // One message per pass: with three queued and the window active, a frame runs after each.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (!Active)
            continue;
        if (!RestoreSurfaces())
            break;
        GameFrame();
        // The high bit means the key is down now. DestroyWindow clears Active before returning, so
        // later passes draw nothing and only drain messages until WM_QUIT.
        if ((GetAsyncKeyState(VK_ESCAPE) & 0x8000) || QuitRequested) {
            DestroyWindow(MainWindow);
            continue;  // the display is gone: no screenshot in this pass
        }
        if (GetAsyncKeyState(VK_F12) & 0x8000)
            SaveScreenshot(0, 0, ScreenWidth, ScreenHeight, DrawSurface, "screen.bmp");
    }
    return 0;
}
