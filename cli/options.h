// Command lines of the programs: each option is one row of a table that names
// the variable it sets; the option list of the usage text is made from the table.
#pragma once

#include <string>

struct OptionRow {
    const char* Name;   // as typed, "--record"
    const char* Value;  // the value's name in the usage ("FILE"); nullptr for a flag
    const char* Help;   // the usage text; '\n' starts a further line
    std::string* Text;  // set to the value (options with a value)
    bool* Flag;         // set to true when given (flags)
};

// Reads argv[1..] into the rows' variables; false with a one-line reason in error
// (an unknown option, a missing value, an option given twice, a stray argument).
bool ParseOptions(const OptionRow* rows, int count, int argc, char** argv, std::string* error);
// Splits "--name=value" into its name and value (true); anything else is all name (false).
bool SplitOptionValue(const std::string& arg, std::string* name, std::string* value);
// Appends "Usage: PROGRAM [--name VALUE]..." for every row, wrapped before 80 columns, with its newline.
void AppendUsageLine(std::string* out, const char* program, const OptionRow* rows, int count);
// Appends the option list of the usage text, one row a line with the texts aligned.
void AppendOptionList(std::string* out, const OptionRow* rows, int count);
// The project's version, as the build sets it ("1.0.0").
const char* ProgramVersion();
