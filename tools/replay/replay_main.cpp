// kelmar-replay: runs the game's own WinMain on the headless device, holding
// the input of a script, and writes the state after every frame.
#include "input_script.h"
#include "options.h"
#include "replay_options.h"
#include "state_trace.h"

#include "app/shell.h"
#include "codepage.h"
#include "gfx/display.h"
#include "gfx/screenshot.h"
#include "headless/headless.h"
#include "headless/joystick_script.h"
#include "win32.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

static ReplayOptions Options;
static std::vector<ScriptStep> Script;
// Next script step to take effect, and the one in effect now.
static size_t ScriptNext;
static ScriptStep Held;
// Frames run so far (presents seen inside the main loop).
static int32_t FramesDone;
// Whether the main loop has started, and whether the current pass already ran its frame.
static bool LoopStarted;
static bool FrameInPass;
// Room for the name of one picture below --shots (bytes, with the closing zero).
static const size_t ShotPathBytes = 4096;
static FILE* TraceFile;
static std::string TraceLine;
// Set when an output could not be written; the run is then stopped.
static std::string RunFailure;

static void Fail(const std::string& message)
{
    if (RunFailure.empty())
        RunFailure = message;
    QuitRequested = 1;
}

static void WriteTrace(int32_t frame)
{
    if (!TraceFile || !RunFailure.empty())
        return;
    if (!WriteTraceLine(TraceFile, &TraceLine, frame))
        Fail("cannot write the trace to " + Options.TracePath + ": " + strerror(errno));
}

// Holds what the script holds for the frame about to run.
static void HoldInputFor(int32_t frame)
{
    while (ScriptNext < Script.size() && Script[ScriptNext].Frame <= frame)
        Held = Script[ScriptNext++];
    for (int i = 0; i < ScriptKeyCount(); i++)
        HeadlessSetKey(ScriptKeyCode(i), (Held.Keys >> i & 1) != 0);
    if (Options.Joystick)
        ScriptedJoystickSet(Held.StickX, Held.StickY, Held.Buttons);
}

// Start of every main-loop pass; the first comes right after GameSetup.
static void OnPass()
{
    if (!LoopStarted) {
        LoopStarted = true;
        WriteTrace(0);
    }
    FrameInPass = false;
    HoldInputFor(FramesDone + 1);
}

// The frame's drawing is shown; only per-frame key fields the trace does not hold change after this.
static void OnPresent(const DevicePicture&)
{
    // Presents during setup or teardown are no frames; a pass runs at most one frame.
    if (!LoopStarted || FrameInPass || FramesDone >= Options.Frames)
        return;
    FrameInPass = true;
    FramesDone++;
    WriteTrace(FramesDone);
    if (!Options.ShotsDir.empty() && FramesDone % Options.Every == 0 && RunFailure.empty()) {
        char path[ShotPathBytes];
        snprintf(path, sizeof path, "%s/frame-%06d.bmp", Options.ShotsDir.c_str(), FramesDone);
        if (!SaveScreenshot(0, 0, ScreenWidth, ScreenHeight, DrawSurface, path))
            Fail(std::string("cannot write ") + path);
    }
    // Ends the program through the main loop's own quit path, after this frame.
    if (FramesDone >= Options.Frames)
        QuitRequested = 1;
}

// Checks the outputs before the run, so that a typo does not cost a whole replay.
static bool PrepareOutputs(std::string* error)
{
    if (!Options.TracePath.empty()) {
        TraceFile = Options.TracePath == "-" ? stdout : fopen(Options.TracePath.c_str(), "wb");
        if (!TraceFile) {
            *error = "cannot create the trace file " + Options.TracePath + ": " + strerror(errno);
            return false;
        }
        static char buffer[1 << 20];
        setvbuf(TraceFile, buffer, _IOFBF, sizeof buffer);
    }
    if (!Options.ShotsDir.empty()) {
        const char* dir = Options.ShotsDir.c_str();
        struct stat info;
        if (stat(dir, &info) != 0 && mkdir(dir, 0777) != 0) {
            *error = "cannot create the folder " + Options.ShotsDir + ": " + strerror(errno);
            return false;
        }
        if (stat(dir, &info) != 0 || !S_ISDIR(info.st_mode)) {
            *error = Options.ShotsDir + " is not a folder";
            return false;
        }
        // Every picture's name must fit its buffer whole, or the frames would overwrite one cut name.
        size_t longest = snprintf(nullptr, 0, "%s/frame-%06d.bmp", dir, Options.Frames);
        if (longest >= ShotPathBytes) {
            *error = "the --shots folder name is too long: " + std::to_string(Options.ShotsDir.size()) +
                     " characters, at most " + std::to_string(ShotPathBytes - 1 - (longest - Options.ShotsDir.size())) +
                     " for " + std::to_string(Options.Frames) + " frames";
            return false;
        }
        if (access(dir, W_OK | X_OK) != 0) {
            *error = "cannot write into the folder " + Options.ShotsDir + ": " + strerror(errno);
            return false;
        }
    }
    return true;
}

static bool CloseTrace(std::string* error)
{
    if (!TraceFile)
        return true;
    bool ok = fflush(TraceFile) == 0 && !ferror(TraceFile);
    int writeError = errno;
    if (TraceFile != stdout)
        ok = fclose(TraceFile) == 0 && ok;
    TraceFile = nullptr;
    if (!ok)
        *error = "cannot write the trace to " + Options.TracePath + ": " + strerror(writeError);
    return ok;
}

int main(int argc, char** argv)
{
    std::string error;
    if (!ParseReplayOptions(argc, argv, &Options, &error)) {
        fprintf(stderr, "kelmar-replay: %s\nTry 'kelmar-replay --help'.\n", error.c_str());
        return 2;
    }
    if (Options.Help) {
        fputs(ReplayUsage(), stdout);
        return 0;
    }
    if (Options.Version) {
        printf("kelmar-replay %s\n", ProgramVersion());
        return 0;
    }
    if (!Options.InputPath.empty()) {
        ScriptError scriptError;
        DemoHeader demo;
        if (!ReadInputScript(Options.InputPath.c_str(), &Script, &scriptError, &demo)) {
            if (scriptError.Line > 0)
                fprintf(stderr, "kelmar-replay: %s:%d: %s\n", Options.InputPath.c_str(), scriptError.Line,
                        scriptError.Message.c_str());
            else
                fprintf(stderr, "kelmar-replay: %s\n", scriptError.Message.c_str());
            return 2;
        }
        // A demo the game recorded with a joystick attached says so in its first line.
        if (demo.Joystick)
            Options.Joystick = true;
        int32_t line = 0;
        if (!Options.Joystick && ScriptUsesJoystick(Script, &line))
            fprintf(stderr, "kelmar-replay: note: %s:%d holds the joystick, which is only attached with --joystick\n",
                    Options.InputPath.c_str(), line);
    }
    if (!PrepareOutputs(&error)) {
        fprintf(stderr, "kelmar-replay: %s\n", error.c_str());
        return 2;
    }
    struct stat info;
    if (stat("data", &info) != 0 || !S_ISDIR(info.st_mode))
        fprintf(stderr, "kelmar-replay: note: no data folder here, so nothing is drawn from sprite sheets\n");

    HeadlessSetPassHook(OnPass);
    HeadlessSetPresentHook(OnPresent);
    // The headless device sees no joystick plugged into the machine, only this one.
    if (Options.Joystick) {
        ScriptedJoystickAttach();
        ScriptedJoystickSet(0, 0, 0);
    }
    WinMain(GetModuleHandleA(nullptr), nullptr, (LPSTR) "", SW_SHOWDEFAULT);
    HeadlessSetPassHook(nullptr);
    HeadlessSetPresentHook(nullptr);

    int status = 0;
    if (!CloseTrace(&error) && RunFailure.empty())
        RunFailure = error;
    if (!RunFailure.empty()) {
        fprintf(stderr, "kelmar-replay: %s\n", RunFailure.c_str());
        status = 1;
    }
    // A setup step that failed reports itself in a message box; the tool shows its text.
    for (const HeadlessMessageBox& box : HeadlessMessageBoxes()) {
        fprintf(stderr, "kelmar-replay: the game showed the message box \"%s\":\n%s\n",
                Cp1251ToUtf8(box.Caption.c_str()).c_str(), Cp1251ToUtf8(box.Text.c_str()).c_str());
        status = 1;
    }
    if (status == 0 && FramesDone < Options.Frames && !ScriptHoldsKey(Held, VK_ESCAPE))
        fprintf(stderr, "kelmar-replay: note: the game ended after %d of %d frames\n", FramesDone, Options.Frames);
    return status;
}
