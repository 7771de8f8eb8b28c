#include "demo_record.h"

#include "input_script.h"
#include "line_output.h"
#include "options.h"
#include "run_failure.h"

#include "app/shell.h"

#include <cstring>

static LineOutput RecordFile;
// What the game read so far (a key it did not read in a pass keeps its last value), the script
// keys read in this pass, and the last line written.
static ScriptStep Read = {};
static uint32_t ReadInPass = 0;
static ScriptStep Written = {};
static bool HeaderWritten = false;
static bool LineWritten = false;
// The first line with and without a joystick, made beforehand for a program going down.
static std::string HeaderLines[2];

bool StartRecording(const std::string& path, std::string* error)
{
    std::string reason;
    if (!OpenLineOutput(&RecordFile, path, true, &reason)) {
        *error = "cannot create the demo " + path + ": " + reason;
        return false;
    }
    for (int joystick = 0; joystick < 2; joystick++)
        HeaderLines[joystick] = DemoHeaderLine("kelmar", ProgramVersion(), joystick != 0);
    return true;
}

bool Recording()
{
    return RecordFile.Fd >= 0;
}

static bool WriteDemoText(const char* text)
{
    std::string reason;
    // Written line by line, so that a crash or a kill keeps every frame written so far.
    if (WriteLines(&RecordFile, text, strlen(text), &reason))
        return true;
    if (!reason.empty())
        OutputFailed("the demo", RecordFile, reason);
    return false;
}

void RecordHeader()
{
    if (RecordFile.Fd < 0 || HeaderWritten)
        return;
    HeaderWritten = true;
    WriteDemoText(HeaderLines[JoystickPresent != 0].c_str());
}

void RecordPassStart()
{
    ReadInPass = 0;
}

bool RecordKey(int index, bool down)
{
    if (RecordFile.Fd < 0)
        return down;
    uint32_t bit = 1u << index;
    // A key reads the same all through a pass, so the demo holds exactly what the game saw.
    if (ReadInPass & bit)
        return (Read.Keys & bit) != 0;
    ReadInPass |= bit;
    Read.Keys = down ? Read.Keys | bit : Read.Keys & ~bit;
    return down;
}

void RecordJoystick(const JoystickReading& reading)
{
    Read.StickX = reading.X;
    Read.StickY = reading.Y;
    Read.Buttons = reading.Buttons;
}

static bool SameInput(const ScriptStep& a, const ScriptStep& b)
{
    return a.Keys == b.Keys && a.StickX == b.StickX && a.StickY == b.StickY && a.Buttons == b.Buttons;
}

// Through the output's blocks, or (now) at once with write(2) alone for a program going down.
static void WriteLine(const ScriptStep& step, bool now)
{
    char text[ScriptLineMax];
    FormatScriptLine(step, text);
    if (now ? !WriteLineNow(&RecordFile, text, strlen(text)) : !WriteDemoText(text))
        return;
    Written = step;
    LineWritten = true;
}

// Frames after which what is held is written again though nothing changed, so that a demo cut by
// a kill still plays back to within this many frames of its end. Counted in frames, not time, so
// that the same play gives the same bytes on every machine.
static const int32_t HeldLineFrames = 100;

static void EndFrame(int32_t frame, bool now)
{
    Read.Frame = frame;
    if (RecordFile.Fd >= 0 && (!LineWritten || !SameInput(Read, Written) || frame - Written.Frame >= HeldLineFrames))
        WriteLine(Read, now);
}

void RecordFrameEnd(int32_t frame)
{
    EndFrame(frame, false);
}

// A game that ended without Esc: the last line says how long the demo is.
static bool NeedsLastLine(int32_t frames, ScriptStep* last)
{
    *last = Written;
    last->Frame = frames;
    return RecordFile.Fd >= 0 && LineWritten && frames > Written.Frame;
}

static void EndDemo(int32_t frames, bool frameRunning, bool now)
{
    if (RecordFile.Fd < 0)
        return;
    if (frameRunning)
        EndFrame(frames, now);
    ScriptStep last;
    if (NeedsLastLine(frames, &last))
        WriteLine(last, now);
}

void FinishRecording(int32_t frames, bool frameRunning)
{
    RecordHeader();
    EndDemo(frames, frameRunning, false);
    CloseOutput(&RecordFile, "the demo");
}

void FinishRecordingNow(int32_t frames, bool frameRunning)
{
    // Going down before the first frame (during setup), the demo still gets its first line.
    if (RecordFile.Fd >= 0 && !HeaderWritten) {
        HeaderWritten = true;
        const std::string& header = HeaderLines[JoystickPresent != 0];
        WriteLineNow(&RecordFile, header.data(), header.size());
    }
    EndDemo(frames, frameRunning, true);
}
