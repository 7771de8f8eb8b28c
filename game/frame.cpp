#include "game/frame.h"

#include "app/shell.h"
#include "game/effects.h"
#include "game/enemies.h"
#include "game/level.h"
#include "game/player.h"
#include "game/shots.h"
#include "game/world.h"
#include "gfx/display.h"
#include "gfx/draw.h"
#include "input/input.h"
#include "input/joystick.h"
#include "win32.h"

int32_t FpsFrameCount = 0;
uint32_t FpsPrevTime = 0;
uint32_t FpsLastTime = 0;
int32_t FpsValue = 0;

// HUD labels: red 255, green 255, blue 40, as a GDI color value.
static const COLORREF HudColor = 0x28FFFF;
static const int32_t HudTextHeight = 12;  // pixels
static const DWORD MinFrameTime = 10;     // ms

void GameFrame()
{
    DWORD t0 = GetTickCount();
    FillRect(0, 0, ScreenWidth, ScreenHeight, BackgroundColor);

    // Back to front: each list draws over the ones updated before it.
    UpdateStars();
    UpdateEnemies();
    UpdatePlayerShots();
    UpdatePlayer();
    UpdateEnemyShots();
    UpdateEffects();
    UpdateLevel();

    // Polled after the player update, so the ship answers the joystick one frame late.
    if (JoystickPresent) {
        PollJoystick();
        DrawText(60, 5, HudTextHeight, HudColor, "joystick");
    }
    char text[32];
    wsprintfA(text, "Fps - %03d", UpdateFps());
    DrawText(10, 5, HudTextHeight, HudColor, text);

    // Unsigned difference, so a wrapping tick counter still ends the wait.
    while (GetTickCount() - t0 < MinFrameTime) {
    }
    Present();
    InputState.KeyDownParam = 0;
    InputState.CharCode = 0;
}

int32_t UpdateFps()
{
    FpsFrameCount++;
    if (FpsFrameCount == 10) {
        FpsPrevTime = FpsLastTime;
        FpsLastTime = timeGetTime();
        double interval = (double)(uint32_t)(FpsLastTime - FpsPrevTime);
        double seconds = interval / 1000.0;
        // An interval of 0 ms cannot occur with 10 ms frames; it would read as 0.
        FpsValue = interval > 0 ? (int32_t)(10 / seconds) : 0;
        FpsFrameCount = 0;
    }
    return FpsValue;
}
