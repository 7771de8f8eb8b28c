/*
 * Turns a command line into settings through a table of option rows and builds the usage text from
 * the same table, so that the two agree. ParseOptions splits each argument, looks its name up in
 * the rows and writes through the row's pointers. It stops at the first fault, with the options
 * before it already set, so the variables are complete only when it returns true.
 */
#include "options.h"

#include <cstring>
#include <vector>

const char* ProgramVersion()
{
    return KELMAR_VERSION;
}

static const OptionRow* FindRow(const OptionRow* rows, int count, const std::string& name)
{
    for (int i = 0; i < count; i++)
        if (name == rows[i].Name)
            return &rows[i];
    return nullptr;
}

bool SplitOptionValue(const std::string& arg, std::string* name, std::string* value)
{
    size_t equals = arg.find('=');
    // The split is at the first '=': "--trace=a=b" gives "--trace" and "a=b". "-x=1" lacks the two
    // dashes and stays whole as a name.
    if (arg.compare(0, 2, "--") != 0 || equals == std::string::npos) {
        *name = arg;
        value->clear();
        return false;
    }
    *name = arg.substr(0, equals);
    *value = arg.substr(equals + 1);
    return true;
}

bool ParseOptions(const OptionRow* rows, int count, int argc, char** argv, std::string* error)
{
    std::vector<bool> seen(count, false);
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        std::string name, value;
        bool inlineValue = SplitOptionValue(arg, &name, &value);
        const OptionRow* row = FindRow(rows, count, name);
        if (!row) {
            if (arg.size() > 1 && arg[0] == '-')
                *error = "unknown option '" + arg + "'";
            else
                *error = "unexpected argument '" + arg + "' (every value follows its option)";
            return false;
        }
        // row - rows is the row's index, so "--trace a --trace=b" meets the same entry twice and
        // is refused.
        if (seen[row - rows]) {
            *error = name + " is given twice";
            return false;
        }
        seen[row - rows] = true;
        if (!row->Value) {
            if (inlineValue) {
                *error = name + " takes no value";
                return false;
            }
            *row->Flag = true;
            continue;
        }
        if (!inlineValue) {
            // A following option is not taken for a value: "--record --window" is a mistake.
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
                *error = name + " needs a value (" + name + " " + row->Value + ")";
                return false;
            }
            value = argv[++i];
        }
        // Catches "--trace=" as well as an empty next argument, so callers can take an empty
        // variable to mean that the option was not given.
        if (value.empty()) {
            *error = name + " needs a value (" + name + " " + row->Value + ")";
            return false;
        }
        *row->Text = value;
    }
    return true;
}

void AppendUsageLine(std::string* out, const char* program, const OptionRow* rows, int count)
{
    std::string line = std::string("Usage: ") + program;
    size_t indent = line.size() + 1;
    for (int i = 0; i < count; i++) {
        std::string item =
            std::string("[") + rows[i].Name + (rows[i].Value ? std::string(" ") + rows[i].Value : "") + "]";
        // Breaks before an item that would bring the line to 80 characters. After "Usage: kelmar"
        // (13 characters) a further line starts with 13 blanks, and the space before its item
        // completes the indent of 14.
        if (line.size() + 1 + item.size() >= 80) {
            out->append(line + "\n");
            line = std::string(indent - 1, ' ');
        }
        line += " " + item;
    }
    out->append(line + "\n");
}

void AppendOptionList(std::string* out, const OptionRow* rows, int count)
{
    size_t width = 0;
    for (int i = 0; i < count; i++) {
        size_t w = strlen(rows[i].Name) + (rows[i].Value ? 1 + strlen(rows[i].Value) : 0);
        if (w > width)
            width = w;
    }
    for (int i = 0; i < count; i++) {
        std::string head = rows[i].Name;
        if (rows[i].Value)
            head = head + " " + rows[i].Value;
        // With "--frame-stats FILE" (18 characters) as the widest head, "--help" is followed by 14
        // blanks. Its text then starts after 22 characters, the same width + 4 that indents
        // further lines.
        out->append("  " + head + std::string(width + 2 - head.size(), ' '));
        for (const char* p = rows[i].Help; *p; p++) {
            out->push_back(*p);
            if (*p == '\n')
                out->append(std::string(width + 4, ' '));
        }
        out->push_back('\n');
    }
}
