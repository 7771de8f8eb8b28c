// Internals shared by the files of the SDL device.
#pragma once

#include <SDL.h>

// What the files of the SDL device share: the window and the program's display shown in it.
struct SdlDeviceState {
    SDL_Window* Window = nullptr;  // null while the display is not open
    int DisplayWidth = 0;          // the program's display (pixels), 0 while no mode is set
    int DisplayHeight = 0;
};
extern SdlDeviceState SdlState;

// The program's name for its lines on stderr.
const char* SdlProgramName();
// The SDL window, or null while the display is not open.
SDL_Window* SdlWindow();
// Maps a position in window pixels to the 1024 x 768 display's pixels (scaling and letterbox);
// positions on the black bars map to the nearest edge pixel of the display.
void SdlWindowToDisplay(int windowX, int windowY, int* displayX, int* displayY);

// The ways the primary's pixels reach the screen.
enum SdlRoute {
    SdlRouteAuto = 0,     // the window surface where SDL has one, else a streaming texture (sdl_present.cpp)
    SdlRouteTexture = 1,  // a streaming texture scaled by the renderer
    SdlRouteSurface = 2,  // the window surface, converted and scaled by our own loops
};
// For tests and benchmarks: the route the next DeviceSetMode takes (default SdlRouteAuto).
void SdlForcePresentRoute(SdlRoute route);
// The route the open window uses (SdlRouteAuto while no window is open).
SdlRoute SdlPresentRoute();

// sdl_present.cpp: starts showing pictures of the display's size at bytesPerPixel in the new
// window, on the forced route or the best one there is; false when no route can show them.
bool SdlStartPresenter(int bytesPerPixel);
// Stops showing pictures and frees the route's resources (before the window goes).
void SdlStopPresenter();
// Keeps the presenter thread away from the window (waiting for the picture it is on) until
// SdlReleasePresenter: around calls that change the window's size, mode or life.
void SdlHoldPresenter();
// Lets the presenter show pictures again after SdlHoldPresenter.
void SdlReleasePresenter();
// For tests and benchmarks: waits until the last picture handed over is in the window.
void SdlWaitPresented();
// The window was resized (true) or exposed (false): the next picture is laid out or pushed whole.
void SdlWindowChanged(bool resized);

// sdl_window_manager.cpp: true when the window is on an X screen that no window manager looks after.
bool SdlX11WithoutWindowManager(SDL_Window* window);

// sdl_display_loss.cpp: a lost connection to the X server no longer ends the process from inside
// Xlib; it is noted for SdlDisplayLost (sdl_options.h), with one line on stderr.
// Takes Xlib's handling of a lost connection, before SDL's first X call (on the main thread).
void SdlPrepareDisplayLoss();
// After the window is made: a loss of its connection lets the game end through its window.
void SdlWatchDisplay(SDL_Window* window);
// Around a call on the main thread that must not run on a lost connection (it waits for the
// server, or reaches OpenGL): false when the connection is lost already, and the call is left out;
// a loss during the call ends the process at once, its outputs finished. Every true gets one SdlEndXCall.
bool SdlBeginXCall();
void SdlEndXCall();
// Ends the process when another thread that saw the loss could not let the game go on.
void SdlCheckEndWanted();
