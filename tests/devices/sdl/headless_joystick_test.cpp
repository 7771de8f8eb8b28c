// The headless device's joystick: only the scripted one, read verbatim, and
// never a joystick plugged into the machine (an SDL virtual joystick stands
// for one here).
#include "input/input.h"
#include "input/joystick.h"

#include "gfx/display.h"
#include "dinput.h"
#include "fault.h"
#include "headless/joystick_script.h"
#include "tests/support/test_window.h"
#include "tests/support/virtual_joysticks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

HWND TestWindow()
{
    return SharedTestWindow("joystick test");
}

// Each test starts with JoystickFound cleared and a 1024x768 screen, which puts a centred stick at
// (512, 384).
class HeadlessJoystick : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_JOYSTICK)) << SDL_GetError();
        FaultClearAll();
        ScreenWidth = 1024;
        ScreenHeight = 768;
        JoystickFound = 0;
        ASSERT_NE(nullptr, TestWindow());
    }

    void TearDown() override
    {
        // The device lets go first, then the fixture's own handle is closed, and only then is the
        // virtual joystick detached. Stick is still null when nothing was opened, hence the check.
        ReleaseJoystick();
        if (Stick)
            SDL_JoystickClose(Stick);
        DetachVirtualJoysticks();
    }

    // Attaches a virtual joystick with two axes, 16 buttons and a hat, its stick full left and up.
    void AttachMachineJoystick()
    {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 1);
        ASSERT_GE(index, 0) << SDL_GetError();
        Stick = SDL_JoystickOpen(index);
        ASSERT_NE(nullptr, Stick) << SDL_GetError();
        // Full left and up differs from both positions the script sets, so a reading taken from
        // this stick would not pass for the scripted one.
        SDL_JoystickSetVirtualAxis(Stick, 0, -32768);
        SDL_JoystickSetVirtualAxis(Stick, 1, -32768);
        // SDL itself must list the joystick, or finding none through InitJoystick would prove
        // nothing.
        ASSERT_EQ(1, SDL_NumJoysticks());
    }

    SDL_Joystick* Stick = nullptr;
};

// The body runs in a child process and only its exit code comes back, so the checks gather in one
// flag. Offsets are added to the screen's centre without clamping: -257 gives 512 - 257 = 255, and
// 1000 gives 384 + 1000 = 1384, past the bottom row 767.
TEST_F(HeadlessJoystick, ScriptedJoystickIsTheOnlyOneAndIsReadVerbatim)
{
    AttachMachineJoystick();
    // The threadsafe style starts the test program afresh for the child, which runs this test
    // again from SetUp and so attaches a virtual joystick of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScriptedJoystickAttach();
            ScriptedJoystickSet(-257, 1000, 1u << 0 | 1u << 2 | 1u << 11 | 1u << 31);
            bool ok = InitJoystick(TestWindow());
            PollJoystick();
            bool right = ok && JoystickDevice != nullptr && InputState.JoyX == 255 && InputState.JoyLeft == 1
                && InputState.JoyY == 1384 && InputState.JoyDown == 1 && InputState.JoyUp == 0
                && InputState.JoyButtons[0] == 1 && InputState.JoyButtons[1] == 0 && InputState.JoyButtons[2] == 1
                && InputState.JoyButtons[10] == 0;
            DIJOYSTATE state;
            right = right && JoystickDevice->GetDeviceState(sizeof state, &state) == DI_OK
                && state.rgbButtons[11] == 0x80 && state.rgbButtons[31] == 0x80 && state.lX == -257;
            ScriptedJoystickSet(0, 0, 0);
            PollJoystick();
            right = right && InputState.JoyX == 512 && InputState.JoyY == 384 && InputState.JoyButtons[0] == 0;
            exit(right ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The first InitJoystick must fail although SDL lists a joystick; the second, in the same process,
// must succeed once the scripted one is attached, which shows that the failure came from the
// missing script.
TEST_F(HeadlessJoystick, JoysticksOfTheMachineAreNotSeen)
{
    AttachMachineJoystick();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool none = !InitJoystick(TestWindow()) && JoystickFound == 0;
            ReleaseJoystick();
            ScriptedJoystickAttach();
            bool scripted = InitJoystick(TestWindow()) && JoystickDevice != nullptr;
            exit(none && scripted ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
