#include "demo.h"

#include "line_output.h"
#include "options.h"
#include "state_trace.h"

#include "app/shell.h"
#include "taps.h"
#include "win32.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

static const char* Program = "kelmar";

// Frames: the first pass of the main loop comes right after setup (frame 0); a frame is the
// first present of a pass after that, so passes that run no frame (minimized) count nothing.
static bool LoopStarted = false;
static bool FrameInPass = false;
static int32_t FramesDone = 0;
static int32_t FrameLimit = 0;  // 0: none
static void (*FrameHook)(int32_t frame) = nullptr;

static LineOutput RecordFile = {-1, false, false, false, 0, {}, {}};
// What the game read so far (a key it did not read in a pass keeps its last value), the script
// keys read in this pass, and the last line written.
static ScriptStep Read = {};
static uint32_t ReadInPass = 0;
static ScriptStep Written = {};
static bool HeaderWritten = false;
static bool LineWritten = false;

static std::vector<ScriptStep> Demo;
static bool Playing = false;
static DemoHeader DemoFirstLine;   // what the demo's first line says
static bool DemoJoystick = false;  // played with a joystick attached
static bool HoldLast = false;      // the last line stays held after the demo's end
static size_t DemoNext = 0;
static ScriptStep DemoHeld = {};  // what the demo holds in this pass
static bool DemoOver = false;     // past the demo's last line: the player's own input

static LineOutput TraceFile = {-1, false, false, false, 0, {}, {}};
static std::string TraceLine;

static std::string Failure;  // the first output that could not be written
static bool FailureStops = false;

void SetRunnerProgram(const char* name)
{
    Program = name;
}

void RunFailed(const std::string& message)
{
    // Each output fails once, and says so at once.
    if (Failure.empty())
        Failure = message;
    fprintf(stderr, "%s: %s\n", Program, message.c_str());
    if (FailureStops)
        QuitRequested = 1;
}

void StopOnFailure()
{
    FailureStops = true;
}

bool RunHasFailed()
{
    return !Failure.empty();
}

// An output that could not be written: it ends at its last whole line; the others go on.
static void Fail(const char* what, const LineOutput& out, const std::string& reason)
{
    RunFailed("cannot write " + std::string(what) + " to " + (out.Path == "-" ? "standard output" : out.Path) + ": "
              + reason + (FailureStops ? "" : "; it stops at its last whole line, the game plays on"));
}

static void WriteDemoText(const char* text)
{
    std::string reason;
    // Written line by line, so that a crash or a kill keeps every frame written so far.
    if (RecordFile.Fd >= 0 && !WriteLines(&RecordFile, text, strlen(text), &reason) && !reason.empty())
        Fail("the demo", RecordFile, reason);
}

static void WriteHeader()
{
    if (HeaderWritten)
        return;
    HeaderWritten = true;
    WriteDemoText(DemoHeaderLine("kelmar", ProgramVersion(), JoystickPresent != 0).c_str());
}

static bool SameInput(const ScriptStep& a, const ScriptStep& b)
{
    return a.Keys == b.Keys && a.StickX == b.StickX && a.StickY == b.StickY && a.Buttons == b.Buttons;
}

static void WriteLine(const ScriptStep& step)
{
    char text[ScriptLineMax];
    FormatScriptLine(step, text);
    WriteDemoText(text);
    Written = step;
    LineWritten = true;
}

// The frame that ran in the pass now ending: a line when what the game read changed.
static void EndFrame()
{
    Read.Frame = FramesDone;
    if (RecordFile.Fd >= 0 && (!LineWritten || !SameInput(Read, Written)))
        WriteLine(Read);
}

// A game that ended without Esc: the last line says how long the demo is.
static bool NeedsLastLine(ScriptStep* last)
{
    *last = Written;
    last->Frame = FramesDone;
    return RecordFile.Fd >= 0 && LineWritten && FramesDone > Written.Frame;
}

static void WriteTrace(int32_t frame)
{
    if (TraceFile.Fd < 0 || TraceFile.Failed)
        return;
    TraceLine.clear();
    AppendTraceLine(&TraceLine, frame);
    std::string reason;
    if (!WriteLines(&TraceFile, TraceLine.data(), TraceLine.size(), &reason))
        Fail("the trace", TraceFile, reason);
}

static void OnPass()
{
    if (!LoopStarted) {
        LoopStarted = true;
        if (RecordFile.Fd >= 0)
            WriteHeader();
        WriteTrace(0);
        if (Playing && DemoJoystick && !JoystickPresent)
            fprintf(stderr,
                    "%s: note: the demo was played with a joystick and none is attached, "
                    "so it plays differently\n",
                    Program);
    } else if (FrameInPass) {
        EndFrame();
    }
    FrameInPass = false;
    ReadInPass = 0;
    if (Playing) {
        int32_t frame = FramesDone + 1;
        while (DemoNext < Demo.size() && Demo[DemoNext].Frame <= frame)
            DemoHeld = Demo[DemoNext++];
        DemoOver = !HoldLast && (Demo.empty() || frame > Demo.back().Frame);
    }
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
    // Ends the program through the main loop's own quit path, after this frame.
    if (FrameLimit > 0 && FramesDone >= FrameLimit)
        QuitRequested = 1;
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
    uint32_t bit = 1u << index;
    if (Playing && !DemoOver) {
        // The player can still quit and take screenshots; everything else comes from the demo.
        bool held = (DemoHeld.Keys & bit) != 0;
        down = virtualKey == VK_ESCAPE || virtualKey == VK_F12 ? held || down : held;
    }
    if (RecordFile.Fd >= 0) {
        // A key reads the same all through a pass, so the demo holds exactly what the game saw.
        if (ReadInPass & bit)
            return (Read.Keys & bit) != 0;
        ReadInPass |= bit;
        Read.Keys = down ? Read.Keys | bit : Read.Keys & ~bit;
    }
    return down;
}

static void OnJoystick(JoystickReading* reading)
{
    if (!LoopStarted)
        return;
    if (Playing && !DemoOver) {
        reading->X = DemoHeld.StickX;
        reading->Y = DemoHeld.StickY;
        reading->Buttons = DemoHeld.Buttons;
    }
    Read.StickX = reading->X;
    Read.StickY = reading->Y;
    Read.Buttons = reading->Buttons;
}

bool StartRecording(const std::string& path, std::string* error)
{
    std::string reason;
    if (!OpenLineOutput(&RecordFile, path, true, &reason)) {
        *error = "cannot create the demo " + path + ": " + reason;
        return false;
    }
    return true;
}

// After the demo was read: the reason it could not be, or the notes it calls for and the start of play.
static bool BeginPlayback(bool read, const ScriptError& scriptError, const std::string& path, std::string* error)
{
    if (!read) {
        *error = scriptError.Line > 0 ? path + ":" + std::to_string(scriptError.Line) + ": " + scriptError.Message
                                      : scriptError.Message;
        return false;
    }
    if (DemoFirstLine.CutLine > 0)
        fprintf(stderr, "%s: note: %s:%d is cut short (no newline at its end), so the demo plays up to line %d%s\n",
                Program, path.c_str(), DemoFirstLine.CutLine, DemoFirstLine.CutLine - 1,
                Demo.empty() ? "" : (", frame " + std::to_string(Demo.back().Frame)).c_str());
    DemoJoystick = DemoJoystick || DemoFirstLine.Joystick;
    Playing = true;
    return true;
}

bool StartPlayback(const std::string& path, std::string* error)
{
    ScriptError scriptError;
    bool read = ReadInputScript(path.c_str(), &Demo, &scriptError, &DemoFirstLine);
    return BeginPlayback(read, scriptError, path, error);
}

bool StartPlaybackText(const std::string& name, const std::string& text, std::string* error)
{
    ScriptError scriptError;
    bool read = ReadInputScriptText(name, text, &Demo, &scriptError, &DemoFirstLine);
    return BeginPlayback(read, scriptError, name, error);
}

const DemoHeader& PlaybackHeader()
{
    return DemoFirstLine;
}

const std::vector<ScriptStep>& PlaybackSteps()
{
    return Demo;
}

bool PlaybackNeedsJoystick()
{
    return Playing && DemoJoystick;
}

void HoldLastLine()
{
    HoldLast = true;
}

void PlayWithJoystick()
{
    DemoJoystick = true;
}

bool StartTrace(const std::string& path, bool live, std::string* error)
{
    std::string reason;
    if (!OpenLineOutput(&TraceFile, path, live, &reason)) {
        *error = "cannot create the trace file " + path + ": " + reason;
        return false;
    }
    return true;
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

const ScriptStep& PlaybackHeld()
{
    return DemoHeld;
}

void AttachDemoTaps()
{
    if (RecordFile.Fd < 0 && !Playing && TraceFile.Fd < 0 && !FrameLimit && !FrameHook)
        return;
    ProgramTaps taps = {};
    taps.Pass = OnPass;
    taps.Present = OnPresent;
    taps.Key = OnKey;
    taps.Joystick = OnJoystick;
    // Played back, the game has a joystick exactly when the demo's had one.
    taps.HideJoysticks = Playing && !DemoJoystick;
    SetProgramTaps(&taps);
}

static void CloseOutput(LineOutput* out, const char* what)
{
    std::string reason;
    if (!CloseLineOutput(out, &reason))
        Fail(what, *out, reason);
}

bool FinishDemo(std::string* error)
{
    SetProgramTaps(nullptr);
    if (RecordFile.Fd >= 0) {
        WriteHeader();
        if (FrameInPass)
            EndFrame();
        ScriptStep last;
        if (NeedsLastLine(&last))
            WriteLine(last);
    }
    CloseOutput(&RecordFile, "the demo");
    CloseOutput(&TraceFile, "the trace");
    if (!Failure.empty())
        *error = Failure;
    return Failure.empty();
}

void FinishOutputsNow()
{
    static volatile sig_atomic_t finishing = 0;
    if (finishing)
        return;
    finishing = 1;
    SetProgramTaps(nullptr);
    char text[ScriptLineMax];
    // The frame now ending, then the line that gives the demo its length (as FinishDemo writes them).
    if (RecordFile.Fd >= 0 && FrameInPass) {
        FrameInPass = false;
        Read.Frame = FramesDone;
        if (!LineWritten || !SameInput(Read, Written)) {
            FormatScriptLine(Read, text);
            if (WriteLineNow(&RecordFile, text, strlen(text))) {
                Written = Read;
                LineWritten = true;
            }
        }
    }
    ScriptStep last;
    if (NeedsLastLine(&last)) {
        FormatScriptLine(last, text);
        if (WriteLineNow(&RecordFile, text, strlen(text)))
            Written = last;
    }
    FlushLineOutputNow(&TraceFile);
}
