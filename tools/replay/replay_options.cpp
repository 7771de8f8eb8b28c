/*
 * Turns the replay tool's command line into a ReplayOptions and holds the help text.
 * ParseReplayOptions walks the arguments once: plain switches are set on the spot, while options
 * with a value share one path that finds the name, refuses a repeat, fetches the value and stores
 * it, numbers going through ReadCount. Rules that tie options together wait until the loop is
 * over, so the order on the command line does not matter. The first mistake ends the parse with a
 * message for the caller to print; no file is opened here.
 */
#include "replay_options.h"

#include "input_script.h"
#include "options.h"

#include <cstring>

// The limits and defaults in this text are typed by hand: "1 or more" and "default 1" have to stay
// in step with ReadCount and the starting value of Every below.
static const char UsageText[] = "Usage: kelmar-replay --frames N [--input SCRIPT] [--trace FILE]\n"
                                "                     [--shots DIR [--every K]] [--joystick] [--sound-effects]\n"
                                "                     [--mix FILE]\n"
                                "       kelmar-replay --input DEMO [--frames N] [the other options above]\n"
                                "\n"
                                "Plays the game without a window or sound device for N frames, holding the\n"
                                "input of an input script, and writes the game's state after every frame. Run\n"
                                "it from the folder that holds data/, like the game.\n"
                                "\n"
                                "  --frames N      stop after N frames (1 or more); holding ESC ends the run\n"
                                "                  earlier. Without it, a demo recorded by 'kelmar --record'\n"
                                "                  runs to its last line (the frame of Esc, the line that gives\n"
                                "                  the demo's length, or the last whole line of a demo cut\n"
                                "                  short); any other input script needs it\n"
                                "  --input SCRIPT  the held input, one line per change: FRAME TOKEN...\n"
                                "                  from frame FRAME on (1 = the first frame) exactly the listed\n"
                                "                  inputs are held, until the next line; FRAME values strictly\n"
                                "                  increase.\n"
                                "                  Keys: LEFT RIGHT UP DOWN CTRL SHIFT SPACE ESC F12\n"
                                "                  Joystick: JX=<int> JY=<int> (the stick's calibrated axes,\n"
                                "                  -512..512 and -384..384, 0 centred; values beyond them are\n"
                                "                  held as they are, not clamped) and JB=<i,j,...> (buttons\n"
                                "                  held, 0..31). '#' starts a comment. A script is at most\n"
                                "                  16 MiB. Without --input nothing is held.\n"
                                "                  A demo recorded by 'kelmar --record' with a joystick attached\n"
                                "                  opens with '# kelmar VERSION demo --joystick': it implies\n"
                                "                  --joystick.\n"
                                "  --trace FILE    write the state after setup (frame 0) and after each frame,\n"
                                "                  one JSON object per line; '-' writes to standard output\n"
                                "                  (each frame's line reaches the file by the end of its frame)\n"
                                "  --shots DIR     write the drawing surface as DIR/frame-000001.bmp and so on\n"
                                "  --every K       with --shots: only after every K-th frame (default 1)\n"
                                "  --joystick      attach a joystick that plays the script's JX, JY and JB\n"
                                "  --sound-effects play the game's sound effects (read from data/sounds), as\n"
                                "                  kelmar --sound-effects does\n"
                                "  --mix FILE      write the sound output to FILE: 16-bit stereo at 44100 Hz,\n"
                                "                  little-endian, no header, 441 frames (10 ms) after each game\n"
                                "                  frame, so that block N is what frame N started\n"
                                "  --help          print this text\n"
                                "  --version       print the version\n"
                                "\n"
                                "Exit status: 0 when the run is done, 1 when it failed, 2 for a bad command\n"
                                "line or input script (the message names the line).\n";

const char* ReplayUsage()
{
    return UsageText;
}

// Reads a whole number from 1 to 2147483647.
static bool ReadCount(const std::string& text, int32_t* value)
{
    // Ten digits are enough for 2147483647 and keep v at 9999999999 at most, so the sum below
    // cannot overflow 64 bits. Leading zeros count as digits: "0000000005" is 5, but one more zero
    // is refused.
    if (text.empty() || text.size() > 10)
        return false;
    int64_t v = 0;
    for (char c : text) {
        // Signs, blanks and decimal points end here too, so "+5" and "5 " are refused rather than
        // read in part.
        if (c < '0' || c > '9')
            return false;
        // "120" grows as 1, 12, 120.
        v = v * 10 + (c - '0');
    }
    // Zero must not pass: the frame hook divides by Every, and main takes Frames == 0 to mean that
    // no count was given.
    if (v < 1 || v > 2147483647LL)
        return false;
    *value = (int32_t)v;
    return true;
}

// On false, error holds the message and options may be partly filled, so it should not be used.
// Values left from an earlier call are cleared first.
bool ParseReplayOptions(int argc, char** argv, ReplayOptions* options, std::string* error)
{
    *options = ReplayOptions();
    // Holds when --every is absent: each frame gets its picture, and frame % Every has a divisor
    // other than 0.
    options->Every = 1;
    bool haveFrames = false, haveInput = false, haveTrace = false, haveShots = false, haveEvery = false,
         haveMix = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // The loop goes on after this, so a bad argument later on still fails the parse even when
        // help was asked for.
        if (arg == "--help" || arg == "-h") {
            options->Help = true;
            continue;
        }
        if (arg == "--version") {
            options->Version = true;
            continue;
        }
        if (arg == "--joystick") {
            options->Joystick = true;
            continue;
        }
        if (arg == "--sound-effects") {
            options->SoundEffects = true;
            continue;
        }
        std::string name, value;
        bool inlineValue = SplitOptionValue(arg, &name, &value);
        // Points to the flag of the option that matched; still null after the chain when the name
        // is not known.
        bool* seen = nullptr;
        if (name == "--frames")
            seen = &haveFrames;
        else if (name == "--input")
            seen = &haveInput;
        else if (name == "--trace")
            seen = &haveTrace;
        else if (name == "--shots")
            seen = &haveShots;
        else if (name == "--every")
            seen = &haveEvery;
        else if (name == "--mix")
            seen = &haveMix;
        if (!seen) {
            // A lone "-" and an empty argument count as stray values, not as unknown options.
            if (arg.compare(0, 1, "-") == 0 && arg != "-")
                *error = "unknown option " + QuotedText(arg);
            else
                *error = "unexpected argument " + QuotedText(arg) + " (every value follows its option)";
            return false;
        }
        // A repeat is refused even with the same value, instead of letting the last one win.
        if (*seen) {
            *error = name + " is given twice";
            return false;
        }
        *seen = true;
        // Only a double dash is turned away, so "--trace -" still reaches standard output. A value
        // given inline skips this test.
        if (!inlineValue) {
            // A following option is not taken for a value: "--trace --frames 5" is a mistake.
            if (i + 1 >= argc || (std::strncmp(argv[i + 1], "--", 2) == 0)) {
                *error = name + " needs a value";
                return false;
            }
            // Stepping i here keeps the loop from reading the value again as an argument of its
            // own.
            value = argv[++i];
        }
        if (name == "--frames" || name == "--every") {
            int32_t* target = name == "--frames" ? &options->Frames : &options->Every;
            // ReadCount writes its target only on success, so a bad number leaves the earlier
            // value in place.
            if (!ReadCount(value, target)) {
                *error = name + " takes a whole number from 1 to 2147483647, not " + QuotedText(value);
                return false;
            }
            continue;
        }
        // main reads an empty path as "option not given", so an empty name let through would
        // silently drop the output that was asked for.
        if (value.empty()) {
            *error = name + " needs a " + (name == "--shots" ? "folder" : "file") + " name";
            return false;
        }
        // The last else can only be --shots: unknown names have returned and the two counts have
        // continued.
        if (name == "--input")
            options->InputPath = value;
        else if (name == "--trace")
            options->TracePath = value;
        else if (name == "--mix")
            options->MixPath = value;
        else
            options->ShotsDir = value;
    }
    // "--help" alone is a complete command line, so the requirements below do not apply to it.
    if (options->Help || options->Version)
        return true;
    // Without --frames the script must be a demo, which says how long it is: known once it is read.
    if (!haveFrames && !haveInput) {
        *error = "--frames N is required";
        return false;
    }
    // Checked after the loop, so "--every 5 --shots out" works as well as the other way round.
    if (haveEvery && !haveShots) {
        *error = "--every only goes with --shots";
        return false;
    }
    // Frames can still be 0 here when only --input was given; main then takes the frame of the
    // script's last step.
    return true;
}
