/*
 * Finds one joystick through DirectInput, sets its axes to screen units and copies its state into
 * InputState. InitJoystick runs first and fills the shared device pointers; PollJoystick then
 * reads the device, and ReleaseJoystick gives everything back. Polling and acquiring do nothing
 * while JoystickDevice is null.
 */
#include "input/joystick.h"

#include "input/input.h"
#include "gfx/display.h"
#include "win32.h"

#include <cstring>

HWND JoystickWindow = nullptr;
IDirectInput7A* DirectInputObject = nullptr;
IDirectInputDevice7A* JoystickDevice = nullptr;
GUID JoystickGuid = {};
BOOL JoystickFound = 0;
char JoystickMessage[255] = {};

// Stops at the first step that fails. Objects made before that stay in the globals until
// ReleaseJoystick frees them.
bool InitJoystick(HWND window)
{
    JoystickWindow = window;
    HINSTANCE instance = (HINSTANCE)(intptr_t)GetWindowLongA(JoystickWindow, GWL_HINSTANCE);
    if (DirectInputCreateEx(instance, 0x0700, IID_IDirectInput7A, (LPVOID*)&DirectInputObject, nullptr) != DI_OK)
        return false;
    if (DirectInputObject->EnumDevices(DIDEVTYPE_JOYSTICK, EnumJoystickCallback, nullptr, DIEDFL_ATTACHEDONLY) != DI_OK)
        return false;
    // EnumDevices succeeds even when no joystick is attached, and it has run the callback by the
    // time it returns, so the flag is what tells.
    if (!JoystickFound)
        return false;
    if (DirectInputObject->CreateDeviceEx(JoystickGuid, IID_IDirectInputDevice7A, (LPVOID*)&JoystickDevice, nullptr)
        != DI_OK)
        return false;
    if (JoystickDevice->SetCooperativeLevel(JoystickWindow, DISCL_EXCLUSIVE | DISCL_FOREGROUND) != DI_OK)
        return false;
    // The data format must be set before calibration, which names axes by their offset in it, and
    // before Acquire.
    if (JoystickDevice->SetDataFormat(&c_dfDIJoystick) != DI_OK)
        return false;
    // Calibration comes before Acquire because DirectInput refuses to change an axis range on an
    // acquired device.
    if (!CalibrateJoystick())
        return false;
    JoystickDevice->Acquire();
    return true;
}

BOOL CALLBACK EnumJoystickCallback(LPCDIDEVICEINSTANCEA instance, LPVOID)
{
    // The GUID is copied because the instance record belongs to DirectInput and is not kept after
    // the callback.
    memcpy(&JoystickGuid, &instance->guidInstance, sizeof(GUID));
    JoystickFound = 1;
    return DIENUM_STOP;
}

static bool SetAxisRange(DWORD axis, LONG lMin, LONG lMax)
{
    DIPROPRANGE range;
    // dwSize covers the whole property record and dwHeaderSize only its header; DirectInput
    // rejects the call if either is wrong.
    range.diph.dwSize = sizeof(DIPROPRANGE);
    range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    range.diph.dwObj = axis;
    range.diph.dwHow = DIPH_BYOFFSET;
    range.lMin = lMin;
    range.lMax = lMax;
    return JoystickDevice->SetProperty(DIPROP_RANGE, &range.diph) == DI_OK;
}

static bool SetAxisValue(REFGUID property, DWORD axis, DWORD value)
{
    DIPROPDWORD record;
    record.diph.dwSize = sizeof(DIPROPDWORD);
    record.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    record.diph.dwObj = axis;
    record.diph.dwHow = DIPH_BYOFFSET;
    record.dwData = value;
    return JoystickDevice->SetProperty(property, &record.diph) == DI_OK;
}

// Keeps the message and returns false, so that a caller can store the text and fail in one
// statement.
static bool CalibrationFailed(const char* text)
{
    wsprintfA(JoystickMessage, "%s", text);
    return false;
}

bool CalibrateJoystick()
{
    // Axes in screen units; dead zone and saturation in 1/100 % of the travel (10 % and 90 %).
    if (!SetAxisRange(DIJOFS_X, -ScreenWidth / 2, ScreenWidth / 2))
        return CalibrationFailed("Calibrate X error");
    if (!SetAxisRange(DIJOFS_Y, -ScreenHeight / 2, ScreenHeight / 2))
        return CalibrationFailed("Calibrate Y error");
    if (!SetAxisValue(DIPROP_DEADZONE, DIJOFS_X, 1000))
        return CalibrationFailed("Dead zone X error");
    if (!SetAxisValue(DIPROP_DEADZONE, DIJOFS_Y, 1000))
        return CalibrationFailed("Dead zone Y error");
    if (!SetAxisValue(DIPROP_SATURATION, DIJOFS_X, 9000))
        return CalibrationFailed("Saturation Error");
    if (!SetAxisValue(DIPROP_SATURATION, DIJOFS_Y, 9000))
        return CalibrationFailed("Saturation Error");
    return true;
}

// Adds with 32-bit wrap-around, so that no axis value can overflow.
static int32_t AddWrapping(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)a + (uint32_t)b);
}

void PollJoystick()
{
    if (JoystickDevice == nullptr)
        return;
    DIJOYSTATE state;
    JoystickDevice->Poll();
    HRESULT result = JoystickDevice->GetDeviceState(sizeof(DIJOYSTATE), &state);
    // Input is lost when another program takes the device or the window leaves the foreground. One
    // reacquire and one retry are made; if that fails too, InputState keeps its previous joystick
    // values.
    if (result == DIERR_INPUTLOST) {
        JoystickDevice->Acquire();
        result = JoystickDevice->GetDeviceState(sizeof(DIJOYSTATE), &state);
    }
    if (result != DI_OK)
        return;

    int32_t w = ScreenWidth;
    int32_t h = ScreenHeight;
    // Moves the centred axis to screen coordinates: at a width of 1024, -512 gives 0 and 512 gives
    // 1024. JoyLeft then needs a value below 256 and JoyRight one above 768.
    InputState.JoyX = AddWrapping(w / 2, state.lX);
    InputState.JoyY = AddWrapping(h / 2, state.lY);
    InputState.JoyLeft = InputState.JoyX < w / 2 - w / 4;
    InputState.JoyRight = InputState.JoyX > w / 2 + w / 4;
    // The vertical thresholds use a quarter of the width as well, as intended: 256 px
    // from the centre at 1024 x 768 in every direction.
    InputState.JoyUp = InputState.JoyY < h / 2 - w / 4;
    // At 1024 x 768, JoyUp needs a value below 128 and JoyDown one above 640.
    InputState.JoyDown = InputState.JoyY > h / 2 + w / 4;
    // DirectInput marks a pressed button with the high bit of its byte, stored here as 0 or 1.
    for (int i = 0; i < 11; i++)
        InputState.JoyButtons[i] = (state.rgbButtons[i] & 0x80) ? 1 : 0;
}

void SetJoystickAcquired(bool on)
{
    if (JoystickDevice == nullptr)
        return;
    if (on)
        JoystickDevice->Acquire();
    else
        JoystickDevice->Unacquire();
}

void ReleaseJoystick()
{
    // The device is unacquired and released before the DirectInput object that made it. Clearing
    // the pointers turns a second call, or a later poll, into a no-op.
    if (JoystickDevice != nullptr) {
        JoystickDevice->Unacquire();
        JoystickDevice->Release();
        JoystickDevice = nullptr;
    }
    if (DirectInputObject != nullptr) {
        DirectInputObject->Release();
        DirectInputObject = nullptr;
    }
}
