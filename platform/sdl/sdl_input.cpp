// Placeholder until the input module lands: polled keys only.
#include "sdl_input.h"

#include "device.h"

bool SdlTranslateInputEvent(const SDL_Event&) { return false; }

bool DeviceKeyDown(int virtualKey)
{
    // SDL owns this array and refreshes it only when events are pumped, so a key's answer stays
    // the same between pumps.
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    switch (virtualKey) {
    case VK_ESCAPE: return keys[SDL_SCANCODE_ESCAPE];
    case VK_F12: return keys[SDL_SCANCODE_F12];
    case VK_LEFT: return keys[SDL_SCANCODE_LEFT];
    case VK_RIGHT: return keys[SDL_SCANCODE_RIGHT];
    case VK_UP: return keys[SDL_SCANCODE_UP];
    case VK_DOWN: return keys[SDL_SCANCODE_DOWN];
    case VK_SPACE: return keys[SDL_SCANCODE_SPACE];
    // Either side counts: with only the right Ctrl held, the left reads 0 and the result is still
    // true.
    case VK_CONTROL: return keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL];
    case VK_SHIFT: return keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT];
    }
    // A key without a case above reads as up, even while held.
    return false;
}
