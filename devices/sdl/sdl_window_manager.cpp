// Whether a window manager looks after the game's X screen. SDL hands a
// full-screen request to the window manager and, the window being mapped,
// waits up to 100 ms for its size or place to change; with none running
// nothing answers, and the game's first picture came that much later. Xlib is
// reached through SDL's own loading of it, as SDL reaches it.
#include "sdl/sdl_device.h"

#include <SDL_syswm.h>

#include <cstdio>

#if defined(SDL_VIDEO_DRIVER_X11)

bool SdlX11WithoutWindowManager(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    static void* library = SDL_LoadObject("libX11.so.6");
    if (!library)
        return false;
    typedef unsigned long XID;
    auto internAtom = (XID(*)(Display*, const char*, int))SDL_LoadFunction(library, "XInternAtom");
    auto selectionOwner = (XID(*)(Display*, XID))SDL_LoadFunction(library, "XGetSelectionOwner");
    auto defaultScreen = (int (*)(Display*))SDL_LoadFunction(library, "XDefaultScreen");
    if (!internAtom || !selectionOwner || !defaultScreen)
        return false;
    // Every window manager owns the selection WM_Sn of the screen it manages.
    char name[32];
    snprintf(name, sizeof name, "WM_S%d", defaultScreen(info.info.x11.display));
    XID selection = internAtom(info.info.x11.display, name, 0);
    return selection != 0 && selectionOwner(info.info.x11.display, selection) == 0;
}

#else

bool SdlX11WithoutWindowManager(SDL_Window*)
{
    return false;
}

#endif
