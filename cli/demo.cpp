#include "demo.h"

#include "options.h"
#include "state_trace.h"

#include "app/shell.h"
#include "taps.h"
#include "win32.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

static const char* Program = "kelmar";

// Frames: the first pass of the main loop comes right after setup (frame 0); a frame is the
// first present of a pass after that, so passes that run no frame (minimized) count nothing.
static bool LoopStarted = false;
static bool FrameInPass = false;
static int32_t FramesDone = 0;
static int32_t FrameLimit = 0; // 0: none
static void (*FrameHook)(int32_t frame) = nullptr;

static FILE* RecordFile = nullptr;
static std::string RecordPath;
// What the game read so far (a key it did not read in a pass keeps its last value), the script
// keys read in this pass, and the last line written.
static ScriptStep Read = {};
static uint32_t ReadInPass = 0;
static ScriptStep Written = {};
static bool HeaderWritten = false;
static bool LineWritten = false;

static std::vector<ScriptStep> Demo;
static bool Playing = false;
static DemoHeader DemoFirstLine;        // what the demo's first line says
static bool DemoJoystick = false;       // played with a joystick attached
static bool HoldLast = false;           // the last line stays held after the demo's end
static size_t DemoNext = 0;
static ScriptStep DemoHeld = {};        // what the demo holds in this pass
static bool DemoOver = false;           // past the demo's last line: the player's own input

static FILE* TraceFile = nullptr;
static std::string TracePath;
static std::string TraceLine;

static std::string Failure;             // the first output that could not be written
static bool FailureStops = false;

void SetRunnerProgram(const char* name)
{
    Program = name;
}

void RunFailed(const std::string& message)
{
    if (Failure.empty()) {
        Failure = message;
        fprintf(stderr, "%s: %s\n", Program, message.c_str());
    }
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

static void Fail(const std::string& what)
{
    RunFailed("cannot write " + what + ": " + strerror(errno));
}

static void WriteDemoText(const char* text)
{
    if (!RecordFile || !Failure.empty())
        return;
    // Flushed line by line, so that a crash or a kill keeps every frame written so far.
    if (fputs(text, RecordFile) < 0 || fflush(RecordFile) != 0)
        Fail("the demo to " + RecordPath);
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
    if (RecordFile && (!LineWritten || !SameInput(Read, Written)))
        WriteLine(Read);
}

static void WriteTrace(int32_t frame)
{
    if (!TraceFile || !Failure.empty())
        return;
    if (!WriteTraceLine(TraceFile, &TraceLine, frame))
        Fail("the trace to " + TracePath);
}

static void OnPass()
{
    if (!LoopStarted) {
        LoopStarted = true;
        if (RecordFile)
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
    if (RecordFile) {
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
    RecordFile = fopen(path.c_str(), "wb");
    if (!RecordFile) {
        *error = "cannot create the demo " + path + ": " + strerror(errno);
        return false;
    }
    RecordPath = path;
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

bool StartTrace(const std::string& path, std::string* error)
{
    TraceFile = path == "-" ? stdout : fopen(path.c_str(), "wb");
    if (!TraceFile) {
        *error = "cannot create the trace file " + path + ": " + strerror(errno);
        return false;
    }
    static char buffer[1 << 20];
    setvbuf(TraceFile, buffer, _IOFBF, sizeof buffer);
    TracePath = path;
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
    if (!RecordFile && !Playing && !TraceFile && !FrameLimit && !FrameHook)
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

static bool CloseFile(FILE** file, const std::string& what)
{
    if (!*file)
        return true;
    bool ok = fflush(*file) == 0 && !ferror(*file);
    if (!ok)
        Fail(what);
    if (*file != stdout)
        ok = fclose(*file) == 0 && ok;
    if (!ok)
        Fail(what);
    *file = nullptr;
    return ok;
}

bool FinishDemo(std::string* error)
{
    SetProgramTaps(nullptr);
    if (RecordFile) {
        WriteHeader();
        if (FrameInPass)
            EndFrame();
        // A game that ended without Esc: the last line says how long the demo is.
        if (LineWritten && FramesDone > Written.Frame) {
            ScriptStep last = Written;
            last.Frame = FramesDone;
            WriteLine(last);
        }
    }
    CloseFile(&RecordFile, "the demo to " + RecordPath);
    CloseFile(&TraceFile, "the trace to " + TracePath);
    if (!Failure.empty())
        *error = Failure;
    return Failure.empty();
}
