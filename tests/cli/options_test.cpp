// The option table: what a command line sets, and the one-line reasons for the ones it refuses.
#include "options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The rows below hold the addresses of these four variables, so every parse in these tests writes
// here, and the tests read the result from them.
std::string Record, Trace;
bool Window, Help;

// A row has either a value name and a string to fill, or neither and a bool to set. The usage
// tests expect the text in this order.
const OptionRow Rows[] = {
    {"--record", "FILE", "write a demo", &Record, nullptr},
    {"--trace", "FILE", "write the state\nafter every frame", &Trace, nullptr},
    {"--window", nullptr, "a window", nullptr, &Window},
    {"--help", nullptr, "print this text", nullptr, &Help},
};
const int RowCount = (int)(sizeof Rows / sizeof Rows[0]);

// The arguments come by value because argv needs writable characters that live until the parse
// returns.
bool Parse(std::vector<std::string> args, std::string* error)
{
    // Without this reset, an option set by an earlier line would still look set after the next
    // one.
    Record.clear(), Trace.clear(), Window = Help = false;
    std::vector<char*> argv = {(char*)"prog"};
    // By reference: a pointer into a loop copy would dangle after its turn.
    for (std::string& a : args)
        argv.push_back(&a[0]);
    return ParseOptions(Rows, RowCount, (int)argv.size(), argv.data(), error);
}

TEST(Options, SetTheVariablesTheirRowsName)
{
    std::string error;
    ASSERT_TRUE(Parse({}, &error));
    EXPECT_TRUE(Record.empty() && Trace.empty() && !Window && !Help);
    ASSERT_TRUE(Parse({"--window", "--record", "demo.txt", "--trace=live.jsonl"}, &error)) << error;
    EXPECT_EQ(Record, "demo.txt");
    EXPECT_EQ(Trace, "live.jsonl");
    EXPECT_TRUE(Window);
    EXPECT_FALSE(Help);
    // A value may look like anything but an option.
    ASSERT_TRUE(Parse({"--record", "-", "--trace", "a=b"}, &error)) << error;
    EXPECT_EQ(Record, "-");
    EXPECT_EQ(Trace, "a=b");
}

struct BadLine {
    std::vector<std::string> Args;
    const char* Message;
};

TEST(Options, RefuseBadLinesWithOneLineReasons)
{
    // A value is missing at the end of the line, before another option, or when nothing follows
    // the equals sign. Both spellings of an option count towards giving it twice.
    const BadLine cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-w"}, "unknown option '-w'"},
        {{"--bogus=1"}, "unknown option '--bogus=1'"},
        {{"demo.txt"}, "unexpected argument 'demo.txt' (every value follows its option)"},
        {{"--record"}, "--record needs a value (--record FILE)"},
        {{"--record", "--window"}, "--record needs a value (--record FILE)"},
        {{"--record="}, "--record needs a value (--record FILE)"},
        {{"--window=yes"}, "--window takes no value"},
        {{"--window", "--window"}, "--window is given twice"},
        {{"--trace", "a", "--trace=b"}, "--trace is given twice"},
        {{"--window", "--record", "x", "stray"}, "unexpected argument 'stray' (every value follows its option)"},
    };
    for (const BadLine& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.Args, &error)) << c.Message;
        EXPECT_EQ(error, c.Message);
    }
}

TEST(Options, UsageListsEveryRowAligned)
{
    std::string usage;
    AppendUsageLine(&usage, "prog", Rows, RowCount);
    EXPECT_EQ(usage, "Usage: prog [--record FILE] [--trace FILE] [--window] [--help]\n");
    std::string list;
    AppendOptionList(&list, Rows, RowCount);
    // Descriptions start at column 17: two spaces, the 13 characters of "--record FILE", two more
    // spaces. A line break in a description continues at that column.
    EXPECT_EQ(list,
              "  --record FILE  write a demo\n"
              "  --trace FILE   write the state\n"
              "                 after every frame\n"
              "  --window       a window\n"
              "  --help         print this text\n");
}

TEST(Options, LongUsageLinesWrapUnderTheProgramName)
{
    std::vector<std::string> names;
    std::vector<OptionRow> rows;
    for (int i = 0; i < 8; i++)
        names.push_back("--option-number-" + std::to_string(i));
    // A second loop, since growing the names vector could invalidate pointers taken earlier.
    for (const std::string& n : names)
        rows.push_back({n.c_str(), "FILE", "", &Record, nullptr});
    std::string usage;
    // Each entry takes 24 characters, "[--option-number-0 FILE]", so eight cannot fit on one line.
    AppendUsageLine(&usage, "prog", rows.data(), (int)rows.size());
    size_t start = 0;
    int lines = 0;
    while (start < usage.size()) {
        size_t end = usage.find('\n', start);
        // The newline is not counted, so a line holds at most 79 characters.
        EXPECT_LT(end - start, 80u) << usage;
        if (lines > 0) {
            // Twelve spaces match "Usage: prog ", which puts the bracket under the first entry's.
            EXPECT_EQ(usage.substr(start, 13), "            [") << usage;
        }
        start = end + 1;
        lines++;
    }
    EXPECT_GT(lines, 1);
}

}  // namespace
