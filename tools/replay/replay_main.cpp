// kelmar-replay: runs the game's own WinMain on the headless device, holding
// the input of a script, and writes the state after every frame.
#include "demo_playback.h"
#include "file_names.h"
#include "frame_runner.h"
#include "input_script.h"
#include "options.h"
#include "replay_options.h"
#include "run_failure.h"
#include "trace_file.h"

#include "app/shell.h"
#include "codepage.h"
#include "gfx/display.h"
#include "gfx/screenshot.h"
#include "sound/sound_effects.h"
#include "headless/headless.h"
#include "headless/joystick_script.h"
#include "host/host.h"
#include "win32.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

static ReplayOptions Options;
static FILE* MixFile = nullptr;
// The sound of one frame: 10 ms of the output, so that the mix keeps in step with the frames.
static const int MixFramesPerFrame = HeadlessAudioRate / 100;
static int16_t MixBlock[2 * MixFramesPerFrame];
// Room for the name of one picture below --shots (bytes, with the closing zero).
static const size_t ShotPathBytes = 4096;

// After each frame's trace line: the picture of every Every-th frame.
static void OnFrame(int32_t frame)
{
    if (MixFile && !RunHasFailed()) {
        HeadlessPullAudio(MixBlock, MixFramesPerFrame);
        if (fwrite(MixBlock, sizeof MixBlock, 1, MixFile) != 1)
            RunFailed("cannot write the mix to " + Options.MixPath + ": " + strerror(errno));
    }
    if (Options.ShotsDir.empty() || frame % Options.Every != 0 || RunHasFailed())
        return;
    char path[ShotPathBytes];
    snprintf(path, sizeof path, "%s/frame-%06d.bmp", Options.ShotsDir.c_str(), frame);
    if (!SaveScreenshot(0, 0, ScreenWidth, ScreenHeight, DrawSurface, path))
        RunFailed(std::string("cannot write ") + path);
}

// Checks the outputs before the run, so that a typo does not cost a whole replay.
static bool PrepareOutputs(std::string* error)
{
    if (!Options.TracePath.empty() && !StartTrace(Options.TracePath, true, error))
        return false;
    if (!Options.MixPath.empty() && !(MixFile = HostOpenStream(Options.MixPath.c_str(), "wb"))) {
        *error = "cannot create the mix file " + Options.MixPath + ": " + strerror(errno);
        return false;
    }
    if (!Options.ShotsDir.empty()) {
        const char* dir = Options.ShotsDir.c_str();
        bool regular;
        uint64_t volume, index;
        bool there = HostNotRegularFile(dir) || HostFileIdentity(dir, &regular, &volume, &index);
        if (!there && !HostMakeFolder(dir)) {
            *error = "cannot create the folder " + Options.ShotsDir + ": " + strerror(errno);
            return false;
        }
        const char* kind = HostNotRegularFile(dir);
        if (!kind || strcmp(kind, "a folder") != 0) {
            *error = Options.ShotsDir + " is not a folder";
            return false;
        }
        // Every picture's name must fit its buffer whole, or the frames would overwrite one cut name.
        size_t longest = snprintf(nullptr, 0, "%s/frame-%06d.bmp", dir, Options.Frames);
        if (longest >= ShotPathBytes) {
            *error = "the --shots folder name is too long: " + std::to_string(Options.ShotsDir.size())
                + " characters, at most " + std::to_string(ShotPathBytes - 1 - (longest - Options.ShotsDir.size()))
                + " for " + std::to_string(Options.Frames) + " frames";
            return false;
        }
        if (!HostFolderWritable(dir)) {
            *error = "cannot write into the folder " + Options.ShotsDir + ": " + strerror(errno);
            return false;
        }
    }
    return true;
}

int main(int argc, char** argv)
{
    HostPrepareStandardStreams();  // the same bytes on standard output as everywhere
    HostProgramArguments(&argc, &argv);
    HostKeepWritesFromSignals();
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
    SetRunnerProgram("kelmar-replay");
    // Started by the installed launcher in the per-user folder: names are the folder's it was started in.
    for (std::string* name : {&Options.InputPath, &Options.TracePath, &Options.ShotsDir, &Options.MixPath})
        *name = ResolveFileName(*name);
    // The trace would overwrite the script it is the replay of.
    if (!Options.InputPath.empty() && !Options.TracePath.empty() && SameFile(Options.InputPath, Options.TracePath)) {
        fprintf(stderr, "kelmar-replay: --input and --trace name the same file, %s: each needs a file of its own\n",
                Options.InputPath.c_str());
        return 2;
    }
    if (!Options.InputPath.empty()) {
        if (!StartPlayback(Options.InputPath, &error)) {
            fprintf(stderr, "kelmar-replay: %s\n", error.c_str());
            return 2;
        }
        if (Options.Frames == 0) {
            // A demo runs to its last line: the frame of Esc, the length line written when the
            // game ended otherwise, or the last whole line of a demo cut short.
            const char* missing = nullptr;
            if (PlaybackHeader().Program.empty())
                missing = "is no demo (its first line is not a demo's)";
            else if (PlaybackSteps().empty())
                missing = "is a demo without a frame";
            if (missing) {
                fprintf(stderr, "kelmar-replay: --frames N is required: %s %s\nTry 'kelmar-replay --help'.\n",
                        Options.InputPath.c_str(), missing);
                return 2;
            }
            Options.Frames = PlaybackSteps().back().Frame;
        }
        // A demo the game recorded with a joystick attached says so in its first line.
        if (PlaybackHeader().Joystick)
            Options.Joystick = true;
        int32_t line = 0;
        if (!Options.Joystick && ScriptUsesJoystick(PlaybackSteps(), &line))
            fprintf(stderr, "kelmar-replay: note: %s:%d holds the joystick, which is only attached with --joystick\n",
                    Options.InputPath.c_str(), line);
        HoldLastLine();
    }
    if (!PrepareOutputs(&error)) {
        fprintf(stderr, "kelmar-replay: %s\n", error.c_str());
        return 2;
    }
    NoteMissingSheets("kelmar-replay");

    SetFrameLimit(Options.Frames);
    SetFrameHook(OnFrame);
    StopOnFailure();
    // The headless device sees no joystick plugged into the machine, only this one.
    if (Options.Joystick) {
        PlayWithJoystick();
        ScriptedJoystickAttach();
        ScriptedJoystickSet(0, 0, 0);
    }
    SoundEffectsWanted = Options.SoundEffects ? 1 : 0;
    AttachDemoTaps();
    WinMain(GetModuleHandleA(nullptr), nullptr, (LPSTR) "", SW_SHOWDEFAULT);

    // Failures were reported as they happened.
    int status = FinishDemo(&error) ? 0 : 1;
    if (MixFile && fclose(MixFile) != 0 && status == 0) {
        fprintf(stderr, "kelmar-replay: cannot write the mix to %s: %s\n", Options.MixPath.c_str(), strerror(errno));
        status = 1;
    }
    // A setup step that failed reports itself in a message box; the tool shows its text.
    for (const HeadlessMessageBox& box : HeadlessMessageBoxes()) {
        fprintf(stderr, "kelmar-replay: the game showed the message box \"%s\":\n%s\n",
                Cp1251ToUtf8(box.Caption.c_str()).c_str(), Cp1251ToUtf8(box.Text.c_str()).c_str());
        status = 1;
    }
    if (status == 0 && FramesRun() < Options.Frames && !ScriptHoldsKey(PlaybackHeld(), VK_ESCAPE))
        fprintf(stderr, "kelmar-replay: note: the game ended after %d of %d frames\n", FramesRun(), Options.Frames);
    return status;
}
