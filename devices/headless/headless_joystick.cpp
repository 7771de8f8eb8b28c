// The headless device's joysticks: at most the scripted one, never a joystick
// plugged into the machine, so a replay gives the same game everywhere.
#include "device.h"
#include "headless/joystick_script.h"

#include <cstring>

// The scripted state sits in file-wide variables: ScriptedJoystickSet writes it and
// DeviceReadJoystick copies it out, whichever handle is passed. Listing and opening find the
// joystick only after ScriptedJoystickAttach, which nothing undoes.
struct DeviceJoystick {
    int32_t Instance;
};

static bool ScriptedAttached = false;
static int32_t ScriptedX = 0;
static int32_t ScriptedY = 0;
static uint32_t ScriptedButtons = 0;

void ScriptedJoystickAttach()
{
    ScriptedAttached = true;
}

void ScriptedJoystickSet(int32_t lX, int32_t lY, uint32_t buttons)
{
    ScriptedX = lX;
    ScriptedY = lY;
    ScriptedButtons = buttons;
}

bool DeviceStartJoysticks()
{
    return true;
}

void DeviceStopJoysticks()
{
}

int DeviceListJoysticks(DeviceJoystickInfo* list, int max)
{
    if (!ScriptedAttached)
        return 0;
    // With max 0 nothing is written to list, yet the count returned is still 1.
    if (max > 0) {
        static const uint8_t product[16] = {'S', 'C', 'R', 'I', 'P', 'T', 'E', 'D',
                                            'J', 'O', 'Y', 'S', 'T', 'I', 'C', 'K'};
        list[0].Instance = 0;
        memcpy(list[0].Product, product, sizeof product);
        strcpy(list[0].Name, "Scripted joystick");
    }
    return 1;
}

DeviceJoystick* DeviceOpenJoystick(int32_t instance, bool* attached)
{
    *attached = ScriptedAttached && instance == 0;
    // The caller owns the handle until DeviceCloseJoystick deletes it; an instance other than 0
    // gives null.
    return *attached ? new DeviceJoystick{instance} : nullptr;
}

void DeviceCloseJoystick(DeviceJoystick* joystick)
{
    delete joystick;
}

void DeviceUpdateJoysticks()
{
}

bool DeviceJoystickAttached(DeviceJoystick*)
{
    return true;
}

void DeviceReadJoystick(DeviceJoystick*, DeviceJoystickState* state)
{
    // Cleared first, so that whatever is not set below reads as zero.
    memset(state, 0, sizeof *state);
    state->AxisCount = 2;
    state->Axes[0] = ScriptedX;
    state->Axes[1] = ScriptedY;
    state->Calibrated = true;
    state->ButtonCount = 32;
    // ScriptedButtons of 5 (binary 101) gives 1 in Buttons[0] and Buttons[2], and 0 in the other
    // 30.
    for (int i = 0; i < 32; i++)
        state->Buttons[i] = (ScriptedButtons >> i) & 1;
}
