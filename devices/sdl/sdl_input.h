// Keyboard, text and mouse events of the SDL device, reported to the layer.
#pragma once

#include <SDL.h>

// Reports a keyboard, text or mouse event to the layer (events.h); false for other events.
bool SdlTranslateInputEvent(const SDL_Event& event);
