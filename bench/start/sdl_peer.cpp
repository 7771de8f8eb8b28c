// The start's peer: the least an SDL program does to show a picture full screen on X11
// without a window manager (a borderless window at the screen's size, its window surface
// filled grey and pushed), then waits to be ended. Its first picture, measured by
// start_bench beside the game's in the same run, is what SDL and the X server cost at
// the machine's load of the moment.
#include <SDL.h>

int main(int, char**)
{
    // The window surface SDL draws itself, as the game takes it: no GL driver behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("peer", 0, 0, mode.w, mode.h, SDL_WINDOW_BORDERLESS);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface)
        return 1;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 128, 128, 128));
    SDL_UpdateWindowSurface(window);
    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT)
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            SDL_UpdateWindowSurface(window);
    SDL_Quit();
    return 0;
}
