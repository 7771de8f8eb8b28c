// The set-up the SDL device's tests share: a test window and the device's display open and
// shown on one of SDL's video drivers; afterwards the display closed, the present route left
// to the device again and the window gone.
#pragma once

#include "device.h"
#include "sdl/sdl_device.h"
#include "win32.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <cstdlib>

class OpenSdlDevice : public testing::Test {
protected:
    // Opens the display on the video driver named driver, for a window of this procedure and class.
    void OpenDisplayOn(const char* driver, WNDPROC windowProc, const char* className)
    {
        setenv("SDL_VIDEODRIVER", driver, 1);
        Window = CreateTestWindow(windowProc, className);
        ASSERT_NE(Window, nullptr);
        ASSERT_TRUE(DeviceOpenDisplay());
        DeviceShowWindow(true);
    }
    void TearDown() override
    {
        DeviceCloseDisplay();
        SdlForcePresentRoute(SdlRouteAuto);
        DestroyWindow(Window);
    }
    HWND Window = nullptr;
};
