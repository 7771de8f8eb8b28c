/*
 * Keeps the latest keyboard and mouse state in InputState and answers hit tests against it.
 * RecordInputMessage stores what each window message brings, and the press and release tests later
 * consume the stored click positions. A click can therefore be taken once, while MouseInside can
 * be asked any number of times.
 */
#include "input/input.h"
#include "win32.h"

// The click records start at (-1, -1) because zeros would count as a click in a rectangle at the
// origin.
InputRecord InputState = {0, 0, 0, 0, 0, 0, 0, 0, 0, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, 0, 0, 0, 0, 0, 0, {}};

static void RecordClick(ClickPoint& click)
{
    click.x = InputState.MouseX;
    click.y = InputState.MouseY;
}

bool RecordInputMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Button messages record the last mouse-move position, not the one they carry.
    switch (message) {
    // Bits 16 to 23 of lParam hold the scan code; the virtual key in wParam is not kept.
    case WM_KEYDOWN: InputState.KeyDownParam = (uint32_t)lParam; return true;
    case WM_CHAR:
        InputState.CharCode = (uint32_t)wParam;
        InputState.CharArrived = 1;
        return true;
    case WM_MOUSEMOVE:
        // Zero-extended to 0..65535, so a recorded position never equals the -1 that marks a taken
        // click.
        InputState.MouseX = (int32_t)((uint32_t)lParam & 0xFFFF);
        InputState.MouseY = (int32_t)(((uint32_t)lParam >> 16) & 0xFFFF);
        return true;
    case WM_LBUTTONDOWN:
        InputState.LeftButton = 1;
        RecordClick(InputState.LeftPress);
        return true;
    case WM_LBUTTONUP:
        InputState.LeftButton = 0;
        RecordClick(InputState.LeftRelease);
        return true;
    // Windows sends this in place of the second button-down, so the press is recorded here too;
    // otherwise LeftPressInside would miss the second click.
    case WM_LBUTTONDBLCLK:
        InputState.LeftDoubleClick = 1;
        RecordClick(InputState.LeftPress);
        return true;
    case WM_RBUTTONDOWN:
        InputState.RightButton = 1;
        RecordClick(InputState.RightPress);
        return true;
    case WM_RBUTTONUP:
        InputState.RightButton = 0;
        RecordClick(InputState.RightRelease);
        return true;
    case WM_RBUTTONDBLCLK:
        InputState.RightDoubleClick = 1;
        RecordClick(InputState.RightPress);
        return true;
    }
    return false;
}

// Both edges belong to the rectangle; the sums are taken in 64 bits so that they cannot overflow.
static bool PointInside(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h)
{
    return x <= px && y <= py && px <= (int64_t)x + w && py <= (int64_t)y + h;
}

static bool TakeClick(ClickPoint& click, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // A miss leaves the record for the next rectangle tested, so where rectangles overlap the
    // first one asked gets the click.
    if (!PointInside(click.x, click.y, x, y, w, h))
        return false;
    click.x = -1;
    click.y = -1;
    return true;
}

bool LeftPressInside(int32_t x, int32_t y, int32_t w, int32_t h)
{
    return TakeClick(InputState.LeftPress, x, y, w, h);
}

bool LeftReleaseInside(int32_t x, int32_t y, int32_t w, int32_t h)
{
    return TakeClick(InputState.LeftRelease, x, y, w, h);
}

bool RightPressInside(int32_t x, int32_t y, int32_t w, int32_t h)
{
    return TakeClick(InputState.RightPress, x, y, w, h);
}

bool RightReleaseInside(int32_t x, int32_t y, int32_t w, int32_t h)
{
    return TakeClick(InputState.RightRelease, x, y, w, h);
}

bool MouseInside(int32_t x, int32_t y, int32_t w, int32_t h)
{
    return PointInside(InputState.MouseX, InputState.MouseY, x, y, w, h);
}
