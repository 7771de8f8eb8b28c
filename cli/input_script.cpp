#include "input_script.h"

#include "host/host.h"
#include "win32.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

struct ScriptKey {
    const char* Name;
    int Code;
};

// clang-format off
static const ScriptKey ScriptKeys[] = {
    {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT}, {"UP", VK_UP},
    {"DOWN", VK_DOWN},     {"CTRL", VK_CONTROL}, {"SHIFT", VK_SHIFT},
    {"SPACE", VK_SPACE},   {"ESC", VK_ESCAPE},  {"F12", VK_F12},
};
// clang-format on

static const int ScriptKeyTotal = (int)(sizeof ScriptKeys / sizeof ScriptKeys[0]);

// Largest number of joystick buttons a script may name (indexes 0..31).
static const int ScriptButtonTotal = 32;
// One line per change of input is far below it, and a device or a runaway file
// given by mistake is refused instead of read to the end.
const size_t MaxScriptBytes = 16 << 20;
// Longest piece of a faulty word quoted back in a message (characters).
static const size_t MaxQuotedChars = 40;

int ScriptKeyCount()
{
    return ScriptKeyTotal;
}

const char* ScriptKeyName(int index)
{
    return ScriptKeys[index].Name;
}

int ScriptKeyCode(int index)
{
    return ScriptKeys[index].Code;
}

std::string QuotedText(const std::string& text)
{
    if (text.size() <= MaxQuotedChars)
        return "'" + text + "'";
    return "'" + text.substr(0, MaxQuotedChars) + "...' (" + std::to_string(text.size()) + " characters)";
}

static bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Reads the decimal digits of text into value; false when there are none, a
// character is no digit, or the value exceeds limit.
static bool ReadDecimal(const std::string& text, int64_t limit, int64_t* value, bool* overflow)
{
    *overflow = false;
    if (text.empty())
        return false;
    int64_t v = 0;
    for (char c : text) {
        if (!IsDigit(c))
            return false;
        // Keep reading the digits after an overflow so that "12x" is still reported as no number.
        if (!*overflow) {
            v = v * 10 + (c - '0');
            if (v > limit)
                *overflow = true;
        }
    }
    *value = v;
    return true;
}

static std::string UpperCase(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return upper;
}

static std::string TokenList()
{
    std::string list;
    for (int i = 0; i < ScriptKeyTotal; i++) {
        list += ScriptKeys[i].Name;
        list += ' ';
    }
    return list + "JX=<int> JY=<int> JB=<i,j,...>";
}

// Reads a JX= or JY= value: an optional sign and digits that fit in 32 bits.
static bool ReadAxis(const std::string& token, int32_t* axis, std::string* message)
{
    std::string name = token.substr(0, 2);
    std::string text = token.substr(3);
    bool negative = false;
    std::string digits = text;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits = digits.substr(1);
    }
    int64_t value = 0;
    bool overflow = false;
    if (!ReadDecimal(digits, negative ? 2147483648LL : 2147483647LL, &value, &overflow)) {
        *message = name + " needs a whole number, as " + name + "=-300, not " + QuotedText(token);
        return false;
    }
    if (overflow) {
        *message = QuotedText(token) + " does not fit in 32 bits (" + name + " takes -2147483648 to 2147483647)";
        return false;
    }
    *axis = (int32_t)(negative ? -value : value);
    return true;
}

// Reads a JB= list of button indexes into the mask buttons.
static bool ReadButtons(const std::string& token, uint32_t* buttons, std::string* message)
{
    std::string list = token.substr(3);
    if (list.empty()) {
        *message = "JB= needs at least one button index, as JB=0 or JB=0,2";
        return false;
    }
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int64_t index = 0;
        bool overflow = false;
        if (!ReadDecimal(item, ScriptButtonTotal - 1, &index, &overflow)) {
            *message = "JB takes button indexes from 0 to 31 separated by commas, as JB=0,2, not " + QuotedText(token);
            return false;
        }
        if (overflow) {
            *message = "button index " + QuotedText(item) + " in " + QuotedText(token) + " is out of range (0 to 31)";
            return false;
        }
        *buttons |= 1u << index;
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

// Reads one input token into step; false with the reason in message.
static bool ReadToken(const std::string& token, ScriptStep* step, std::string* message)
{
    for (int i = 0; i < ScriptKeyTotal; i++)
        if (token == ScriptKeys[i].Name) {
            step->Keys |= 1u << i;
            return true;
        }
    std::string head = token.substr(0, 3);
    if (head == "JX=")
        return ReadAxis(token, &step->StickX, message);
    if (head == "JY=")
        return ReadAxis(token, &step->StickY, message);
    if (head == "JB=")
        return ReadButtons(token, &step->Buttons, message);
    if (token == "JX" || token == "JY" || token == "JB") {
        *message = "'" + token + "' needs a value, as " + token + (token == "JB" ? "=0,2" : "=-300");
        return false;
    }
    std::string upper = UpperCase(token);
    if (upper != token) {
        ScriptStep probe = *step;
        std::string ignored;
        if (ReadToken(upper, &probe, &ignored) || upper.compare(0, 3, "JX=") == 0 || upper.compare(0, 3, "JY=") == 0
            || upper.compare(0, 3, "JB=") == 0) {
            *message = "tokens are upper case: " + QuotedText(upper.substr(0, upper.find('='))) + ", not "
                + QuotedText(token.substr(0, token.find('=')));
            return false;
        }
    }
    *message = "unknown token " + QuotedText(token) + " (the tokens are " + TokenList() + ")";
    return false;
}

// Checks that a line is plain printable ASCII; the comment counts as well.
static bool CheckCharacters(const std::string& line, std::string* message)
{
    for (size_t i = 0; i < line.size(); i++) {
        unsigned char c = (unsigned char)line[i];
        if (c >= 0x80 || c == 0x7F || (c < 0x20 && c != '\t')) {
            char text[96];
            snprintf(text, sizeof text, "byte 0x%02X in column %zu: scripts are plain ASCII text", c, i + 1);
            *message = text;
            return false;
        }
    }
    return true;
}

// Splits a line (comment removed) into blank-separated words.
static void SplitWords(const std::string& line, std::vector<std::string>* words)
{
    words->clear();
    size_t end = line.find('#');
    if (end == std::string::npos)
        end = line.size();
    size_t i = 0;
    while (i < end) {
        while (i < end && IsBlank(line[i]))
            i++;
        size_t start = i;
        while (i < end && !IsBlank(line[i]))
            i++;
        if (i > start)
            words->push_back(line.substr(start, i - start));
    }
}

bool ParseInputScript(const std::string& text, std::vector<ScriptStep>* steps, ScriptError* error)
{
    steps->clear();
    std::vector<std::string> words;
    int32_t lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t newline = text.find('\n', start);
        size_t end = newline == std::string::npos ? text.size() : newline;
        std::string line = text.substr(start, end - start);
        start = newline == std::string::npos ? text.size() : newline + 1;
        lineNumber++;
        // Scripts written on Windows end their lines with CR LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        error->Line = lineNumber;
        if (!CheckCharacters(line, &error->Message))
            return false;
        SplitWords(line, &words);
        if (words.empty())
            continue;

        ScriptStep step = {};
        step.Line = lineNumber;
        int64_t frame = 0;
        bool overflow = false;
        if (!ReadDecimal(words[0], 2147483647LL, &frame, &overflow)) {
            error->Message = "a line starts with its FRAME, a whole number of 1 or more, not " + QuotedText(words[0]);
            return false;
        }
        if (overflow) {
            error->Message = "FRAME " + QuotedText(words[0]) + " is too large (at most 2147483647)";
            return false;
        }
        if (frame < 1) {
            error->Message = "FRAME 0: frames are counted from 1";
            return false;
        }
        step.Frame = (int32_t)frame;
        if (!steps->empty() && step.Frame <= steps->back().Frame) {
            error->Message = "FRAME " + std::to_string(step.Frame) + " does not come after FRAME "
                + std::to_string(steps->back().Frame) + " of line " + std::to_string(steps->back().Line)
                + " (FRAME values must strictly increase)";
            return false;
        }
        for (size_t i = 1; i < words.size(); i++)
            if (!ReadToken(words[i], &step, &error->Message))
                return false;
        steps->push_back(step);
    }
    error->Line = 0;
    error->Message.clear();
    return true;
}

bool ReadInputScript(const char* path, std::vector<ScriptStep>* steps, ScriptError* error, DemoHeader* header)
{
    error->Line = 0;
    // Only a regular file: a FIFO would wait for a writer for ever, a device never ends.
    if (const char* kind = HostNotRegularFile(path)) {
        error->Message =
            std::string("cannot read the input script ") + path + ": it is " + kind + ", not a regular file";
        return false;
    }
    FILE* file = HostOpenStream(path, "rb");
    if (!file) {
        error->Message = std::string("cannot read the input script ") + path + ": " + strerror(errno);
        return false;
    }
    std::string text;
    char buffer[65536];
    size_t count;
    while (text.size() <= MaxScriptBytes && (count = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, count);
    bool failed = ferror(file) != 0;
    int readError = errno;
    fclose(file);
    if (failed) {
        error->Message = std::string("cannot read the input script ") + path + ": " + strerror(readError);
        return false;
    }
    return ReadInputScriptText(path, text, steps, error, header);
}

// The UTF-8 byte-order mark some editors put first in a file they save.
static const char ByteOrderMark[] = "\xEF\xBB\xBF";

bool ReadInputScriptText(const std::string& name, const std::string& saved, std::vector<ScriptStep>* steps,
                         ScriptError* error, DemoHeader* header)
{
    error->Line = 0;
    // Marks nothing in ASCII text: left out, the demo reads as it was written.
    bool marked = saved.compare(0, 3, ByteOrderMark) == 0;
    std::string unmarked = marked ? saved.substr(3) : std::string();
    const std::string& text = marked ? unmarked : saved;
    if (text.size() > MaxScriptBytes) {
        error->Message =
            "the input script " + name + " is larger than " + std::to_string(MaxScriptBytes >> 20) + " MiB";
        return false;
    }
    DemoHeader demo;
    ReadDemoHeader(text, &demo);
    // The recorder ends every line with a newline: a demo without one at its end was cut short
    // (a full disk, a kill in the middle of a line), and plays up to its last whole line.
    if (!demo.Program.empty() && !text.empty() && text.back() != '\n') {
        demo.CutLine = 1 + (int32_t)std::count(text.begin(), text.end(), '\n');
        if (header)
            *header = demo;
        return ParseInputScript(text.substr(0, text.rfind('\n') + 1), steps, error);
    }
    if (header)
        *header = demo;
    return ParseInputScript(text, steps, error);
}

void FormatScriptLine(const ScriptStep& step, char* text)
{
    // A frame, nine keys, two axes and 32 buttons make at most 199 characters.
    int n = snprintf(text, ScriptLineMax, "%d", (int)step.Frame);
    for (int i = 0; i < ScriptKeyTotal; i++)
        if (step.Keys >> i & 1)
            n += snprintf(text + n, ScriptLineMax - n, " %s", ScriptKeys[i].Name);
    if (step.StickX != 0)
        n += snprintf(text + n, ScriptLineMax - n, " JX=%d", (int)step.StickX);
    if (step.StickY != 0)
        n += snprintf(text + n, ScriptLineMax - n, " JY=%d", (int)step.StickY);
    for (int i = 0, first = 1; i < ScriptButtonTotal; i++)
        if (step.Buttons >> i & 1) {
            n += snprintf(text + n, ScriptLineMax - n, first ? " JB=%d" : ",%d", i);
            first = 0;
        }
    snprintf(text + n, ScriptLineMax - n, "\n");
}

// The words of a demo's first line after '#': the program, its version, "demo", then the options it implies.
static const char DemoWord[] = "demo";

std::string DemoHeaderLine(const char* program, const char* version, bool joystick)
{
    return std::string("# ") + program + " " + version + " " + DemoWord + (joystick ? " --joystick" : "") + "\n";
}

void ReadDemoHeader(const std::string& text, DemoHeader* header)
{
    *header = DemoHeader();
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty() || line[0] != '#')
        return;
    std::vector<std::string> words;
    SplitWords(line.substr(1), &words);
    if (words.size() < 3 || words[2] != DemoWord)
        return;
    header->Program = words[0];
    header->Version = words[1];
    for (size_t i = 3; i < words.size(); i++)
        if (words[i] == "--joystick")
            header->Joystick = true;
}

bool ScriptHoldsKey(const ScriptStep& step, int virtualKey)
{
    for (int i = 0; i < ScriptKeyTotal; i++)
        if (ScriptKeys[i].Code == virtualKey)
            return (step.Keys >> i & 1) != 0;
    return false;
}

bool ScriptUsesJoystick(const std::vector<ScriptStep>& steps, int32_t* line)
{
    for (const ScriptStep& step : steps)
        if (step.StickX != 0 || step.StickY != 0 || step.Buttons != 0) {
            *line = step.Line;
            return true;
        }
    return false;
}
