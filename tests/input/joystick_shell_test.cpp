// The joystick as the program's entry sets it up and takes it down, each run
// of WinMain in a child process of its own.
#include "app/shell.h"
#include "input/joystick.h"

#include "headless/headless.h"
#include "win32.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int Passes = 0;

// Esc after a few passes; a close request if the frames never run.
void EndSoon()
{
    Passes++;
    if (Passes == 5)
        HeadlessSetKey(VK_ESCAPE, true);
    if (Passes == 100000)
        HeadlessRequestClose();
}

bool RunWinMain()
{
    HeadlessSetPassHook(EndSoon);
    return WinMain(GetModuleHandleA(nullptr), nullptr, (LPSTR) "", SW_SHOWDEFAULT) == 0;
}

TEST(JoystickShellTest, AttachedJoystickIsPresentAndReleasedAtTheEnd)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SDL_InitSubSystem(SDL_INIT_JOYSTICK);
            if (SDL_NumJoysticks() == 0)
                SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
            bool ok = RunWinMain();
            exit(ok && JoystickPresent == 1 && JoystickDevice == nullptr && DirectInputObject == nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(JoystickShellTest, NoJoystickIsSilent)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SDL_InitSubSystem(SDL_INIT_JOYSTICK);
            if (SDL_NumJoysticks() != 0)
                exit(0);  // a real joystick on this machine: nothing to check
            bool ok = RunWinMain();
            for (const HeadlessMessageBox& box : HeadlessMessageBoxes())
                ok = ok && box.Text.find("oystick") == std::string::npos;
            exit(ok && JoystickPresent == 0 && DirectInputObject == nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
