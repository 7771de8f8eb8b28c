// Draws "Победа!" at a cell height of 120 as the game draws its end texts and
// writes the picture and the cell width, so that the WebAssembly build's text
// can be set against the native one's: victory_text OUT.bmp prints the width.
#include "app/shell.h"
#include "gfx/display.h"
#include "gfx/draw.h"
#include "gfx/screenshot.h"
#include "gdi.h"
#include "test_window.h"

#include <cstdio>
#include <cstring>

static const char Victory[] = "\xCF\xEE\xE1\xE5\xE4\xE0!";  // Windows-1251
static const int Left = 100, Top = 100, Height = 120;       // pixels

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: victory_text OUT.bmp\n");
        return 2;
    }
    ScreenWidth = 1024;
    ScreenHeight = 768;
    ScreenBpp = 32;
    if (!InitDirectDraw(CreateTestWindow(), 32)) {
        fprintf(stderr, "victory_text: no display\n");
        return 1;
    }
    Active = 1;  // the drawing routines draw only while the program is active
    // The cells in OPAQUE mode show the text's width; then the glyphs alone, white on black.
    FillRect(0, 0, ScreenWidth, ScreenHeight, 0);
    HDC dc;
    if (DrawSurface->GetDC(&dc) != DD_OK)
        return 1;
    HFONT font = CreateFontA(Height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_DONTCARE, "Arial Cyr");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkColor(dc, 0x0000FF);
    SetTextColor(dc, 0x0000FF);
    TextOutA(dc, 0, 0, Victory, (int)strlen(Victory));
    SelectObject(dc, old);
    DrawSurface->ReleaseDC(dc);
    DeleteObject(font);
    uint8_t* pixels;
    int32_t pitch;
    if (!LockSurface(DrawSurface, &pixels, &pitch))
        return 1;
    int width = 0;
    while (width < ScreenWidth && ((uint32_t*)pixels)[width] != 0)
        width++;
    UnlockSurface(DrawSurface);

    FillRect(0, 0, ScreenWidth, ScreenHeight, 0);
    DrawText(Left, Top, Height, 0xFFFFFF, Victory);
    if (!SaveScreenshot(0, 0, ScreenWidth, ScreenHeight, DrawSurface, argv[1]))
        return 1;
    printf("%d\n", width);
    return 0;
}
