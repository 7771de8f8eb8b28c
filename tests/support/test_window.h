// The window tests and benchmarks hand to the display, input and sound objects.
#pragma once

#include "win32.h"

// A hidden popup window of the display's size for tests; its class is registered on first use
// (later registrations of the same name fail, and the first one stands).
inline HWND CreateTestWindow(WNDPROC windowProc = DefWindowProcA, const char* className = "test", UINT classStyle = 0)
{
    WNDCLASSA windowClass = {};
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, className, className, WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// One shown test window for the whole process, made on first use.
inline HWND SharedTestWindow(const char* className)
{
    static HWND window = nullptr;
    if (window == nullptr) {
        window = CreateTestWindow(DefWindowProcA, className);
        ShowWindow(window, SW_SHOW);
    }
    return window;
}
