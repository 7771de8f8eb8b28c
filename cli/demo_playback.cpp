#include "demo_playback.h"

#include "run_failure.h"

#include "app/shell.h"
#include "win32.h"

#include <cstdio>

static std::vector<ScriptStep> Demo;
static bool Playing = false;
static DemoHeader DemoFirstLine;   // what the demo's first line says
static bool DemoJoystick = false;  // played with a joystick attached
static bool HoldLast = false;      // the last line stays held after the demo's end
static size_t DemoNext = 0;
static ScriptStep DemoHeld = {};  // what the demo holds in this pass
static bool DemoOver = false;     // past the demo's last line: the player's own input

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
                RunnerProgram(), path.c_str(), DemoFirstLine.CutLine, DemoFirstLine.CutLine - 1,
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

bool PlaybackStarted()
{
    return Playing;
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

const ScriptStep& PlaybackHeld()
{
    return DemoHeld;
}

void PlaybackLoopStart()
{
    if (Playing && DemoJoystick && !JoystickPresent)
        fprintf(stderr,
                "%s: note: the demo was played with a joystick and none is attached, "
                "so it plays differently\n",
                RunnerProgram());
}

void PlaybackPassStart(int32_t frame)
{
    if (!Playing)
        return;
    while (DemoNext < Demo.size() && Demo[DemoNext].Frame <= frame)
        DemoHeld = Demo[DemoNext++];
    DemoOver = !HoldLast && (Demo.empty() || frame > Demo.back().Frame);
}

bool PlaybackKey(int virtualKey, int index, bool down)
{
    if (!Playing || DemoOver)
        return down;
    // The player can still quit and take screenshots; everything else comes from the demo.
    bool held = (DemoHeld.Keys & (1u << index)) != 0;
    return virtualKey == VK_ESCAPE || virtualKey == VK_F12 ? held || down : held;
}

void PlaybackJoystick(JoystickReading* reading)
{
    if (!Playing || DemoOver)
        return;
    reading->X = DemoHeld.StickX;
    reading->Y = DemoHeld.StickY;
    reading->Buttons = DemoHeld.Buttons;
}
