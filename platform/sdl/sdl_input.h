// Keyboard and mouse events of the SDL device as window messages.
#pragma once

#include <SDL.h>

// Turns a keyboard, text or mouse event into the window messages it stands for; false for other events.
bool SdlTranslateInputEvent(const SDL_Event& event);
