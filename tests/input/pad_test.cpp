// Pads SDL knows as game controllers, on SDL's virtual joysticks of that type: the face
// buttons and the d-pad reach the game by the pad's layout, from SDL's own mapping of the
// pad and from mappings given in SDL's variables; a pad pulled out and plugged in again.
#include "input_record_compare.h"
#include "input/input.h"
#include "input/joystick.h"

#include "gfx/display.h"
#include "tests/support/test_window.h"
#include "tests/support/virtual_joysticks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

HWND TestWindow()
{
    return SharedTestWindow("pad test");
}

// The controls of a pad a case presses.
enum Control { South, East, West, North, DpadUp, DpadDown, DpadLeft, DpadRight };

// How a pad's controls are pressed on its virtual joystick: a button index, or a hat direction.
struct Wiring {
    int Button[4];        // South East West North
    int Dpad[4];          // Up Down Left Right: button indices, or -1 when the d-pad is hat 0
    const char* Mapping;  // the mapping SDL is given for it, after the GUID; null: SDL's own
};

// SDL's own mapping of a virtual game controller gives its buttons in SDL's order of the
// controls it has: here a b x y back start leftshoulder rightshoulder dpup dpdown dpleft dpright.
const Wiring ByOwnMapping = {{0, 1, 2, 3}, {8, 9, 10, 11}, nullptr};
// A pad that reports west, south, east, north as buttons 0 to 3 and its d-pad as a hat, as
// many pads of the square-and-cross kind do, mapped through SDL's variables.
const Wiring ByGivenMapping = {
    {1, 2, 0, 3},
    {-1, -1, -1, -1},
    "Square "
    "pad,a:b1,b:b2,x:b0,y:b3,back:b8,start:b9,leftx:a0,lefty:a1,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,"};

enum MappingSource { OwnMapping, ConfigVariable, ConfigFile };

class PadTest : public testing::TestWithParam<MappingSource> {
protected:
    void SetUp() override
    {
        // The test keeps the joystick subsystem open, so that virtual joysticks outlive DirectInput.
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_JOYSTICK)) << SDL_GetError();
        if (SDL_NumJoysticks() != 0)
            GTEST_SKIP() << "a real joystick is attached to this machine";
        if (GetParam() != OwnMapping) {
            // SDL reads its variables when its joysticks start: the pad's GUID first, then again.
            SDL_Joystick* stick = AttachPad();
            GiveMapping(stick);
            SDL_JoystickClose(stick);
            Sticks.clear();
            SDL_JoystickDetachVirtual(0);
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
            ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_JOYSTICK)) << SDL_GetError();
        }
        ScreenWidth = 1024;
        ScreenHeight = 768;
        JoystickFound = 0;
        ASSERT_NE(nullptr, TestWindow());
    }

    void TearDown() override
    {
        ReleaseJoystick();
        for (SDL_Joystick* stick : Sticks)
            SDL_JoystickClose(stick);
        Sticks.clear();
        DetachVirtualJoysticks();
        unsetenv("SDL_GAMECONTROLLERCONFIG");
        unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
        if (!ConfigPath.empty())
            remove(ConfigPath.c_str());
    }

    const Wiring& Pad() const { return GetParam() == OwnMapping ? ByOwnMapping : ByGivenMapping; }

    // Attaches the virtual pad for the test's mapping; the test's own handle on it.
    SDL_Joystick* AttachPad(const char* name = "Test pad")
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        // Of the game-controller kind SDL maps by itself, or of a kind only the given mapping makes one.
        desc.type = GetParam() == OwnMapping ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.name = name;
        desc.naxes = 2;
        desc.axis_mask = (1 << SDL_CONTROLLER_AXIS_LEFTX) | (1 << SDL_CONTROLLER_AXIS_LEFTY);
        if (GetParam() == OwnMapping) {
            desc.nbuttons = 12;
            for (SDL_GameControllerButton b :
                 {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
                  SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                  SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                  SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT})
                desc.button_mask |= 1u << b;
        } else {
            desc.nbuttons = 10;
            desc.nhats = 1;
        }
        int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* stick = SDL_JoystickOpen(index);
        EXPECT_NE(nullptr, stick) << SDL_GetError();
        Sticks.push_back(stick);
        return stick;
    }

    // Gives SDL the pad's mapping the way the test asks.
    void GiveMapping(SDL_Joystick* stick)
    {
        if (GetParam() == OwnMapping)
            return;
        // Written as mapping databases write it: without the name's checksum (bytes 2 and 3),
        // which SDL 2.26 then fails to match.
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(stick), guid, sizeof guid);
        memset(guid + 4, '0', 4);
        std::string line = std::string(guid) + "," + Pad().Mapping;
        if (GetParam() == ConfigVariable) {
            setenv("SDL_GAMECONTROLLERCONFIG", line.c_str(), 1);
            return;
        }
        // One file a process: ctest runs the cases side by side.
        ConfigPath = testing::TempDir() + "pad_test_mappings." + std::to_string(getpid()) + ".txt";
        FILE* file = fopen(ConfigPath.c_str(), "w");
        ASSERT_NE(nullptr, file);
        // A file's lines are taken only for the platform they name.
        fprintf(file, "# mappings\n%splatform:%s,\n", line.c_str(), SDL_GetPlatform());
        fclose(file);
        setenv("SDL_GAMECONTROLLERCONFIG_FILE", ConfigPath.c_str(), 1);
    }

    void Press(SDL_Joystick* stick, Control control, bool on)
    {
        const Wiring& pad = Pad();
        if (control <= North) {
            SDL_JoystickSetVirtualButton(stick, pad.Button[control], on ? SDL_PRESSED : SDL_RELEASED);
            return;
        }
        int direction = control - DpadUp;
        if (pad.Dpad[direction] >= 0) {
            SDL_JoystickSetVirtualButton(stick, pad.Dpad[direction], on ? SDL_PRESSED : SDL_RELEASED);
            return;
        }
        static const Uint8 hatBits[4] = {SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT};
        Uint8 bit = hatBits[direction];
        HatState = on ? (Uint8)(HatState | bit) : (Uint8)(HatState & ~bit);
        SDL_JoystickSetVirtualHat(stick, 0, HatState);
    }

    static void SetStick(SDL_Joystick* stick, int x, int y)
    {
        SDL_JoystickSetVirtualAxis(stick, 0, (Sint16)x);
        SDL_JoystickSetVirtualAxis(stick, 1, (Sint16)y);
    }

    SDL_Joystick* SetUpPad() { return AttachPad(); }

    std::vector<SDL_Joystick*> Sticks;
    std::string ConfigPath;
    Uint8 HatState = 0;
};

TEST_P(PadTest, FaceButtonsAndDpadReachTheGameByTheLayout)
{
    struct Case {
        Control Pressed;
        int Button;  // the game's button it is, or -1
        int JoyX, JoyY, Left, Right, Up, Down;
    };
    const Case cases[] = {
        {South, 0, 512, 384, 0, 0, 0, 0}, {East, 1, 512, 384, 0, 0, 0, 0},      {West, 2, 512, 384, 0, 0, 0, 0},
        {North, 3, 512, 384, 0, 0, 0, 0}, {DpadLeft, -1, 0, 384, 1, 0, 0, 0},   {DpadRight, -1, 1024, 384, 0, 1, 0, 0},
        {DpadUp, -1, 512, 0, 0, 0, 1, 0}, {DpadDown, -1, 512, 768, 0, 0, 0, 1},
    };
    SDL_Joystick* stick = SetUpPad();
    ASSERT_TRUE(InitJoystick(TestWindow()));
    for (const Case& c : cases) {
        Press(stick, c.Pressed, true);
        PollJoystick();
        for (int i = 0; i < 11; i++)
            EXPECT_EQ(i == c.Button ? 1 : 0, InputState.JoyButtons[i]) << "control " << c.Pressed << ", button " << i;
        EXPECT_EQ(c.JoyX, InputState.JoyX) << "control " << c.Pressed;
        EXPECT_EQ(c.JoyY, InputState.JoyY) << "control " << c.Pressed;
        EXPECT_EQ(c.Left, InputState.JoyLeft) << "control " << c.Pressed;
        EXPECT_EQ(c.Right, InputState.JoyRight) << "control " << c.Pressed;
        EXPECT_EQ(c.Up, InputState.JoyUp) << "control " << c.Pressed;
        EXPECT_EQ(c.Down, InputState.JoyDown) << "control " << c.Pressed;
        Press(stick, c.Pressed, false);
    }
}

TEST_P(PadTest, DpadWinsOverTheStickOnItsAxisOnly)
{
    SDL_Joystick* stick = SetUpPad();
    ASSERT_TRUE(InitJoystick(TestWindow()));
    SetStick(stick, 32767, -32768);  // full right and up
    Press(stick, DpadLeft, true);
    PollJoystick();
    EXPECT_EQ(0, InputState.JoyX);
    EXPECT_EQ(1, InputState.JoyLeft);
    EXPECT_EQ(0, InputState.JoyRight);
    EXPECT_EQ(0, InputState.JoyY);  // the stick's, untouched by the d-pad
    EXPECT_EQ(1, InputState.JoyUp);

    // Left and right at once cancel out: the stick steers that axis again.
    Press(stick, DpadRight, true);
    PollJoystick();
    EXPECT_EQ(1024, InputState.JoyX);
    EXPECT_EQ(1, InputState.JoyRight);

    Press(stick, DpadLeft, false);
    Press(stick, DpadRight, false);
    Press(stick, DpadDown, true);
    SetStick(stick, -10000, 0);
    PollJoystick();
    EXPECT_EQ(768, InputState.JoyY);
    EXPECT_EQ(1, InputState.JoyDown);
    EXPECT_EQ(0, InputState.JoyLeft);  // a tenth of the way left is not a direction
    EXPECT_LT(InputState.JoyX, 512);
}

TEST_P(PadTest, PulledOutKeepsTheLastStateAndTheSamePadBackResumes)
{
    SDL_Joystick* stick = SetUpPad();
    ASSERT_TRUE(InitJoystick(TestWindow()));
    Press(stick, South, true);
    Press(stick, DpadLeft, true);
    PollJoystick();
    ASSERT_EQ(1, InputState.JoyButtons[0]);
    ASSERT_EQ(1, InputState.JoyLeft);
    InputRecord last = InputState;

    // Pulled out while fire and left are held: they stay held, every poll failing.
    SDL_JoystickClose(stick);
    Sticks.clear();
    ASSERT_EQ(0, SDL_JoystickDetachVirtual(0));
    for (int frame = 0; frame < 3; frame++) {
        PollJoystick();
        EXPECT_TRUE(SameInput(last, InputState)) << "frame " << frame;
    }
    DIJOYSTATE state;
    EXPECT_EQ(DIERR_INPUTLOST, JoystickDevice->GetDeviceState(sizeof state, &state));

    // Another pad plugged in is not the joystick.
    SDL_Joystick* other = AttachPad("Another pad");
    SetStick(other, 32767, 0);
    SDL_JoystickSetVirtualButton(other, 1, SDL_PRESSED);
    for (int frame = 0; frame < 3; frame++) {
        PollJoystick();
        EXPECT_TRUE(SameInput(last, InputState)) << "frame " << frame;
    }
    EXPECT_FALSE(JoystickDevice->Acquired);

    // The same pad back: live input again, from the first poll on.
    SDL_Joystick* back = AttachPad();
    HatState = 0;
    SetStick(back, 32767, 0);
    Press(back, East, true);
    PollJoystick();
    EXPECT_TRUE(JoystickDevice->Acquired);
    EXPECT_EQ(1, InputState.JoyRight);
    EXPECT_EQ(0, InputState.JoyLeft);
    EXPECT_EQ(1024, InputState.JoyX);
    EXPECT_EQ(0, InputState.JoyButtons[0]);
    EXPECT_EQ(1, InputState.JoyButtons[1]);
    SetStick(back, 0, 0);
    Press(back, East, false);
    PollJoystick();
    EXPECT_EQ(512, InputState.JoyX);
    EXPECT_EQ(0, InputState.JoyButtons[1]);

    // And out and back once more.
    SDL_JoystickClose(back);
    Sticks.pop_back();
    ASSERT_EQ(0, SDL_JoystickDetachVirtual(1));
    PollJoystick();
    back = AttachPad();
    Press(back, West, true);
    PollJoystick();
    EXPECT_EQ(1, InputState.JoyButtons[2]);
}

INSTANTIATE_TEST_SUITE_P(Mappings, PadTest, testing::Values(OwnMapping, ConfigVariable, ConfigFile),
                         [](const testing::TestParamInfo<MappingSource>& info) {
                             return std::string(info.param == OwnMapping           ? "SdlsOwn"
                                                    : info.param == ConfigVariable ? "ConfigVariable"
                                                                                   : "ConfigFile");
                         });

// A joystick SDL has no game-controller mapping for is read raw, as it always was: its hat
// does not steer and its buttons are its own numbers.
TEST(PadRawTest, JoystickWithoutMappingIsReadRawAndTakenBackWhenPluggedInAgain)
{
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_JOYSTICK)) << SDL_GetError();
    if (SDL_NumJoysticks() != 0)
        GTEST_SKIP() << "a real joystick is attached to this machine";
    ScreenWidth = 1024;
    ScreenHeight = 768;
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 12, 1);
    ASSERT_GE(index, 0);
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(nullptr, stick);
    ASSERT_TRUE(InitJoystick(TestWindow()));
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_LEFT);
    SDL_JoystickSetVirtualButton(stick, 10, SDL_PRESSED);
    PollJoystick();
    EXPECT_EQ(512, InputState.JoyX);
    EXPECT_EQ(0, InputState.JoyLeft);
    EXPECT_EQ(1, InputState.JoyButtons[10]);
    EXPECT_EQ(0, InputState.JoyButtons[0]);

    // Pulled out and plugged in again, it too is the joystick again.
    SDL_JoystickClose(stick);
    ASSERT_EQ(0, SDL_JoystickDetachVirtual(0));
    PollJoystick();
    EXPECT_EQ(1, InputState.JoyButtons[10]);
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 12, 1);
    ASSERT_GE(index, 0);
    stick = SDL_JoystickOpen(index);
    ASSERT_NE(nullptr, stick);
    SDL_JoystickSetVirtualButton(stick, 0, SDL_PRESSED);
    PollJoystick();
    EXPECT_EQ(0, InputState.JoyButtons[10]);
    EXPECT_EQ(1, InputState.JoyButtons[0]);
    ReleaseJoystick();
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(0);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
