// Input scripts, written by hand or recorded by the game as demos: lines
// "FRAME TOKEN..." that say which keys, stick position and joystick buttons
// are held from frame FRAME on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One script line: from frame Frame on (1 = the first frame), exactly this is held.
struct ScriptStep {
    int32_t Frame;
    uint32_t Keys;     // bit i for ScriptKeyCode(i) held
    int32_t StickX;    // the stick's calibrated x axis (lX), 0 = centred
    int32_t StickY;    // the stick's calibrated y axis (lY)
    uint32_t Buttons;  // bit i for joystick button i held (0..31)
    int32_t Line;      // line of the script it came from (1-based)
};

// A rejected script: the line at fault (1-based) and what is wrong with it.
struct ScriptError {
    int32_t Line;
    std::string Message;
};

// Number of key tokens (LEFT RIGHT UP DOWN CTRL SHIFT SPACE ESC F12).
int ScriptKeyCount();
// Name and virtual-key code of key token i.
const char* ScriptKeyName(int index);
int ScriptKeyCode(int index);

// A word for a message, in quotes, cut to a readable length when it is long.
std::string QuotedText(const std::string& text);
// Checks and reads a whole script; false with the first faulty line in error.
bool ParseInputScript(const std::string& text, std::vector<ScriptStep>* steps, ScriptError* error);
// What the first line of a recorded demo says.
struct DemoHeader {
    std::string Program;  // the program that recorded it, empty when the script is no demo
    std::string Version;  // its version
    bool Joystick;        // a joystick was attached: a replay attaches one (--joystick)
    int32_t CutLine;      // the demo's last line, cut short (no newline at its end) and left out; 0: none
};

// Reads a script file; false with error.Line 0 when the file cannot be read or is no regular file.
// With header, also reads what the first line says when it is a demo's. A demo's last line
// without its newline is left out (header->CutLine says which).
bool ReadInputScript(const char* path, std::vector<ScriptStep>* steps, ScriptError* error,
                     DemoHeader* header = nullptr);
// The same for a script's text already in memory, named name in the messages.
bool ReadInputScriptText(const std::string& name, const std::string& text, std::vector<ScriptStep>* steps,
                         ScriptError* error, DemoHeader* header = nullptr);
// Largest script either reader takes (bytes).
extern const size_t MaxScriptBytes;
// Longest line FormatScriptLine writes, its newline and terminating zero included.
const int ScriptLineMax = 256;
// Writes the line "FRAME TOKEN...\n" that holds what step holds from step.Frame on, into text
// (ScriptLineMax bytes); the tokens come in the order of the token list.
void FormatScriptLine(const ScriptStep& step, char* text);
// The first line of a recorded demo, with its newline: the recording program and version, and
// "--joystick" when the game had a joystick, so that a replay must attach one.
std::string DemoHeaderLine(const char* program, const char* version, bool joystick);
// Reads a demo's first line from the start of a script's text; Program stays empty when it is none.
void ReadDemoHeader(const std::string& text, DemoHeader* header);
// Whether the step holds the key with this virtual-key code.
bool ScriptHoldsKey(const ScriptStep& step, int virtualKey);
// Whether any step holds a stick position or a button.
bool ScriptUsesJoystick(const std::vector<ScriptStep>& steps, int32_t* line);
