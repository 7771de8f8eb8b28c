// The SDL device's joysticks: SDL's joystick API as the device's joystick routines.
#include "device.h"
#include "sdl/sdl_options.h"

#include <SDL.h>

#include <cstring>

struct DeviceJoystick {
    SDL_Joystick* Joystick;
};

static bool StandInAsked = false;

void SdlStandInJoystick()
{
    StandInAsked = true;
}

bool DeviceStartJoysticks()
{
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0)
        return false;
    // Two axes and the 32 buttons a read reports; it goes when the subsystem stops.
    if (StandInAsked && SDL_NumJoysticks() == 0)
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 32, 0);
    return true;
}

void DeviceStopJoysticks()
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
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

DeviceJoystick* DeviceOpenJoystick(int32_t instance, bool* attached)
{
    *attached = false;
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; i++) {
        if (SDL_JoystickGetDeviceInstanceID(i) != instance)
            continue;
        *attached = true;
        SDL_Joystick* joystick = SDL_JoystickOpen(i);
        return joystick ? new DeviceJoystick{joystick} : nullptr;
    }
    return nullptr;
}

void DeviceCloseJoystick(DeviceJoystick* joystick)
{
    if (!joystick)
        return;
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        SDL_JoystickClose(joystick->Joystick);
    delete joystick;
}

void DeviceUpdateJoysticks()
{
    SDL_JoystickUpdate();
}

bool DeviceJoystickAttached(DeviceJoystick* joystick)
{
    return SDL_JoystickGetAttached(joystick->Joystick);
}

void DeviceReadJoystick(DeviceJoystick* joystick, DeviceJoystickState* state)
{
    SDL_Joystick* stick = joystick->Joystick;
    state->AxisCount = SDL_JoystickNumAxes(stick);
    state->HatCount = SDL_JoystickNumHats(stick);
    state->ButtonCount = SDL_JoystickNumButtons(stick);
    state->Calibrated = false;
    for (int i = 0; i < 8; i++)
        state->Axes[i] = i < state->AxisCount ? SDL_JoystickGetAxis(stick, i) : 0;
    for (int i = 0; i < 4; i++)
        state->Hats[i] = i < state->HatCount ? SDL_JoystickGetHat(stick, i) : 0;
    for (int i = 0; i < 32; i++)
        state->Buttons[i] = i < state->ButtonCount && SDL_JoystickGetButton(stick, i);
}
