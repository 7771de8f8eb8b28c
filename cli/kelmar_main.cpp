// The process entry of the game: reads the command line, then the program's
// own entry routine does everything. Without options it is only that.
#include "options.h"

#include "win32.h"

#include <cstdio>
#include <string>

static bool ShowHelp = false;
static bool ShowVersion = false;

static const OptionRow Options[] = {
    {"--help", nullptr, "print this text", nullptr, &ShowHelp},
    {"--version", nullptr, "print the version", nullptr, &ShowVersion},
};
static const int OptionCount = (int) (sizeof Options / sizeof Options[0]);

static const char HelpText[] =
    "\n"
    "An arcade space shooter: steer the ship at the bottom of the screen, shoot\n"
    "the four waves of enemies and the boss. It runs full screen; run it from the\n"
    "folder that holds data/.\n"
    "\n"
    "Controls:\n"
    "  arrow keys, stick      steer (5 pixels a frame)\n"
    "  Ctrl, button 0         fire the blue lance\n"
    "  Shift, button 1        fire the twin orbs\n"
    "  Space, button 2        fire the golden crescent (Space beats Shift beats\n"
    "                         Ctrl when several are held)\n"
    "  F12                    save the screen as screen.bmp in the working folder\n"
    "                         (the folder the game was started from)\n"
    "  Esc                    quit\n"
    "\n"
    "Options:\n";

static std::string Usage()
{
    std::string text;
    AppendUsageLine(&text, "kelmar", Options, OptionCount);
    text += HelpText;
    AppendOptionList(&text, Options, OptionCount);
    return text;
}

int main(int argc, char** argv)
{
    std::string error;
    if (!ParseOptions(Options, OptionCount, argc, argv, &error)) {
        std::string usage;
        AppendUsageLine(&usage, "kelmar", Options, OptionCount);
        fprintf(stderr, "kelmar: %s\n%sTry 'kelmar --help' for the controls and what each option does.\n",
                error.c_str(), usage.c_str());
        return 2;
    }
    if (ShowHelp) {
        fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (ShowVersion) {
        printf("kelmar %s\n", ProgramVersion());
        return 0;
    }
    // The command line as one string, the way the entry routine receives it (it does not read it).
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(GetModuleHandleA(nullptr), nullptr, &commandLine[0], SW_SHOWDEFAULT);
}
