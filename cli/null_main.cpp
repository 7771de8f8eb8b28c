// kelmar-null: the program on the null device, the check that a device made of
// device.h's routines alone links and runs. It plays the given number of frames
// (default 100) with nothing pressed, then holds Esc, and says how many were shown;
// it fails (1) when the program ended before that.
#include "taps.h"
#include "win32.h"

#include <cstdio>
#include <cstdlib>

static long FramesWanted = 100;
static long FramesShown = 0;

static void CountFrame()
{
    FramesShown++;
}

// Nothing is down, but Esc once the frames are shown.
static bool HoldEscAtTheEnd(int virtualKey, bool down)
{
    return virtualKey == VK_ESCAPE ? FramesShown >= FramesWanted : down;
}

int main(int argc, char** argv)
{
    if (argc > 1) {
        char* end = nullptr;
        FramesWanted = strtol(argv[1], &end, 10);
        if (argc > 2 || *end != '\0' || FramesWanted < 1) {
            fprintf(stderr, "Usage: kelmar-null [FRAMES]\n");
            return 2;
        }
    }
    ProgramTaps taps = {};
    taps.Present = CountFrame;
    taps.Key = HoldEscAtTheEnd;
    SetProgramTaps(&taps);
    char commandLine[] = "";
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    printf("kelmar-null: %ld frames shown, exit code %d\n", FramesShown, code);
    return code != 0 ? code : FramesShown >= FramesWanted ? 0 : 1;
}
