// The joystick on SDL's virtual joysticks: set-up, calibration, the poll and
// the DirectInput layer beneath it. The SDL device's joystick part runs under
// the headless window here, so that the tests can take the focus away.
#include "input_record_compare.h"
#include "input/input.h"
#include "input/joystick.h"

#include "gfx/display.h"
#include "dinput.h"
#include "fault.h"
#include "headless/headless.h"
#include "tests/support/test_window.h"
#include "tests/support/virtual_joysticks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each InitJoystick call in these tests gets this window. The fixture checks in SetUp that it is
// not null, so the tests pass it on without a check.
HWND TestWindow()
{
    return SharedTestWindow("joystick test");
}

// Zero is a telling start value for JoyX and JoyY: a centred stick reads as 512 and 384, so a 0
// left after a poll shows that nothing was written. The mouse and key fields of the record are
// left alone.
void ClearJoystickFields()
{
    InputState.JoyX = InputState.JoyY = 0;
    InputState.JoyLeft = InputState.JoyRight = InputState.JoyUp = InputState.JoyDown = 0;
    memset(InputState.JoyButtons, 0, sizeof InputState.JoyButtons);
}

// Starts each test with no joystick attached and the globals as before set-up. A test attaches its
// sticks first, then calls InitJoystick, moves a stick through its own handle and polls. The order
// matters, since InitJoystick looks for devices at the moment it is called.
class JoystickTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The test keeps the joystick subsystem open, so that virtual joysticks outlive DirectInput.
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_JOYSTICK)) << SDL_GetError();
        // A real stick would come before the virtual ones, and InitJoystick takes the first it
        // finds, so the tests would be reading hardware they cannot move.
        if (SDL_NumJoysticks() != 0)
            GTEST_SKIP() << "a real joystick is attached to this machine";
        Reset();
        ASSERT_NE(nullptr, TestWindow());
    }

    // Back to the state before any set-up.
    static void Reset()
    {
        // An armed fault outlives the call that armed it, so one left by an earlier round would
        // break the next set-up.
        FaultClearAll();
        // The expected numbers rest on this size: the axes are calibrated to -512..512 and
        // -384..384, half the screen each way, and the poll adds 512 and 384 back.
        ScreenWidth = 1024;
        ScreenHeight = 768;
        JoystickFound = 0;
        JoystickGuid = {};
        // Ending the string at its first character is enough, as the tests compare it as text.
        JoystickMessage[0] = 0;
        ClearJoystickFields();
    }

    // Takes things down from the top: first the program's device and DirectInput object, then the
    // test's own handles, and the virtual joysticks last. One left attached would make the next
    // test's SetUp skip.
    void TearDown() override
    {
        ReleaseJoystick();
        FaultClearAll();
        for (SDL_Joystick* stick : Sticks)
            SDL_JoystickClose(stick);
        Sticks.clear();
        DetachVirtualJoysticks();
    }

    // Attaches a virtual joystick with two axes, 16 buttons and a hat, of a kind SDL has no
    // game-controller mapping for, so that it is read raw; the test's own handle on it.
    SDL_Joystick* Attach()
    {
        // The result is a device index, valid for opening the stick. The lasting identity is the
        // instance ID, which SDL_JoystickInstanceID gives for the opened handle.
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 16, 1);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* stick = SDL_JoystickOpen(index);
        EXPECT_NE(nullptr, stick) << SDL_GetError();
        Sticks.push_back(stick);
        return stick;
    }

    // Both values must lie in -32768..32767, or the cast changes them. Negative x is left and
    // negative y is up. SDL applies a virtual value at its next joystick update, not at once.
    static void SetStick(SDL_Joystick* stick, int x, int y)
    {
        SDL_JoystickSetVirtualAxis(stick, 0, (Sint16)x);
        SDL_JoystickSetVirtualAxis(stick, 1, (Sint16)y);
    }

    // The handles opened by Attach. The fixture owns them and closes them in TearDown, even when
    // the test has already detached the stick.
    std::vector<SDL_Joystick*> Sticks;
};

// With nothing to find, set-up fails after the DirectInput object has been made. The caller must
// therefore call ReleaseJoystick even after a false result.
TEST_F(JoystickTest, NoJoystickFailsSilentlyAndKeepsDirectInputForTheRelease)
{
    EXPECT_FALSE(InitJoystick(TestWindow()));
    EXPECT_EQ(0, JoystickFound);
    EXPECT_NE(nullptr, DirectInputObject);  // released only by ReleaseJoystick
    EXPECT_EQ(nullptr, JoystickDevice);
    EXPECT_STREQ("", JoystickMessage);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    ReleaseJoystick();
    EXPECT_EQ(nullptr, DirectInputObject);
}

int CallbackCalls = 0;

// Passes the program's own answer through unchanged, so the count shows where that answer ends the
// enumeration.
BOOL CALLBACK CountingCallback(LPCDIDEVICEINSTANCEA instance, LPVOID context)
{
    CallbackCalls++;
    return EnumJoystickCallback(instance, context);
}

// Filled by ListingCallback, which appends; a test clears it before enumerating, or devices from
// an earlier run would be counted too.
std::vector<GUID> Enumerated;

// Asks to continue every time, so it sees the whole list where the program's callback stops early.
BOOL CALLBACK ListingCallback(LPCDIDEVICEINSTANCEA instance, LPVOID)
{
    EXPECT_EQ(sizeof(DIDEVICEINSTANCEA), instance->dwSize);
    // The low byte of dwDevType is the device type; the higher bytes carry the subtype and flags
    // and are masked off.
    EXPECT_EQ(DIDEVTYPE_JOYSTICK, (int)(instance->dwDevType & 0xFF));
    Enumerated.push_back(instance->guidInstance);
    return DIENUM_CONTINUE;
}

TEST_F(JoystickTest, TwoAttachedTheFirstIsUsedAndTheCallbackRunsOnce)
{
    SDL_Joystick* first = Attach();
    SDL_Joystick* second = Attach();
    // Opposite ends make the two sticks tell apart by JoyX alone: the first reads 512 - 512 = 0,
    // the second would read 1024.
    SetStick(first, -32768, 0);
    SetStick(second, 32767, 0);

    ASSERT_TRUE(InitJoystick(TestWindow()));
    EXPECT_EQ(SDL_JoystickInstanceID(first), JoystickDevice->Instance);
    PollJoystick();
    EXPECT_EQ(0, InputState.JoyX);  // the first stick, full left
    EXPECT_EQ(1, InputState.JoyLeft);

    // The enumeration reports both, in SDL's order; the program's callback stops it at the first.
    Enumerated.clear();
    ASSERT_EQ(DI_OK, DirectInputObject->EnumDevices(DIDEVTYPE_JOYSTICK, ListingCallback, nullptr, DIEDFL_ATTACHEDONLY));
    ASSERT_EQ(2u, Enumerated.size());
    EXPECT_EQ(0, memcmp(&Enumerated[0], &JoystickGuid, sizeof(GUID)));
    EXPECT_NE(0, memcmp(&Enumerated[1], &JoystickGuid, sizeof(GUID)));
    CallbackCalls = 0;
    ASSERT_EQ(DI_OK,
              DirectInputObject->EnumDevices(DIDEVTYPE_JOYSTICK, CountingCallback, nullptr, DIEDFL_ATTACHEDONLY));
    EXPECT_EQ(1, CallbackCalls);
    // EnumJoystickCallback ran again here, so this checks that the GUID it leaves is still that of
    // the first stick.
    EXPECT_EQ(0, memcmp(&Enumerated[0], &JoystickGuid, sizeof(GUID)));
}

TEST_F(JoystickTest, CentredStickIsTheScreenCentre)
{
    SDL_Joystick* stick = Attach();
    ASSERT_TRUE(InitJoystick(TestWindow()));
    EXPECT_TRUE(JoystickDevice->Acquired);
    SetStick(stick, 0, 0);
    // Set beforehand so that the zero sum below proves the poll clears old directions and does not
    // merely leave them untouched.
    InputState.JoyLeft = InputState.JoyUp = 1;
    PollJoystick();
    EXPECT_EQ(512, InputState.JoyX);
    EXPECT_EQ(384, InputState.JoyY);
    EXPECT_EQ(0, InputState.JoyLeft + InputState.JoyRight + InputState.JoyUp + InputState.JoyDown);
}

// A direction is on when the stick is more than 256 off centre, a quarter of the screen width, on
// both axes. Up thus starts below JoyY 128 and down above 640. The rows sit on either side of each
// limit, with two corners at the end to show that directions combine.
TEST_F(JoystickTest, DirectionThresholds)
{
    // Raw values chosen to read as the calibrated lX / lY given.
    struct Case {
        int rawX, rawY;
        int lX, lY;
        int left, right, up, down;
    };
    // The raw values come from a dead zone of 10 % and a saturation of 90 %. For 16435: 16435 /
    // 32767 is 50.157 %, less 10 % and divided by 80 % is 0.50196, times 512 is 257.006, cut to
    // 257. One raw step lower gives 256.99, cut to 256, which is still no direction.
    const Case cases[] = {
        {-16384, 0, -256, 0, 0, 0, 0, 0},
        {-16436, 0, -257, 0, 1, 0, 0, 0},
        {16434, 0, 256, 0, 0, 0, 0, 0},
        {16435, 0, 257, 0, 0, 1, 0, 0},
        {0, -20754, 0, -256, 0, 0, 0, 0},  // JoyY 128: not up (a quarter of the width, not of the height)
        {0, -20822, 0, -257, 0, 0, 1, 0},
        {0, 16930, 0, 200, 0, 0, 0, 0},  // 200 down: past a quarter of the height, still not down
        {0, 20821, 0, 257, 0, 0, 0, 1},
        {-32768, 32767, -512, 384, 1, 0, 0, 1},
        {32767, -32768, 512, -384, 0, 1, 1, 0},
    };
    SDL_Joystick* stick = Attach();
    ASSERT_TRUE(InitJoystick(TestWindow()));
    for (const Case& c : cases) {
        SetStick(stick, c.rawX, c.rawY);
        PollJoystick();
        // The ends are included: full left gives 0 and full right gives 1024, the screen width
        // itself.
        EXPECT_EQ(512 + c.lX, InputState.JoyX) << c.rawX << "," << c.rawY;
        EXPECT_EQ(384 + c.lY, InputState.JoyY) << c.rawX << "," << c.rawY;
        EXPECT_EQ(c.left, InputState.JoyLeft) << c.rawX << "," << c.rawY;
        EXPECT_EQ(c.right, InputState.JoyRight) << c.rawX << "," << c.rawY;
        EXPECT_EQ(c.up, InputState.JoyUp) << c.rawX << "," << c.rawY;
        EXPECT_EQ(c.down, InputState.JoyDown) << c.rawX << "," << c.rawY;
    }
}

TEST_F(JoystickTest, ButtonsZeroToTenOnly)
{
    SDL_Joystick* stick = Attach();
    ASSERT_TRUE(InitJoystick(TestWindow()));
    // The first button, one in the middle and the last one recorded, with gaps between, so that a
    // shifted or short copy would show.
    for (int button : {0, 2, 10})
        SDL_JoystickSetVirtualButton(stick, button, SDL_PRESSED);
    PollJoystick();
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(i == 0 || i == 2 || i == 10 ? 1 : 0, InputState.JoyButtons[i]) << i;

    // The whole record is compared, so a button above 10 written past the end of JoyButtons into a
    // neighbouring field would be noticed too.
    InputRecord before = InputState;
    for (int button = 11; button < 16; button++)
        SDL_JoystickSetVirtualButton(stick, button, SDL_PRESSED);
    PollJoystick();
    EXPECT_TRUE(SameInput(before, InputState));
    // The device does report them.
    DIJOYSTATE state;
    ASSERT_EQ(DI_OK, JoystickDevice->GetDeviceState(sizeof state, &state));
    // DirectInput marks a pressed button with the high bit of its byte, while the input record
    // holds a plain 1.
    EXPECT_EQ(0x80, state.rgbButtons[11]);
    EXPECT_EQ(0x80, state.rgbButtons[15]);
    EXPECT_EQ(0, state.rgbButtons[16]);
    EXPECT_EQ(0, state.rgbButtons[1]);

    for (int button : {0, 2, 10})
        SDL_JoystickSetVirtualButton(stick, button, SDL_RELEASED);
    // The fields follow the buttons at each poll; a press is not held until somebody takes it,
    // unlike the mouse click records.
    PollJoystick();
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(0, InputState.JoyButtons[i]) << i;
}

// Pushes the stick up left with buttons 0 and 1 down and polls: every flag that can be 1 is 1.
void PollPushed(SDL_Joystick* stick)
{
    // The position polled here and the one set afterwards are opposite corners, so any read that
    // gets through later changes JoyX from 0 to 1024 and swaps the directions. An unchanged record
    // then proves that no read succeeded.
    SDL_JoystickSetVirtualAxis(stick, 0, -32768);
    SDL_JoystickSetVirtualAxis(stick, 1, -32768);
    SDL_JoystickSetVirtualButton(stick, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(stick, 1, SDL_PRESSED);
    PollJoystick();
    // A fatal failure in this helper leaves the helper alone; the calling test goes on.
    ASSERT_EQ(1, InputState.JoyLeft);
    ASSERT_EQ(1, InputState.JoyUp);
    ASSERT_EQ(1, InputState.JoyButtons[1]);
    // What the next successful read would give instead.
    SDL_JoystickSetVirtualAxis(stick, 0, 32767);
    SDL_JoystickSetVirtualAxis(stick, 1, 32767);
    SDL_JoystickSetVirtualButton(stick, 0, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(stick, 1, SDL_RELEASED);
}

TEST_F(JoystickTest, FailedReadsLeaveEveryField)
{
    SDL_Joystick* stick = Attach();
    ASSERT_TRUE(InitJoystick(TestWindow()));
    PollPushed(stick);
    InputRecord pushed = InputState;

    // A read failing with another error: no second try.
    FaultArm("dinput.GetDeviceState", 1);
    // The fault fires once, so a second try in the same poll would succeed and bring in the new
    // corner.
    PollJoystick();
    EXPECT_TRUE(SameInput(pushed, InputState));
    EXPECT_TRUE(JoystickDevice->Acquired);

    // DIERR_INPUTLOST twice: re-acquired in between, and the second read counts.
    FaultArm("dinput.GetDeviceState.inputlost", 2);
    // Two faults use up the first read and its retry. The record stays as it was, so one poll
    // makes no third attempt.
    PollJoystick();
    EXPECT_TRUE(SameInput(pushed, InputState));

    // A device that is not acquired is not acquired by the poll.
    SetJoystickAcquired(false);
    // A device given up on purpose answers DIERR_NOTACQUIRED, not DIERR_INPUTLOST, and the poll
    // re-acquires just for the latter. That is what keeps SetJoystickAcquired(false) in force
    // across frames.
    PollJoystick();
    EXPECT_TRUE(SameInput(pushed, InputState));
    SetJoystickAcquired(true);

    // The control for the steps above: the stick was in the other corner all the time, and the
    // first read that succeeds brings in every field at once.
    PollJoystick();
    EXPECT_EQ(1024, InputState.JoyX);
    EXPECT_EQ(768, InputState.JoyY);
    EXPECT_EQ(1, InputState.JoyRight);
    EXPECT_EQ(1, InputState.JoyDown);
    EXPECT_EQ(0, InputState.JoyLeft + InputState.JoyUp + InputState.JoyButtons[0] + InputState.JoyButtons[1]);
}

TEST_F(JoystickTest, OneLostReadIsRecoveredInTheSamePoll)
{
    SDL_Joystick* stick = Attach();
    ASSERT_TRUE(InitJoystick(TestWindow()));
    PollPushed(stick);
    // One fault fails the first read; the re-acquire and the second read follow within the same
    // call, so no frame is lost.
    FaultArm("dinput.GetDeviceState.inputlost", 1);
    PollJoystick();
    EXPECT_EQ(1, InputState.JoyRight);
    EXPECT_TRUE(JoystickDevice->Acquired);
}

TEST_F(JoystickTest, UnpluggedJoystickLeavesEveryField)
{
    SDL_Joystick* stick = Attach();
    ASSERT_TRUE(InitJoystick(TestWindow()));
    PollPushed(stick);
    InputRecord pushed = InputState;
    // Index 0 is the one stick attached. The program's device stays open on a joystick that is
    // gone.
    SDL_JoystickDetachVirtual(0);
    // Several frames, because each poll tries to re-acquire and fails again, and none of those
    // attempts may touch the record.
    for (int frame = 0; frame < 3; frame++) {
        PollJoystick();
        EXPECT_TRUE(SameInput(pushed, InputState));
    }
    DIJOYSTATE state;
    // Still reported as lost and not as merely unacquired, the answer on which a poll tries to
    // acquire again.
    EXPECT_EQ(DIERR_INPUTLOST, JoystickDevice->GetDeviceState(sizeof state, &state));
    EXPECT_FALSE(JoystickDevice->Acquired);
}

TEST_F(JoystickTest, FocusLossStopsReadsUntilTheFocusReturns)
{
    SDL_Joystick* stick = Attach();
    ASSERT_TRUE(InitJoystick(TestWindow()));
    PollPushed(stick);
    InputRecord pushed = InputState;
    HeadlessSetFocus(false);
    for (int frame = 0; frame < 3; frame++) {
        PollJoystick();
        EXPECT_TRUE(SameInput(pushed, InputState));
        EXPECT_FALSE(JoystickDevice->Acquired);
    }
    // Exclusive and foreground: the loss is reported until the poll's re-acquire succeeds.
    DIJOYSTATE state;
    // Had the failed re-acquires turned this into DIERR_NOTACQUIRED, the poll would stop trying
    // and the joystick would stay dead after the focus came back.
    EXPECT_EQ(DIERR_INPUTLOST, JoystickDevice->GetDeviceState(sizeof state, &state));
    HeadlessSetFocus(true);
    PollJoystick();
    EXPECT_TRUE(JoystickDevice->Acquired);
    EXPECT_EQ(1024, InputState.JoyX);
    EXPECT_EQ(1, InputState.JoyDown);
}

TEST_F(JoystickTest, SetUpWithoutTheFocusIsAcquiredByTheFirstPollWithIt)
{
    // The window is not in front yet when the joystick is set up.
    SDL_Joystick* stick = Attach();
    HeadlessSetFocus(false);
    // Set-up succeeds although the device cannot be acquired yet, so a true result does not
    // promise that reads work.
    ASSERT_TRUE(InitJoystick(TestWindow()));
    EXPECT_FALSE(JoystickDevice->Acquired);
    SetStick(stick, 32767, 0);
    PollJoystick();
    // This is the 0 from Reset, not a reading: the stick is full right, which reads as 1024.
    EXPECT_EQ(0, InputState.JoyX);
    HeadlessSetFocus(true);
    PollJoystick();
    EXPECT_TRUE(JoystickDevice->Acquired);
    EXPECT_EQ(1024, InputState.JoyX);
}

TEST_F(JoystickTest, CalibrationFailureLeavesItsTextAndNoAcquire)
{
    // In the order of the SetProperty calls during set-up: range, dead zone, then saturation, X
    // before Y each time. The two saturation steps share one text, so the message cannot tell
    // their axes apart.
    const char* texts[6] = {"Calibrate X error", "Calibrate Y error", "Dead zone X error",
                            "Dead zone Y error", "Saturation Error",  "Saturation Error"};
    Attach();
    for (int step = 0; step < 6; step++) {
        Reset();
        // The step picks which SetProperty call fails; the calls before it succeed. Step 2, for
        // example, passes both ranges and fails at the X dead zone.
        FaultArm("dinput.SetProperty", 1, step);
        EXPECT_FALSE(InitJoystick(TestWindow())) << step;
        EXPECT_STREQ(texts[step], JoystickMessage);
        ASSERT_NE(nullptr, JoystickDevice);
        EXPECT_FALSE(JoystickDevice->Acquired);
        EXPECT_TRUE(HeadlessMessageBoxes().empty());
        // Reset does not free anything, so each round must release what its failed set-up left
        // before the next one begins.
        ReleaseJoystick();
        EXPECT_EQ(nullptr, JoystickDevice);
        EXPECT_EQ(nullptr, DirectInputObject);
    }
}

TEST_F(JoystickTest, SetupFailuresAreSilentAndReleasable)
{
    struct Case {
        const char* fault;
        bool object;
        bool device;
    };
    // The flags tell what exists after each failure. The object is there once DirectInputCreateEx
    // has succeeded, the device once CreateDeviceEx has, and a later failure keeps both until
    // ReleaseJoystick.
    const Case cases[] = {
        {"dinput.DirectInputCreateEx", false, false}, {"dinput.EnumDevices", true, false},
        {"dinput.CreateDeviceEx", true, false},       {"dinput.SetCooperativeLevel", true, true},
        {"dinput.SetDataFormat", true, true},
    };
    Attach();
    for (const Case& c : cases) {
        Reset();
        FaultArm(c.fault);
        EXPECT_FALSE(InitJoystick(TestWindow())) << c.fault;
        EXPECT_EQ(c.object, DirectInputObject != nullptr) << c.fault;
        EXPECT_EQ(c.device, JoystickDevice != nullptr) << c.fault;
        // Unlike the calibration steps, these failures leave no text, so an empty message does not
        // mean that set-up worked.
        EXPECT_STREQ("", JoystickMessage);
        ReleaseJoystick();
        // The second call finds null pointers and must do nothing.
        ReleaseJoystick();
        EXPECT_EQ(nullptr, DirectInputObject);
        EXPECT_EQ(nullptr, JoystickDevice);
    }
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

TEST_F(JoystickTest, ReleaseTwiceAndAcquireWithoutDevice)
{
    SetJoystickAcquired(true);  // no device: nothing
    SetJoystickAcquired(false);
    ReleaseJoystick();
    Attach();
    ASSERT_TRUE(InitJoystick(TestWindow()));
    ReleaseJoystick();
    EXPECT_EQ(nullptr, JoystickDevice);
    EXPECT_EQ(nullptr, DirectInputObject);
    ReleaseJoystick();
    SetJoystickAcquired(true);
    EXPECT_EQ(nullptr, JoystickDevice);
    // The joystick can be set up again after a release.
    JoystickFound = 0;
    // JoystickFound was put back to 0 by hand before this, as Reset does before each set-up.
    // TearDown releases this last device.
    EXPECT_TRUE(InitJoystick(TestWindow()));
}

// DIMapAxis needs no device, so this runs without the fixture. The deflection is taken as a share
// of 32767 to the right or 32768 to the left, the dead zone is subtracted, the rest is divided by
// saturation less dead zone and scaled to the half range, and the fraction is dropped.
TEST(DirectInputAxis, DeadZoneSaturationAndRange)
{
    struct Case {
        int raw;
        LONG min, max;
        // Both in hundredths of a percent of the full deflection: 1000 is 10 %, 10000 is the whole
        // travel.
        DWORD deadZone, saturation;
        LONG expected;
    };
    // For 0..65535 the centre is 65535 / 2 cut to 32767, which leaves 32768 steps above it. Raw
    // 16383 is then 0.49998 of 32768, or 16383, and gives 49150. With dead zone equal to
    // saturation there is no slope to divide by, so values jump from the centre to an end. A range
    // of 7..7 gives 7.
    const Case cases[] = {
        {0, -512, 512, 1000, 9000, 0},
        {3276, -512, 512, 1000, 9000, 0},  // inside 10 % of 32767: the centre
        {-3276, -512, 512, 1000, 9000, 0},
        {-3277, -512, 512, 1000, 9000, 0},    // inside 10 % of 32768
        {16384, -512, 512, 1000, 9000, 256},  // halfway: halfway between 10 % and 90 %
        {-16384, -512, 512, 1000, 9000, -256},
        {29490, -512, 512, 1000, 9000, 511},  // just short of 90 %
        {29491, -512, 512, 1000, 9000, 512},  // saturated
        {32767, -512, 512, 1000, 9000, 512},
        {-29491, -512, 512, 1000, 9000, -511},
        {-29492, -512, 512, 1000, 9000, -512},
        {-32768, -512, 512, 1000, 9000, -512},
        {16384, -384, 384, 1000, 9000, 192},
        {-32768, -384, 384, 1000, 9000, -384},
        {0, 0, 65535, 0, 10000, 32767},  // DirectInput's defaults
        {32767, 0, 65535, 0, 10000, 65535},
        {-32768, 0, 65535, 0, 10000, 0},
        {16383, 0, 65535, 0, 10000, 49150},
        {100, -100, 100, 5000, 5000, 0},  // dead zone = saturation: centre or an end
        {16384, -100, 100, 5000, 5000, 100},
        {-16385, -100, 100, 5000, 5000, -100},
        {32767, 7, 7, 1000, 9000, 7},
    };
    for (const Case& c : cases) {
        DIAxisSettings axis;
        axis.Min = c.min;
        axis.Max = c.max;
        axis.DeadZone = c.deadZone;
        axis.Saturation = c.saturation;
        EXPECT_EQ(c.expected, DIMapAxis(c.raw, axis))
            << c.raw << " in " << c.min << ".." << c.max << " dz " << c.deadZone << " sat " << c.saturation;
    }
}

// Talks to the DirectInput layer through its own object and device, without InitJoystick, so that
// it can check the result of each call, including calls made too early or with wrong arguments.
TEST_F(JoystickTest, DeviceCallsAndTheirResults)
{
    SDL_Joystick* stick = Attach();
    IDirectInput7A* input = nullptr;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    EXPECT_EQ(DIERR_NOINTERFACE,
              DirectInputCreateEx(instance, 0x0700, IID_IDirectInputDevice7A, (LPVOID*)&input, nullptr));
    EXPECT_NE(DI_OK, DirectInputCreateEx(instance, 0x0800, IID_IDirectInput7A, (LPVOID*)&input, nullptr));
    // Neither refused call wrote a pointer, so there is nothing to release yet.
    EXPECT_EQ(nullptr, input);
    ASSERT_EQ(DI_OK, DirectInputCreateEx(instance, 0x0700, IID_IDirectInput7A, (LPVOID*)&input, nullptr));

    Enumerated.clear();
    ASSERT_EQ(DI_OK, input->EnumDevices(DIDEVTYPE_JOYSTICK, ListingCallback, nullptr, DIEDFL_ATTACHEDONLY));
    ASSERT_EQ(1u, Enumerated.size());
    GUID unknown = Enumerated[0];
    // One changed field makes a GUID that belongs to no attached device.
    unknown.Data1 += 1000;
    IDirectInputDevice7A* device = nullptr;
    EXPECT_EQ(DIERR_DEVICENOTREG, input->CreateDeviceEx(unknown, IID_IDirectInputDevice7A, (LPVOID*)&device, nullptr));
    ASSERT_EQ(DI_OK, input->CreateDeviceEx(Enumerated[0], IID_IDirectInputDevice7A, (LPVOID*)&device, nullptr));

    DIJOYSTATE state;
    EXPECT_EQ(DIERR_INVALIDPARAM, device->Acquire());  // no data format yet
    EXPECT_EQ(DIERR_INVALIDPARAM,
              device->SetCooperativeLevel(TestWindow(), DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_EQ(DI_OK, device->SetCooperativeLevel(TestWindow(), DISCL_EXCLUSIVE | DISCL_FOREGROUND));
    EXPECT_EQ(DI_OK, device->SetDataFormat(&c_dfDIJoystick));
    // A data format and a cooperative level are not enough: reading and polling also need Acquire.
    EXPECT_EQ(DIERR_NOTACQUIRED, device->GetDeviceState(sizeof state, &state));
    EXPECT_EQ(DIERR_NOTACQUIRED, device->Poll());

    // Sets Y alone. X keeps the default range, which the readings further down compare with it.
    DIPROPRANGE range = {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), DIJOFS_Y, DIPH_BYOFFSET}, -100, 100};
    EXPECT_EQ(DI_OK, device->SetProperty(DIPROP_RANGE, &range.diph));
    range.diph.dwObj = DIJOFS_Z;  // the joystick has two axes
    EXPECT_EQ(DIERR_OBJECTNOTFOUND, device->SetProperty(DIPROP_RANGE, &range.diph));
    range.diph.dwObj = DIJOFS_Y;
    // The size must match the property: a range needs DIPROPRANGE, even though the data behind the
    // pointer is complete.
    range.diph.dwSize = sizeof(DIPROPDWORD);
    EXPECT_EQ(DIERR_INVALIDPARAM, device->SetProperty(DIPROP_RANGE, &range.diph));
    DIPROPDWORD value = {{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), DIJOFS_Y, DIPH_BYOFFSET}, 10001};
    EXPECT_EQ(DIERR_INVALIDPARAM, device->SetProperty(DIPROP_SATURATION, &value.diph));
    value.diph.dwHeaderSize = 12;
    // The value itself is now within 0..10000, so the refusal can come from the header size alone.
    // The same value is accepted once that size is right.
    value.dwData = 2000;
    EXPECT_EQ(DIERR_INVALIDPARAM, device->SetProperty(DIPROP_DEADZONE, &value.diph));
    value.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    EXPECT_EQ(DI_OK, device->SetProperty(DIPROP_DEADZONE, &value.diph));

    EXPECT_EQ(DI_OK, device->Acquire());
    // DI_NOEFFECT is a success code, so a repeated Acquire passes a FAILED test; comparing with
    // DI_OK would take it for an error.
    EXPECT_EQ(DI_NOEFFECT, device->Acquire());
    EXPECT_EQ(DIERR_ACQUIRED, device->SetDataFormat(&c_dfDIJoystick));
    // The size must be exactly that of the data format, and one byte less is refused.
    EXPECT_EQ(DIERR_INVALIDPARAM, device->GetDeviceState(sizeof state - 1, &state));
    SetStick(stick, 16384, 16384);
    EXPECT_EQ(DI_OK, device->Poll());
    ASSERT_EQ(DI_OK, device->GetDeviceState(sizeof state, &state));
    // The centre 32767 plus half of the 32768 steps above it, 16384, makes 49151; no dead zone is
    // set on X.
    EXPECT_EQ(49151, state.lX);  // the default range
    EXPECT_EQ(37, state.lY);     // (50 % - 20 %) / 80 % of 100
    EXPECT_EQ(0, state.lZ);
    EXPECT_EQ(0xFFFFFFFFu, state.rgdwPOV[0]);  // hat centred
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_LEFTUP);
    // No Poll since the hat moved: GetDeviceState fetches the new position itself.
    ASSERT_EQ(DI_OK, device->GetDeviceState(sizeof state, &state));
    // A hat is given in hundredths of a degree clockwise from up, so up left is 315 degrees.
    EXPECT_EQ(31500u, state.rgdwPOV[0]);
    EXPECT_EQ(0xFFFFFFFFu, state.rgdwPOV[1]);

    EXPECT_EQ(DI_OK, device->Unacquire());
    EXPECT_EQ(DI_NOEFFECT, device->Unacquire());
    EXPECT_EQ(DIERR_NOTACQUIRED, device->GetDeviceState(sizeof state, &state));
    // The device holds the DirectInput object: releasing the object first is harmless.
    EXPECT_EQ(1u, input->Release());
    // Release returns the references that remain. The 1 above is the device's hold on the object;
    // 0 here means that the device is gone.
    EXPECT_EQ(0u, device->Release());
}

}  // namespace
