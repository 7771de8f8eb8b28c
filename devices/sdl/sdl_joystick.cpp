// The SDL device's joysticks: SDL's joystick API as the device's joystick routines. A pad SDL
// knows as a game controller (its mapping database, SDL_GAMECONTROLLERCONFIG and
// SDL_GAMECONTROLLERCONFIG_FILE) is read by its layout, any other joystick raw.
#include "device.h"
#include "sdl/sdl_options.h"

#include <SDL.h>

#include <cstring>

struct DeviceJoystick {
    SDL_Joystick* Joystick;          // null while the pad is pulled out
    SDL_GameController* Controller;  // set when it is read by its layout
    SDL_JoystickGUID Guid;           // with Path, what makes a pad plugged in again the same one
    char Path[260];
};

static bool StandInAsked = false;
static bool Started = false;
static SDL_JoystickID StandIn = -1;  // the virtual joystick attached for a demo, read raw as it always was

const char SdlPadHelp[] = "A game pad SDL knows steers with its left stick and its d-pad, and its south,\n"
                          "east and west buttons (A, B, X; Cross, Circle, Square) are buttons 0, 1, 2.\n"
                          "SDL_GAMECONTROLLERCONFIG and SDL_GAMECONTROLLERCONFIG_FILE map other pads.\n";

void SdlStandInJoystick()
{
    StandInAsked = true;
}

bool DeviceStartJoysticks()
{
    if (Started)
        return true;
    // Face buttons by their place, not their print: south, east, west and north are A, B, X
    // and Y also on pads whose labels are swapped.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) < 0)
        return false;
    Started = true;
    StandIn = -1;
    // Two axes and the 32 buttons a read reports; it goes when the subsystem stops.
    if (StandInAsked && SDL_NumJoysticks() == 0) {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 32, 0);
        if (index >= 0)
            StandIn = SDL_JoystickGetDeviceInstanceID(index);
    }
    return true;
}

void DeviceStopJoysticks()
{
    if (Started)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    Started = false;
}

int DeviceListJoysticks(DeviceJoystickInfo* list, int max)
{
    SDL_JoystickUpdate();  // picks up joysticks plugged in since the last update
    int count = SDL_NumJoysticks();
    int listed = 0;
    for (int i = 0; i < count; i++) {
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        if (id < 0)
            continue;
        if (listed < max) {
            DeviceJoystickInfo& info = list[listed];
            info.Instance = id;
            SDL_JoystickGUID product = SDL_JoystickGetDeviceGUID(i);
            static_assert(sizeof product == sizeof info.Product, "16-byte GUIDs");
            memcpy(info.Product, &product, sizeof info.Product);
            const char* name = SDL_JoystickNameForIndex(i);
            SDL_strlcpy(info.Name, name ? name : "Joystick", sizeof info.Name);
        }
        listed++;
    }
    return listed;
}

// Opens the joystick at this index into joystick, by its layout when SDL has a mapping for it.
static bool OpenAt(int index, DeviceJoystick* joystick)
{
    joystick->Controller = nullptr;
    joystick->Joystick = nullptr;
    if (SDL_JoystickGetDeviceInstanceID(index) != StandIn && SDL_IsGameController(index)) {
        joystick->Controller = SDL_GameControllerOpen(index);
        if (joystick->Controller)
            joystick->Joystick = SDL_GameControllerGetJoystick(joystick->Controller);
    }
    if (!joystick->Joystick)
        joystick->Joystick = SDL_JoystickOpen(index);
    return joystick->Joystick != nullptr;
}

DeviceJoystick* DeviceOpenJoystick(int32_t instance, bool* attached)
{
    *attached = false;
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; i++) {
        if (SDL_JoystickGetDeviceInstanceID(i) != instance)
            continue;
        *attached = true;
        DeviceJoystick* joystick = new DeviceJoystick();
        if (!OpenAt(i, joystick)) {
            delete joystick;
            return nullptr;
        }
        joystick->Guid = SDL_JoystickGetDeviceGUID(i);
        const char* path = SDL_JoystickPathForIndex(i);
        SDL_strlcpy(joystick->Path, path ? path : "", sizeof joystick->Path);
        return joystick;
    }
    return nullptr;
}

// Lets go of SDL's handles on the joystick (it stays the device's, to be taken back).
static void CloseHandles(DeviceJoystick* joystick)
{
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        if (joystick->Controller)
            SDL_GameControllerClose(joystick->Controller);
        else if (joystick->Joystick)
            SDL_JoystickClose(joystick->Joystick);
    }
    joystick->Controller = nullptr;
    joystick->Joystick = nullptr;
}

void DeviceCloseJoystick(DeviceJoystick* joystick)
{
    if (!joystick)
        return;
    CloseHandles(joystick);
    delete joystick;
}

void DeviceUpdateJoysticks()
{
    SDL_JoystickUpdate();
}

// Whether SDL's joystick at this index is the same pad: the same GUID on the same device path.
static bool SamePad(const DeviceJoystick* joystick, int index)
{
    SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(index);
    const char* path = SDL_JoystickPathForIndex(index);
    return memcmp(&guid, &joystick->Guid, sizeof guid) == 0 && strcmp(path ? path : "", joystick->Path) == 0;
}

// A pad pulled out is looked for among the attached ones and, found, opened again: the same
// pad plugged back in is the same joystick.
static bool TakeBack(DeviceJoystick* joystick)
{
    CloseHandles(joystick);
    SDL_JoystickUpdate();  // learns of pads plugged in since the last update
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; i++) {
        if (SDL_JoystickGetDeviceInstanceID(i) != StandIn && SamePad(joystick, i))
            return OpenAt(i, joystick);
    }
    return false;
}

bool DeviceJoystickAttached(DeviceJoystick* joystick)
{
    if (joystick->Joystick && SDL_JoystickGetAttached(joystick->Joystick))
        return true;
    return TakeBack(joystick);
}

// A trigger's travel (0..32767) over the whole raw range, released at its low end.
static int32_t TriggerAxis(Sint16 value)
{
    return value <= 0 ? -32768 : 2 * (int32_t)value - 32767;
}

// A pad read by its layout: the left stick and the d-pad steer (a pressed d-pad direction is
// full deflection on its axis and wins over the stick there), the face buttons south, east
// and west are buttons 0, 1 and 2, the rest in the order pads of this kind report them.
static void ReadLayout(SDL_GameController* pad, DeviceJoystickState* state)
{
    static const SDL_GameControllerButton buttons[] = {SDL_CONTROLLER_BUTTON_A,
                                                       SDL_CONTROLLER_BUTTON_B,
                                                       SDL_CONTROLLER_BUTTON_X,
                                                       SDL_CONTROLLER_BUTTON_Y,
                                                       SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                       SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                                       SDL_CONTROLLER_BUTTON_BACK,
                                                       SDL_CONTROLLER_BUTTON_START,
                                                       SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                                       SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                                                       SDL_CONTROLLER_BUTTON_GUIDE,
                                                       SDL_CONTROLLER_BUTTON_MISC1,
                                                       SDL_CONTROLLER_BUTTON_PADDLE1,
                                                       SDL_CONTROLLER_BUTTON_PADDLE2,
                                                       SDL_CONTROLLER_BUTTON_PADDLE3,
                                                       SDL_CONTROLLER_BUTTON_PADDLE4,
                                                       SDL_CONTROLLER_BUTTON_TOUCHPAD};
    const int buttonCount = (int)(sizeof buttons / sizeof buttons[0]);
    state->AxisCount = 6;  // x, y, z (left trigger), rotations x and y (right stick), z (right trigger)
    state->Axes[0] = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    state->Axes[1] = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    state->Axes[2] = TriggerAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    state->Axes[3] = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    state->Axes[4] = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY);
    state->Axes[5] = TriggerAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    state->Axes[6] = state->Axes[7] = 0;
    bool up = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
    bool down = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    bool left = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    bool right = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // Both directions of one axis at once cancel out, leaving the stick.
    if (left != right)
        state->Axes[0] = left ? -32768 : 32767;
    if (up != down)
        state->Axes[1] = up ? -32768 : 32767;
    state->HatCount = 1;
    state->Hats[0] = (uint8_t)((up ? 1 : 0) | (right ? 2 : 0) | (down ? 4 : 0) | (left ? 8 : 0));
    state->Hats[1] = state->Hats[2] = state->Hats[3] = 0;
    state->ButtonCount = buttonCount;
    for (int i = 0; i < 32; i++)
        state->Buttons[i] = i < buttonCount && SDL_GameControllerGetButton(pad, buttons[i]);
}

void DeviceReadJoystick(DeviceJoystick* joystick, DeviceJoystickState* state)
{
    state->Calibrated = false;
    if (joystick->Controller) {
        ReadLayout(joystick->Controller, state);
        return;
    }
    SDL_Joystick* stick = joystick->Joystick;
    state->AxisCount = stick ? SDL_JoystickNumAxes(stick) : 0;
    state->HatCount = stick ? SDL_JoystickNumHats(stick) : 0;
    state->ButtonCount = stick ? SDL_JoystickNumButtons(stick) : 0;
    for (int i = 0; i < 8; i++)
        state->Axes[i] = i < state->AxisCount ? SDL_JoystickGetAxis(stick, i) : 0;
    for (int i = 0; i < 4; i++)
        state->Hats[i] = i < state->HatCount ? SDL_JoystickGetHat(stick, i) : 0;
    for (int i = 0; i < 32; i++)
        state->Buttons[i] = i < state->ButtonCount && SDL_JoystickGetButton(stick, i);
}
