// Clean-up after the tests that attach SDL's virtual joysticks.
#pragma once

#include <SDL.h>

// Detaches every virtual joystick still attached (SDL lists them first) and closes the joystick
// subsystem the test opened; the test closes its own handles on them before.
inline void DetachVirtualJoysticks()
{
    while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0))
        SDL_JoystickDetachVirtual(0);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}
