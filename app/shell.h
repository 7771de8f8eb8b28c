// The program's entry, its one window and the main loop, and the fatal error report.
#pragma once

#include "win32_types.h"

// The one popup window.
extern HWND MainWindow;
// Set while the window is not minimized: frames run and drawing draws only then.
extern BYTE Active;
// 1 when the joystick setup succeeded; read by the frame driver.
extern BYTE JoystickPresent;
// A request to end the program, acted on like the Esc key.
extern BYTE QuitRequested;
// Set once FatalError has run: the program ended on a failed step (the entry routine still returns 0).
extern BYTE FatalErrorRan;

// The window procedure of the class "game".
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Reports a failed setup step in a message box and ends the program; harmless when run twice.
void FatalError(HWND window, const char* step);
// Handles at most one pending message; true exactly when it was WM_QUIT.
bool PumpOneMessage();
