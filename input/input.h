// InputState: what the program knows of the keyboard, the mouse and the
// joystick; the window procedure's input cases and the mouse hit tests.
#pragma once

#include "win32_types.h"

// A recorded click position; (-1, -1) when none is recorded or it was taken.
struct ClickPoint {
    int32_t x;
    int32_t y;
};

struct InputRecord {
    uint32_t KeyDownParam;  // lParam of the last WM_KEYDOWN; cleared every frame
    uint32_t CharCode;      // wParam of the last WM_CHAR; cleared every frame
    uint8_t CharArrived;    // set by the first WM_CHAR, never cleared
    int32_t MouseX;         // position of the last WM_MOUSEMOVE (display pixels)
    int32_t MouseY;
    uint8_t LeftButton;
    uint8_t RightButton;
    uint8_t LeftDoubleClick;  // set once, never cleared
    uint8_t RightDoubleClick;
    ClickPoint LeftPress;
    ClickPoint LeftRelease;
    ClickPoint RightPress;
    ClickPoint RightRelease;
    int32_t JoyX;  // ScreenWidth / 2 + the stick's x axis
    int32_t JoyY;  // ScreenHeight / 2 + the stick's y axis
    uint8_t JoyLeft;
    uint8_t JoyRight;
    uint8_t JoyUp;
    uint8_t JoyDown;
    uint8_t JoyButtons[11];
};

extern InputRecord InputState;

// Records one of the nine input messages of the window procedure; false for any other message.
bool RecordInputMessage(UINT message, WPARAM wParam, LPARAM lParam);
// Hit tests of the click records; a hit clears the record to (-1, -1).
bool LeftPressInside(int32_t x, int32_t y, int32_t w, int32_t h);
bool LeftReleaseInside(int32_t x, int32_t y, int32_t w, int32_t h);
bool RightPressInside(int32_t x, int32_t y, int32_t w, int32_t h);
bool RightReleaseInside(int32_t x, int32_t y, int32_t w, int32_t h);
// Whether the mouse position is inside the rectangle; changes nothing.
bool MouseInside(int32_t x, int32_t y, int32_t w, int32_t h);
