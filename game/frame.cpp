// Placeholder until the game lands: clears to the background and presents.
#include "frame.h"

#include "gfx/display.h"
#include "gfx/draw.h"
#include "input/input.h"

void GameFrame()
{
    DWORD t0 = GetTickCount();
    FillRect(0, 0, ScreenWidth, ScreenHeight, RgbToPixel(15, 15, 15));
    while (GetTickCount() - t0 < 10) {
    }
    Present();
    InputState.KeyDownParam = 0;
    InputState.CharCode = 0;
}
