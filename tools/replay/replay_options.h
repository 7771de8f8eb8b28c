// The command line of the replay tool.
#pragma once

#include <cstdint>
#include <string>

struct ReplayOptions {
    int32_t Frames;         // frames to run (1 or more); 0: not given, the demo's own length
    std::string InputPath;  // input script; empty: nothing is held
    std::string TracePath;  // state trace; empty: none, "-": standard output
    std::string ShotsDir;   // folder for the frame pictures; empty: none
    int32_t Every;          // a picture after every Every-th frame
    bool Joystick;          // a scripted joystick is attached
    bool SoundEffects;      // the game plays its sound effects
    std::string MixPath;    // the sound output, 10 ms of it after each frame; empty: none
    bool Help;              // --help: print the usage and run nothing
    bool Version;           // --version: print the version and run nothing
};

// Reads the arguments; false with the reason in error.
bool ParseReplayOptions(int argc, char** argv, ReplayOptions* options, std::string* error);
// The text printed by --help.
const char* ReplayUsage();
