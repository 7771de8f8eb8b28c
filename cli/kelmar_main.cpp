// The process entry of the game: reads the command line, then the program's
// own entry routine does everything. Without options it is only that.
#include "demo_playback.h"
#include "demo_record.h"
#include "file_names.h"
#include "frame_runner.h"
#include "line_output.h"
#include "options.h"
#include "run_failure.h"
#include "trace_file.h"

#include "sdl/sdl_frame_stats.h"
#include "sdl/sdl_options.h"

#include "app/shell.h"
#include "host/host.h"
#include "sound/sound_effects.h"
#include "pacer.h"
#include "taps.h"
#include "win32.h"

#include <csignal>
#include <cstdio>
#include <string>

static bool ShowHelp = false;
static bool ShowVersion = false;
static std::string RecordPath;
static std::string PlaybackPath;
static std::string TracePath;
static std::string FrameStatsPath;
static bool UseWindow = false;
static bool SavePower = false;
static bool NoSound = false;
static bool SoundEffects = false;

static const OptionRow Options[] = {
    {"--window", nullptr,
     "play in a resizable window (1024 x 768 at first, or the\n"
     "largest 4:3 size a smaller screen holds) instead of full\n"
     "screen",
     nullptr, &UseWindow},
    {"--nosound", nullptr,
     "play without sound, on a silent output in place of the\n"
     "sound device",
     nullptr, &NoSound},
    {"--sound-effects", nullptr,
     "play the game's sound effects: shots, hits, explosions,\n"
     "the boss, victory and defeat, panned to where they happen\n"
     "(read from data/sounds; nothing with --nosound)",
     nullptr, &SoundEffects},
    {"--record", "FILE",
     "write the input the game reads, frame by frame, to FILE:\n"
     "a demo (an input script, as kelmar-replay --input reads)",
     &RecordPath, nullptr},
    {"--playback", "FILE",
     "play the demo FILE in place of the keyboard and joystick;\n"
     "Esc quits and F12 saves the screen as ever; at its end\n"
     "you play on",
     &PlaybackPath, nullptr},
    {"--trace", "FILE",
     "write the game's state after every frame to FILE ('-':\n"
     "standard output), as kelmar-replay --trace does",
     &TracePath, nullptr},
    {"--frame-stats", "FILE",
     "write when each frame was presented to FILE at the end\n"
     "(for measuring the frame rate; the game plays the same)",
     &FrameStatsPath, nullptr},
    {"--save-power", nullptr,
     "sleep through most of each frame's wait instead of\n"
     "spinning (a small part of a core, not a whole one; the\n"
     "game plays the same, though a frame may come a few ms\n"
     "late now and then)",
     nullptr, &SavePower},
    {"--help", nullptr, "print this text", nullptr, &ShowHelp},
    {"--version", nullptr, "print the version", nullptr, &ShowVersion},
};
static const int OptionCount = (int)(sizeof Options / sizeof Options[0]);

static const char HelpStart[] = "\n"
                                "An arcade space shooter: steer the ship at the bottom of the screen, shoot\n";
// Where the game reads its pictures and writes its files: a host that reads beside the program
// (Windows) also moves to the player's own folder when the one it runs in cannot be written.
static const char HelpFoldersBeside[] = "the four waves of enemies and the boss. It runs full screen and reads its\n"
                                        "pictures from data\\ in the folder it runs in, or from data\\ beside\n"
                                        "kelmar.exe. It runs in the folder it was started from, or, when that folder\n"
                                        "cannot be written (Program Files), in %LOCALAPPDATA%\\Kelmar: screen.bmp,\n"
                                        "demos and traces of relative FILE names go there.\n";
static const char HelpFoldersHere[] = "the four waves of enemies and the boss. It runs full screen and reads its\n"
                                      "pictures from data/ in the folder it runs in: the folder it was started from,\n"
                                      "or, started by the installed kelmar command, ~/.local/share/kelmar\n"
                                      "($XDG_DATA_HOME/kelmar when that is set). Relative FILE names are always\n"
                                      "taken from the folder it was started from.\n";
static const char HelpText[] = "\n"
                               "Controls:\n"
                               "  arrow keys, stick      steer (5 pixels a frame)\n"
                               "  Ctrl, button 0         fire the blue lance\n"
                               "  Shift, button 1        fire the twin orbs\n"
                               "  Space, button 2        fire the golden crescent (Space beats Shift beats\n"
                               "                         Ctrl when several are held)\n"
                               "  F12                    save the screen as screen.bmp in the folder the game\n"
                               "                         runs in\n"
                               "  Esc                    quit\n"
                               "  Alt+Enter              switch between full screen and a window\n";

static std::string Usage()
{
    std::string text;
    AppendUsageLine(&text, "kelmar", Options, OptionCount);
    text += HelpStart;
    text += HostReadsBesideProgram() ? HelpFoldersBeside : HelpFoldersHere;
    text += HelpText;
    text += SdlPadHelp;
    text += "\nOptions:\n";
    AppendOptionList(&text, Options, OptionCount);
    return text;
}

// Every FILE option's value as the game opens it, and no two of them naming one file.
static bool CheckFileOptions()
{
    // The names are resolved in place first, so that the comparison below and the later opens work
    // on the same strings.
    for (const OptionRow& row : Options)
        if (row.Text && row.Value && std::string(row.Value) == "FILE" && !row.Text->empty())
            *row.Text = ResolveFileName(*row.Text);
    for (int i = 0; i < OptionCount; i++)
        for (int j = i + 1; j < OptionCount; j++) {
            const OptionRow& a = Options[i];
            const OptionRow& b = Options[j];
            if (!a.Text || !b.Text || a.Text->empty() || b.Text->empty() || std::string(a.Value) != "FILE"
                || std::string(b.Value) != "FILE")
                continue;
            if (*a.Text == *b.Text || SameFile(*a.Text, *b.Text)) {
                fprintf(stderr, "kelmar: %s and %s name the same file, %s: each needs a file of its own\n", a.Name,
                        b.Name, a.Text->c_str());
                return false;
            }
        }
    return true;
}

static LineOutput FrameStatsFile;

static void FrameStatsFailed(const std::string& reason)
{
    RunFailed("cannot write the frame stats to " + FrameStatsPath + ": " + reason
              + "; they stop at their last whole line");
}

static bool WriteFrameStatsLine(const char* line, size_t size)
{
    std::string reason;
    if (WriteLines(&FrameStatsFile, line, size, &reason))
        return true;
    FrameStatsFailed(reason);
    return false;
}

// F12's picture could not be saved (the game does not look): said on stderr, once a picture.
static void NoteFileWriteFailure(const char* path, const char* reason)
{
    fprintf(stderr, "kelmar: the screen could not be saved: cannot write %s: %s\n", path, reason);
}

// A lost display ends the process at once where the game cannot go on to its end: the outputs
// are finished here as the game's end would have finished them.
static void FinishAfterLostDisplay()
{
    FinishOutputsNow();
    std::string error;
    SdlWriteFrameStats(WriteFrameStatsLine);
    if (!CloseLineOutput(&FrameStatsFile, &error))
        FrameStatsFailed(error);
}

#ifdef SIGHUP
// A hang-up (the terminal closed) ends the game as SIGTERM does: the device turns SIGTERM into a
// close of the window, after which the demo and the trace are completed. Before the device is
// up, SIGTERM ends the process as a hang-up would have.
static void OnHangUp(int)
{
    raise(SIGTERM);
}
#endif

// Does nothing where SIGHUP is not defined, so main can call it on every platform.
static void EndOnHangUp()
{
#ifdef SIGHUP
    signal(SIGHUP, OnHangUp);
#endif
}

// What may make the demo to play back play differently here.
static void NotePlaybackDifferences()
{
    // Main comes here only once StartPlayback has succeeded. The notes go to stderr and do not
    // stop the run.
    const DemoHeader& header = PlaybackHeader();
    // Another version may play the same input differently; a hand-written script has no first line.
    if (!header.Program.empty() && header.Version != ProgramVersion())
        fprintf(stderr, "kelmar: note: %s was recorded by %s %s, this is %s\n", PlaybackPath.c_str(),
                header.Program.c_str(), header.Version.c_str(), ProgramVersion());
    int32_t line = 0;
    if (!header.Joystick && ScriptUsesJoystick(PlaybackSteps(), &line))
        fprintf(stderr,
                "kelmar: note: %s:%d holds the joystick, but its first line does not say "
                "--joystick, so it is played without one\n",
                PlaybackPath.c_str(), line);
}

// Without the device's library nothing can be shown: most often kelmar.exe opened inside the
// zip, which Explorer runs alone in a temporary folder. Says so on stderr and in a message box.
static void ReportMissingLibrary(const char* library)
{
    std::string beside = HostProgramFolder();
    fprintf(stderr, "kelmar: %s is not beside the program in %s, so the game cannot start\n", library, beside.c_str());
    std::string text = std::string("Kelmar cannot start: ") + library + " is not beside kelmar.exe in\n\n" + beside
        + "\n\nUnpack the whole zip into a folder (Extract All) and start kelmar.exe there:\n"
          "it needs the data and fonts folders and "
        + library + " beside it.";
    HostShowNote("Kelmar", text.c_str());
}

// The note once more in a message box where standard error is seen by no one: most often
// kelmar.exe opened inside the zip, which Explorer runs alone in a temporary folder. It says
// where the sheets were looked for and what to do; the game then starts as it would have.
static void ShowMissingSheetsNote()
{
    if (!HostReadsBesideProgram())
        return;  // no box there: the note on stderr is the one
    std::string here = HostWorkingFolder(), beside = HostProgramFolder();
    std::string text = "Kelmar found no data folder with its pictures in\n\n" + here + "\n\n";
    if (!HostSameName(here.c_str(), beside.c_str()))
        text += "nor beside kelmar.exe in\n\n" + beside + "\n\n";
    text += std::string("Unpack the whole zip into a folder (Extract All) and start kelmar.exe there:\n"
                        "it needs the data and fonts folders and ")
        + SdlLibraryName() + " beside it.\n\nThe game starts now, but without its pictures.";
    HostShowNote("Kelmar", text.c_str());
}

int main(int argc, char** argv)
{
    HostPrepareStandardStreams();
    HostProgramArguments(&argc, &argv);
    HostKeepWritesFromSignals();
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
    if (!HostLibraryLoads(SdlLibraryName())) {
        ReportMissingLibrary(SdlLibraryName());
        return 1;
    }
    if (!CheckFileOptions())
        return 2;
    // Installed where a player may not write, the game keeps its files in the player's own folder.
    std::string folder;
    if (!HostUseWritableFolder("Kelmar", &folder))
        fprintf(stderr, "kelmar: cannot use %s: F12 cannot save the screen\n", folder.c_str());
    if ((!PlaybackPath.empty() && !StartPlayback(PlaybackPath, &error))
        || (!RecordPath.empty() && !StartRecording(RecordPath, &error))
        || (!TracePath.empty() && !StartTrace(TracePath, true, &error))) {
        fprintf(stderr, "kelmar: %s\n", error.c_str());
        return 2;
    }
    if (!PlaybackPath.empty())
        NotePlaybackDifferences();
    if (!FrameStatsPath.empty()) {
        if (!OpenLineOutput(&FrameStatsFile, FrameStatsPath, false, &error)) {
            fprintf(stderr, "kelmar: cannot create the frame stats file %s: %s\n", FrameStatsPath.c_str(),
                    error.c_str());
            return 2;
        }
        SdlStartFrameStats();
    }
    if (NoteMissingSheets("kelmar"))
        ShowMissingSheetsNote();
    EndOnHangUp();
    AttachDemoTaps();
    SetSavePower(SavePower);
    SdlSavePower(SavePower);
    SdlStartInWindow(UseWindow);
    SdlSilentAudio(NoSound);
    // On a silent output there is nothing to hear: nothing is loaded.
    SoundEffectsWanted = SoundEffects && !NoSound ? 1 : 0;
    SdlOnLostDisplayEnd(FinishAfterLostDisplay);
    SetFileWriteFailureTap(NoteFileWriteFailure);
    if (PlaybackNeedsJoystick())
        SdlStandInJoystick();
    // The command line as one string, the way the entry routine receives it (it does not read it).
    std::string commandLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, &commandLine[0], SW_SHOWDEFAULT);
    SdlWriteFrameStats(WriteFrameStatsLine);
    if (!CloseLineOutput(&FrameStatsFile, &error))
        FrameStatsFailed(error);
    // A failure was reported when it happened.
    if (!FinishDemo(&error))
        return 1;
    // The entry routine returns 0 after a fatal error too; the process reports the failure.
    if (FatalErrorRan || SdlDisplayLost())
        return 1;
    return status;
}
