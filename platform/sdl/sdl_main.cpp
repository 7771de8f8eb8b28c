// The process entry of the game: the program's own entry routine does everything.
#include "win32.h"

#include <string>

int main(int argc, char** argv)
{
    // The command line as one string, the way the entry routine receives it (it does not read it).
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(GetModuleHandleA(nullptr), nullptr, &commandLine[0], SW_SHOWDEFAULT);
}
