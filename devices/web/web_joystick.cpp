// The browser device's joysticks: the page's Gamepad API. A gamepad keeps its
// slot while it stays connected; each connection gets an instance of its own,
// so a pad plugged in again is a new joystick, as on the desktop. A pad with
// the standard layout reports its direction pad as one hat as well.
#include "device.h"
#include "web_options.h"

#include <emscripten/html5.h>

#include <cstring>

struct DeviceJoystick {
    int32_t Instance;
    int Slot;
};

const int MaxSlots = 16;
// What the last update found in each of the page's gamepad slots.
struct Slot {
    int32_t Instance;  // 0 while nothing is connected there
    EmscriptenGamepadEvent State;
};
// The page's slots, and after them the stand-in's, which Sample leaves alone.
static Slot Slots[MaxSlots + 1];
static const int StandInSlot = MaxSlots;
static int32_t NextInstance = 1;
static bool Started = false;
static bool StandInAsked = false;

void WebStandInJoystick()
{
    StandInAsked = true;
}

static void Sample()
{
    if (!Started || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    int count = emscripten_get_num_gamepads();
    for (int i = 0; i < MaxSlots; i++) {
        EmscriptenGamepadEvent state;
        bool connected =
            i < count && emscripten_get_gamepad_status(i, &state) == EMSCRIPTEN_RESULT_SUCCESS && state.connected;
        if (!connected) {
            Slots[i].Instance = 0;
            continue;
        }
        // Another pad in the slot than last time (an unplug missed between two looks) is another joystick.
        if (Slots[i].Instance == 0 || strcmp(Slots[i].State.id, state.id) != 0)
            Slots[i].Instance = NextInstance++;
        Slots[i].State = state;
    }
}

bool DeviceStartJoysticks()
{
    bool supported = emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_NOT_SUPPORTED;
    if (!supported && !StandInAsked)
        return false;
    Started = supported;
    Sample();
    bool connected = false;
    for (int i = 0; i < MaxSlots; i++)
        connected = connected || Slots[i].Instance != 0;
    if (StandInAsked && !connected) {
        Slot& standIn = Slots[StandInSlot];
        memset(&standIn, 0, sizeof standIn);
        standIn.Instance = NextInstance++;
        strcpy(standIn.State.id, "Stand-in joystick");
        standIn.State.numAxes = 2;
        standIn.State.numButtons = 32;
        standIn.State.connected = EM_TRUE;
    }
    return true;
}

void DeviceStopJoysticks()
{
    Started = false;
    memset(Slots, 0, sizeof Slots);
}

// The same 16 bytes for every pad of one model: a hash of the page's name for it.
static void ProductOf(const char* id, uint8_t product[16])
{
    uint64_t a = 14695981039346656037ull, b = 1099511628211ull * 31;
    for (const unsigned char* p = (const unsigned char*)id; *p; p++) {
        a = (a ^ *p) * 1099511628211ull;
        b = (b ^ *p) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
    }
    memcpy(product, &a, 8);
    memcpy(product + 8, &b, 8);
}

int DeviceListJoysticks(DeviceJoystickInfo* list, int max)
{
    Sample();
    int listed = 0;
    for (int i = 0; i <= MaxSlots; i++) {
        if (Slots[i].Instance == 0)
            continue;
        if (listed < max) {
            DeviceJoystickInfo& info = list[listed];
            info.Instance = Slots[i].Instance;
            ProductOf(Slots[i].State.id, info.Product);
            strncpy(info.Name, Slots[i].State.id[0] ? Slots[i].State.id : "Gamepad", sizeof info.Name - 1);
            info.Name[sizeof info.Name - 1] = 0;
        }
        listed++;
    }
    return listed;
}

DeviceJoystick* DeviceOpenJoystick(int32_t instance, bool* attached)
{
    *attached = false;
    for (int i = 0; i <= MaxSlots; i++) {
        if (instance != 0 && Slots[i].Instance == instance) {
            *attached = true;
            return new DeviceJoystick{instance, i};
        }
    }
    return nullptr;
}

void DeviceCloseJoystick(DeviceJoystick* joystick)
{
    delete joystick;
}

void DeviceUpdateJoysticks()
{
    Sample();
}

bool DeviceJoystickAttached(DeviceJoystick* joystick)
{
    return Slots[joystick->Slot].Instance == joystick->Instance;
}

void DeviceReadJoystick(DeviceJoystick* joystick, DeviceJoystickState* state)
{
    memset(state, 0, sizeof *state);
    if (!DeviceJoystickAttached(joystick))
        return;
    const EmscriptenGamepadEvent& pad = Slots[joystick->Slot].State;
    state->AxisCount = pad.numAxes < 8 ? pad.numAxes : 8;
    state->ButtonCount = pad.numButtons < 32 ? pad.numButtons : 32;
    for (int i = 0; i < state->AxisCount; i++) {
        double v = pad.axis[i] < -1 ? -1 : pad.axis[i] > 1 ? 1 : pad.axis[i];
        state->Axes[i] = (int32_t)(v < 0 ? v * 32768 : v * 32767);
    }
    for (int i = 0; i < state->ButtonCount; i++)
        state->Buttons[i] = pad.digitalButton[i];
    // The standard layout's buttons 12 to 15 are the direction pad: up, down, left, right.
    if (strcmp(pad.mapping, "standard") == 0 && pad.numButtons >= 16) {
        state->HatCount = 1;
        state->Hats[0] = (pad.digitalButton[12] ? 1 : 0) | (pad.digitalButton[15] ? 2 : 0)
            | (pad.digitalButton[13] ? 4 : 0) | (pad.digitalButton[14] ? 8 : 0);
    }
}
