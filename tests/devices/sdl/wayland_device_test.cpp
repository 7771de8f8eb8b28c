// The SDL device as a native Wayland client (run under weston by with-weston.sh): SDL has
// no window surface of its own there, so the picture goes through a streaming texture,
// and a window in which no route can show anything fails the mode instead of running unseen.
#include "device.h"
#include "sdl/sdl_device.h"
#include "win32.h"
#include "open_device_fixture.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

class WaylandDevice : public OpenSdlDevice {
protected:
    void SetUp() override { OpenDisplayOn("wayland", DefWindowProcA, "waylandtest"); }
};

TEST_F(WaylandDevice, TakesTheTextureWhereSDLHasNoWindowSurface)
{
    ASSERT_TRUE(DeviceSetMode(Window, 1024, 768, 16));
    EXPECT_EQ(SdlPresentRoute(), SdlRouteTexture);
    ASSERT_NE(SdlWindow(), nullptr);
    EXPECT_NE(SDL_GetRenderer(SdlWindow()), nullptr);
    std::vector<uint16_t> pixels(1024 * 768, 0xF800);
    DevicePicture picture{};
    picture.Pixels = (const uint8_t*)pixels.data();
    picture.Pitch = 1024 * 2;
    picture.Width = 1024;
    picture.Height = 768;
    picture.Format = DevicePixelsRgb565;
    DevicePresent(picture);
    EXPECT_EQ(SdlPresentRoute(), SdlRouteTexture);
}

TEST_F(WaylandDevice, AWindowSurfaceThatCannotBeHadFailsTheMode)
{
    SdlForcePresentRoute(SdlRouteSurface);
    EXPECT_FALSE(DeviceSetMode(Window, 1024, 768, 16));
    EXPECT_EQ(SdlWindow(), nullptr);
    EXPECT_EQ(SdlPresentRoute(), SdlRouteAuto);
}
