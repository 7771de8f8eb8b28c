#include "frame_runner.h"

#include "demo_playback.h"
#include "demo_record.h"
#include "input_script.h"
#include "run_failure.h"
#include "trace_file.h"

#include "app/shell.h"
#include "taps.h"

#include <csignal>

// Frames: the first pass of the main loop comes right after setup (frame 0); a frame is the
// first present of a pass after that, so passes that run no frame (minimized) count nothing.
static bool LoopStarted = false;
static bool FrameInPass = false;
static int32_t FramesDone = 0;
static int32_t FrameLimit = 0;  // 0: none
static void (*FrameHook)(int32_t frame) = nullptr;

void EndGame()
{
    QuitRequested = 1;
}

static void OnPass()
{
    if (!LoopStarted) {
        LoopStarted = true;
        RecordHeader();
        WriteTrace(0);
        PlaybackLoopStart();
    } else if (FrameInPass) {
        RecordFrameEnd(FramesDone);
    }
    FrameInPass = false;
    RecordPassStart();
    PlaybackPassStart(FramesDone + 1);
}

static void OnPresent()
{
    // Presents during setup or teardown are no frames; a pass runs at most one frame.
    if (!LoopStarted || FrameInPass || (FrameLimit > 0 && FramesDone >= FrameLimit))
        return;
    FrameInPass = true;
    FramesDone++;
    WriteTrace(FramesDone);
    if (FrameHook)
        FrameHook(FramesDone);
    if (FrameLimit > 0 && FramesDone >= FrameLimit)
        EndGame();
}

static int ScriptKeyIndex(int virtualKey)
{
    for (int i = 0; i < ScriptKeyCount(); i++)
        if (ScriptKeyCode(i) == virtualKey)
            return i;
    return -1;
}

static bool OnKey(int virtualKey, bool down)
{
    int index = ScriptKeyIndex(virtualKey);
    if (!LoopStarted || index < 0)
        return down;
    return RecordKey(index, PlaybackKey(virtualKey, index, down));
}

static void OnJoystick(JoystickReading* reading)
{
    if (!LoopStarted)
        return;
    PlaybackJoystick(reading);
    RecordJoystick(*reading);
}

void SetFrameLimit(int32_t frames)
{
    FrameLimit = frames;
}

void SetFrameHook(void (*hook)(int32_t frame))
{
    FrameHook = hook;
}

int32_t FramesRun()
{
    return FramesDone;
}

void AttachDemoTaps()
{
    if (!Recording() && !PlaybackStarted() && !TraceStarted() && !FrameLimit && !FrameHook)
        return;
    ProgramTaps taps = {};
    taps.Pass = OnPass;
    taps.Present = OnPresent;
    taps.Key = OnKey;
    taps.Joystick = OnJoystick;
    // Played back, the game has a joystick exactly when the demo's had one.
    taps.HideJoysticks = PlaybackStarted() && !PlaybackNeedsJoystick();
    SetProgramTaps(&taps);
}

bool FinishDemo(std::string* error)
{
    SetProgramTaps(nullptr);
    FinishRecording(FramesDone, FrameInPass);
    FrameInPass = false;
    FinishTrace();
    if (RunHasFailed())
        *error = RunFailure();
    return !RunHasFailed();
}

void FinishOutputsNow()
{
    static volatile sig_atomic_t finishing = 0;
    if (finishing)
        return;
    finishing = 1;
    SetProgramTaps(nullptr);
    FinishRecordingNow(FramesDone, FrameInPass);
    FrameInPass = false;
    FinishTraceNow();
}
