// Keyboard and mouse events of the SDL device as window messages.
#pragma once

#include "win32_types.h"

#include <SDL.h>

// One window message an input event stands for.
struct InputMessage {
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
};

// Most messages one event can stand for (a text event of 32 bytes is at most 32 characters).
const int MaxInputMessages = 32;

// Turns a keyboard, text or mouse event into the window messages it stands for; false for other events.
bool SdlTranslateInputEvent(const SDL_Event& event);
// The messages of a keyboard, text or mouse event, packed as Windows packs them; returns
// how many were written (at most MaxInputMessages), or -1 for any other event.
int SdlInputMessages(const SDL_Event& event, InputMessage* messages);
