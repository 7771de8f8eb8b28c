/*
 * Sets the screen size globals, opens the display and marks the program active. At 8 bits it first
 * enters a temporary folder holding a palette picture, and afterwards replaces the loaded palette
 * with known entries.
 */
#include "tests/support/test_display.h"

#include "app/shell.h"
#include "gfx/display.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

bool OpenTestDisplay(HWND window, int bpp)
{
    ScreenWidth = 1024;
    ScreenHeight = 768;
    ScreenBpp = (uint16_t)bpp;
    // Kept because the 8-bit case changes the directory of the whole process.
    char previous[4096];
    if (!getcwd(previous, sizeof previous)) {
        ADD_FAILURE() << "no working directory";
        return false;
    }
    std::string folder;
    if (bpp == 8) {
        // The display reads data/palette.bmp from the working directory at 8 bits.
        folder = MakeTempFolder("display");
        // A column of 256 pixels from black to white has one pixel for each gray level.
        std::string command = "mkdir -p '" + folder
            + "/data' && convert -size 1x256 gradient:'#000000'-'#FFFFFF' "
              "-type Palette -compress none BMP3:'"
            + folder + "/data/palette.bmp'";
        if (folder.empty() || RunShell(command) != 0 || chdir(folder.c_str()) != 0) {
            ADD_FAILURE() << "cannot make " << folder << "/data/palette.bmp";
            RemoveFolder(folder);
            return false;
        }
    }
    bool ok = InitDirectDraw(window, bpp);
    if (bpp == 8 && chdir(previous) != 0)
        ADD_FAILURE() << "cannot return to " << previous;
    // Comes after the return to the old directory; at other depths folder is empty and nothing is
    // removed.
    RemoveFolder(folder);
    if (!ok) {
        ADD_FAILURE() << "InitDirectDraw(" << bpp << ") failed";
        return false;
    }
    if (bpp == 8) {
        // A known palette: entry i is gray level i, but magenta at the color key's index.
        for (int i = 0; i < 256; i++)
            PaletteEntries[i] = i == 254 ? PALETTEENTRY{255, 0, 255, 0} : PALETTEENTRY{(BYTE)i, (BYTE)i, (BYTE)i, 0};
        // The display's palette has its own entries, so it needs the new colors too.
        memcpy(DisplayPalette->Entries, PaletteEntries, sizeof PaletteEntries);
    }
    Active = 1;
    return true;
}
