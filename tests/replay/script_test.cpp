// The input script reader and the command line of the replay tool.
#include "input_script.h"
#include "replay_options.h"

#include "win32.h"

#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct BadScript {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char* Name;
    const char* Text;
    int Line;           // line the error must name
    const char* Words;  // part of the message
};

const BadScript BadScripts[] = {
    {"FrameEqual", "1 LEFT\n5 RIGHT\n5 UP\n", 3, "strictly increase"},
    {"FrameDecreasing", "# start\n10 LEFT\n\n4 RIGHT\n", 4, "does not come after FRAME 10 of line 2"},
    {"FrameZero", "0 LEFT\n", 1, "counted from 1"},
    {"FrameNegative", "-3 LEFT\n", 1, "FRAME"},
    {"FrameSigned", "+3 LEFT\n", 1, "FRAME"},
    {"FrameMissing", "LEFT\n", 1, "FRAME"},
    {"FrameOverflow", "1\n99999999999999999999 LEFT\n", 2, "too large"},
    {"FrameJustTooLarge", "2147483648\n", 1, "too large"},
    {"Lowercase", "1 LEFT\n2 left\n", 2, "upper case"},
    {"LowercaseAxis", "1 jx=5\n", 1, "upper case"},
    {"MixedCase", "1 Ctrl\n", 1, "upper case"},
    {"UnknownToken", "1 LEFT\n\n3 JUMP\n", 3, "unknown token 'JUMP'"},
    {"UnknownLowercase", "1 jump\n", 1, "unknown token 'jump'"},
    {"TokenGlued", "1 LEFT,RIGHT\n", 1, "unknown token"},
    {"AxisLetters", "1 JX=abc\n", 1, "whole number"},
    {"AxisEmpty", "1 JY=\n", 1, "whole number"},
    {"AxisSignOnly", "1 JX=-\n", 1, "whole number"},
    {"AxisTrailing", "1 JX=12a\n", 1, "whole number"},
    {"AxisSpaced", "1 JX= 5\n", 1, "whole number"},
    {"AxisNoValue", "1 JX\n", 1, "needs a value"},
    {"AxisOverflow", "1 JX=2147483648\n", 1, "32 bits"},
    {"AxisUnderflow", "1 JY=-2147483649\n", 1, "32 bits"},
    {"AxisHuge", "1 JY=123456789012345678901234567890\n", 1, "32 bits"},
    {"ButtonsEmpty", "1 CTRL\n2 JB=\n", 2, "at least one"},
    {"ButtonIndex32", "1 JB=0,32\n", 1, "out of range"},
    {"ButtonNegative", "1 JB=-1\n", 1, "0 to 31"},
    {"ButtonTrailingComma", "1 JB=1,\n", 1, "0 to 31"},
    {"ButtonLeadingComma", "1 JB=,1\n", 1, "0 to 31"},
    {"ButtonLetters", "1 JB=a\n", 1, "0 to 31"},
    {"NotAscii", "1 LEFT # gauche \xc3\xa9\n", 1, "plain ASCII"},
    {"ControlCharacter", "1 LEFT\x01\n", 1, "plain ASCII"},
    {"LoneCarriageReturn", "1 LEFT\rRIGHT\n", 1, "plain ASCII"},
    {"FirstBadLineWins", "1 LEFT\n2 BAD\n3 WORSE\n", 2, "BAD"},
};

class BadScriptTest : public ::testing::TestWithParam<BadScript> { };

TEST_P(BadScriptTest, IsRejectedNamingTheLine)
{
    const BadScript& bad = GetParam();
    std::vector<ScriptStep> steps;
    ScriptError error;
    // An assertion, not an expectation, because the error fields checked below mean something only
    // after a refusal.
    ASSERT_FALSE(ParseInputScript(bad.Text, &steps, &error));
    EXPECT_EQ(error.Line, bad.Line);
    EXPECT_NE(error.Message.find(bad.Words), std::string::npos) << error.Message;
}

// The lambda names each instance after its row, so a failure shows FrameZero or AxisEmpty instead
// of an index.
INSTANTIATE_TEST_SUITE_P(Scripts, BadScriptTest, ::testing::ValuesIn(BadScripts),
                         [](const ::testing::TestParamInfo<BadScript>& info) { return std::string(info.param.Name); });

// Builds the expected key mask by looking each code up in the script's own key table: a code at
// index 2 sets bit 2, value 4. Tests thus need not know the table's order. A code missing from the
// table adds no bit, so the comparison with the parsed mask then fails.
uint32_t KeysOf(std::initializer_list<int> codes)
{
    uint32_t keys = 0;
    for (int code : codes)
        for (int i = 0; i < ScriptKeyCount(); i++)
            if (ScriptKeyCode(i) == code)
                keys |= 1u << i;
    return keys;
}

TEST(ScriptTest, ReadsEveryToken)
{
    // Nine lines give six steps, as the first three hold only a comment, nothing, or blanks. The
    // rest mixes tabs, a trailing comment, a CRLF ending, leading zeros and a last line without a
    // newline.
    const char* text = "# a comment line\n"
                       "\n"
                       "   \t  \n"
                       "1 LEFT RIGHT UP DOWN CTRL SHIFT SPACE ESC F12\n"
                       "2\tLEFT   # held from frame 2 on\r\n"
                       "3 JX=-257 JY=+300 JB=0,2 JB=5 JB=31\n"
                       "4 JX=1 JX=-2147483648 JY=2147483647 JB=3,3\n"
                       "00007 UP\n"
                       "2147483647";
    std::vector<ScriptStep> steps;
    ScriptError error;
    ASSERT_TRUE(ParseInputScript(text, &steps, &error)) << error.Line << ": " << error.Message;
    // Must stop the test on a mismatch, since the checks below index up to steps[5].
    ASSERT_EQ(steps.size(), 6u);

    EXPECT_EQ(steps[0].Frame, 1);
    EXPECT_EQ(steps[0].Line, 4);
    EXPECT_EQ(steps[0].Keys,
              KeysOf({VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_CONTROL, VK_SHIFT, VK_SPACE, VK_ESCAPE, VK_F12}));
    EXPECT_EQ(steps[1].Frame, 2);
    // Each step is the whole state from its frame on, not a change to the one before: the nine
    // keys of frame 1 are gone and only LEFT is held.
    EXPECT_EQ(steps[1].Keys, KeysOf({VK_LEFT}));
    EXPECT_TRUE(ScriptHoldsKey(steps[1], VK_LEFT));
    EXPECT_FALSE(ScriptHoldsKey(steps[1], VK_ESCAPE));

    // Several JB tokens add up; the stick is centred unless given.
    EXPECT_EQ(steps[2].Keys, 0u);
    EXPECT_EQ(steps[2].StickX, -257);
    EXPECT_EQ(steps[2].StickY, 300);
    // JB=0,2 gives 1 + 4, JB=5 adds 32 and JB=31 the top bit, 0x80000025 in all. The unsigned 1u
    // keeps the shift by 31 well defined.
    EXPECT_EQ(steps[2].Buttons, (1u << 0) | (1u << 2) | (1u << 5) | (1u << 31));
    // A repeated axis keeps its last value.
    EXPECT_EQ(steps[3].StickX, INT32_MIN);
    EXPECT_EQ(steps[3].StickY, INT32_MAX);
    // Naming a button twice, as in JB=3,3, sets the same bit again and is no error.
    EXPECT_EQ(steps[3].Buttons, 1u << 3);

    // Leading zeros do not make the number octal or invalid. The stick and buttons of frame 4 do
    // not carry over.
    EXPECT_EQ(steps[4].Frame, 7);
    EXPECT_EQ(steps[4].StickX, 0);
    EXPECT_EQ(steps[4].Buttons, 0u);
    // A line with its FRAME alone holds nothing.
    EXPECT_EQ(steps[5].Frame, INT32_MAX);
    EXPECT_EQ(steps[5].Keys, 0u);
    EXPECT_EQ(steps[5].Line, 9);

    int32_t line = 0;
    EXPECT_TRUE(ScriptUsesJoystick(steps, &line));
    EXPECT_EQ(line, 6);
}

TEST(ScriptTest, EmptyScriptHoldsNothing)
{
    std::vector<ScriptStep> steps;
    ScriptError error;
    EXPECT_TRUE(ParseInputScript("", &steps, &error));
    // The same vector is passed again, and a text with only comments and blank lines still counts
    // as a valid script with no steps.
    EXPECT_TRUE(ParseInputScript("# nothing\n\n", &steps, &error));
    EXPECT_TRUE(steps.empty());
    int32_t line = 0;
    EXPECT_FALSE(ScriptUsesJoystick(steps, &line));
}

TEST(ScriptTest, UnreadableFileIsAnErrorWithoutLine)
{
    std::vector<ScriptStep> steps;
    ScriptError error;
    EXPECT_FALSE(ReadInputScript("/nonexistent/kelmar-script.txt", &steps, &error));
    // No line of the text is at fault, so the line is 0 and the message has to name the path
    // instead.
    EXPECT_EQ(error.Line, 0);
    EXPECT_NE(error.Message.find("/nonexistent/kelmar-script.txt"), std::string::npos);
    // A folder opens but cannot be read.
    EXPECT_FALSE(ReadInputScript("/", &steps, &error));
    EXPECT_EQ(error.Line, 0);
}

// A script is read with a bound, and a faulty word is quoted back cut to a readable length.
TEST(ScriptTest, HugeInputsAreRefusedAndQuotedShort)
{
    std::vector<ScriptStep> steps;
    ScriptError error;
    // A device that never ends and a FIFO that would wait for a writer are no scripts at all.
    char folder[] = "/tmp/kelmar-script-XXXXXX";
    // mkdtemp writes the chosen name over the X's, which is why folder is a writable array and not
    // a pointer to a literal.
    ASSERT_TRUE(mkdtemp(folder));
    std::string fifo = std::string(folder) + "/fifo", big = std::string(folder) + "/big.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    // Both must be refused for their file type. Reading /dev/zero to its end would never finish,
    // and a plain blocking open of the FIFO for reading would hang the test, as nobody writes to
    // it.
    for (const std::string& path : {std::string("/dev/zero"), fifo}) {
        EXPECT_FALSE(ReadInputScript(path.c_str(), &steps, &error));
        EXPECT_EQ(error.Line, 0);
        EXPECT_NE(error.Message.find(path + ": it is a"), std::string::npos) << error.Message;
        EXPECT_NE(error.Message.find("not a regular file"), std::string::npos) << error.Message;
    }
    // A regular file is read up to the bound.
    FILE* file = fopen(big.c_str(), "wb");
    ASSERT_TRUE(file);
    // Extends the empty file to 17 MiB, one past the bound, without writing any data.
    ASSERT_EQ(ftruncate(fileno(file), 17 << 20), 0);
    fclose(file);
    EXPECT_FALSE(ReadInputScript(big.c_str(), &steps, &error));
    EXPECT_EQ(error.Line, 0);
    EXPECT_NE(error.Message.find("larger than 16 MiB"), std::string::npos) << error.Message;
    unlink(big.c_str());
    unlink(fifo.c_str());
    // rmdir removes only an empty folder, so both files are unlinked first.
    rmdir(folder);

    const std::string huge(10 << 20, 'Q');
    // One oversized word for each place the parser may quote from: a token, an axis value, a
    // button list and a FRAME, the last both as letters and as digits.
    for (const std::string& text : {"1 " + huge + "\n", "1 JX=" + huge + "\n", "1 JB=" + huge + "\n", huge + " LEFT\n",
                                    "1 " + std::string(10 << 20, '7') + "\n"}) {
        ASSERT_FALSE(ParseInputScript(text, &steps, &error));
        EXPECT_EQ(error.Line, 1);
        EXPECT_LT(error.Message.size(), 400u) << error.Message.substr(0, 400);
        // The cut quote is followed by the full length. Only the digits 104857 are compared, since
        // they fit both the bare word of 10485760 bytes and the same word with JX= or JB= before
        // it, 10485763 bytes.
        EXPECT_NE(error.Message.find("...' (104857"), std::string::npos) << error.Message.substr(0, 400);
    }
    ReplayOptions o;
    std::string message;
    // args points into this string, so it has to outlive the call.
    std::string value(1 << 20, '9');
    char* args[] = {(char*)"kelmar-replay", (char*)"--frames", (char*)value.c_str()};
    EXPECT_FALSE(ParseReplayOptions(3, args, &o, &message));
    EXPECT_LT(message.size(), 400u);
}

// A script in memory (the page's fetched or dropped demo) is read as a file is: the same bound,
// its first line, the line at fault; the name given stands for the file in the messages.
TEST(ScriptTest, TextInMemoryReadsAsAFile)
{
    std::vector<ScriptStep> steps;
    ScriptError error;
    DemoHeader header;
    // The header is filled from the comment on the first line, which the step parser otherwise
    // skips; calls that do not need it leave the argument out.
    ASSERT_TRUE(ReadInputScriptText("shared.txt", "# kelmar 1.0.0 demo --joystick\n1 CTRL JX=-5\n9 ESC\n", &steps,
                                    &error, &header));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].Frame, 9);
    EXPECT_EQ(header.Program, "kelmar");
    EXPECT_TRUE(header.Joystick);

    EXPECT_FALSE(ReadInputScriptText("shared.txt", "1 CTRL\n2 WARP\n", &steps, &error));
    EXPECT_EQ(error.Line, 2);

    // The bound is inclusive: exactly MaxScriptBytes newlines parse as blank lines, and one byte
    // more is refused.
    EXPECT_TRUE(ReadInputScriptText("edge.txt", std::string(MaxScriptBytes, '\n'), &steps, &error)) << error.Message;
    EXPECT_FALSE(
        ReadInputScriptText("https://example.test/big.txt", std::string(MaxScriptBytes + 1, '\n'), &steps, &error));
    EXPECT_EQ(error.Line, 0);
    EXPECT_EQ(error.Message, "the input script https://example.test/big.txt is larger than 16 MiB");
}

// A demo saved again by an editor that puts a UTF-8 byte-order mark first reads as it was
// recorded, its first line included; the mark anywhere else is a byte like any other.
TEST(ScriptTest, AByteOrderMarkFirstIsLeftOut)
{
    std::string folder = MakeTempFolder("bom");
    std::string path = folder + "/demo.txt";
    // The doubled backslashes leave the escapes for the shell's printf, which turns the octal
    // \357\273\277 into the bytes EF BB BF.
    RunShell("printf '\\357\\273\\277# kelmar 1.0.0 demo --joystick\\r\\n1 LEFT\\r\\n5\\r\\n' >" + path);
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    // 3 bytes of mark, 32 of header line, 8 for "1 LEFT" and 3 for "5", each line with its CRLF,
    // make 46. This and the next check prove that the shell wrote the bytes meant before the
    // reader is judged by them.
    ASSERT_EQ(bytes.size(), 46u);
    ASSERT_EQ(bytes[0], 0xEF);
    std::vector<ScriptStep> steps;
    ScriptError error;
    DemoHeader header;
    ASSERT_TRUE(ReadInputScript(path.c_str(), &steps, &error, &header)) << error.Line << ": " << error.Message;
    EXPECT_EQ(header.Program, "kelmar");
    EXPECT_TRUE(header.Joystick);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].Line, 2);
    EXPECT_EQ(steps[1].Frame, 5);
    EXPECT_TRUE(ReadInputScriptText("only-mark.txt", "\xEF\xBB\xBF", &steps, &error)) << error.Message;
    EXPECT_TRUE(steps.empty());

    // The literal is split after \xBF because a hex escape takes every hex digit that follows and
    // would swallow the 1.
    EXPECT_FALSE(ReadInputScriptText("twice.txt",
                                     "\xEF\xBB\xBF\xEF\xBB\xBF"
                                     "1 LEFT\n",
                                     &steps, &error));
    EXPECT_EQ(error.Line, 1);
    // Column 1, although it is the fourth byte given: columns are counted after the first mark is
    // dropped.
    EXPECT_EQ(error.Message, "byte 0xEF in column 1: scripts are plain ASCII text");
    EXPECT_FALSE(ReadInputScriptText("later.txt",
                                     "1 LEFT\n\xEF\xBB\xBF"
                                     "2 RIGHT\n",
                                     &steps, &error));
    EXPECT_EQ(error.Line, 2);
    RemoveFolder(folder);
}

// Puts a program name in front, since the option parser expects argv as main gets it, with the
// arguments from index 1. The list is taken by value, so the caller's copy stays as it was. No
// null pointer ends the array; its length is given by the count alone.
bool Parse(std::vector<const char*> args, ReplayOptions* options, std::string* error)
{
    args.insert(args.begin(), "kelmar-replay");
    return ParseReplayOptions((int)args.size(), const_cast<char**>(args.data()), options, error);
}

TEST(ReplayOptionsTest, ReadsEveryOption)
{
    ReplayOptions o;
    std::string error;
    // Both spellings are covered: the value as the next argument and, for --trace, after an equals
    // sign.
    ASSERT_TRUE(Parse(
        {"--frames", "7000", "--input", "s.txt", "--trace=t.jsonl", "--shots", "out", "--every", "3", "--joystick"}, &o,
        &error))
        << error;
    EXPECT_EQ(o.Frames, 7000);
    EXPECT_EQ(o.InputPath, "s.txt");
    EXPECT_EQ(o.TracePath, "t.jsonl");
    EXPECT_EQ(o.ShotsDir, "out");
    EXPECT_EQ(o.Every, 3);
    EXPECT_TRUE(o.Joystick);
    EXPECT_FALSE(o.Help);

    // Reuses o on purpose: Every back at 1, Joystick false and an empty InputPath show that a
    // parse starts from the defaults and keeps nothing of the call before. A lone "-" passes as a
    // value.
    ASSERT_TRUE(Parse({"--frames=1", "--trace", "-"}, &o, &error)) << error;
    EXPECT_EQ(o.Frames, 1);
    EXPECT_EQ(o.TracePath, "-");
    EXPECT_EQ(o.Every, 1);
    EXPECT_FALSE(o.Joystick);
    EXPECT_TRUE(o.InputPath.empty());

    // Asking for help lifts the demand for --frames.
    ASSERT_TRUE(Parse({"--help"}, &o, &error));
    EXPECT_TRUE(o.Help);
}

TEST(ReplayOptionsTest, RejectsBadCommandLines)
{
    struct Case {
        std::vector<const char*> Args;
        const char* Words;
    };
    // The word after an option is its value even with one dash, so "-5" fails on its range, but
    // "--joystick" after --trace is not taken and the value counts as missing. An empty value
    // after an equals sign gets the message of its own option.
    const Case cases[] = {
        {{}, "--frames N is required"},
        {{"--trace", "t.jsonl"}, "--frames N is required"},
        {{"--frames"}, "needs a value"},
        {{"--frames", "0"}, "from 1 to 2147483647"},
        {{"--frames", "-5"}, "from 1 to 2147483647"},
        {{"--frames", "12x"}, "not '12x'"},
        {{"--frames", "2147483648"}, "from 1 to 2147483647"},
        {{"--frames", "99999999999999999999"}, "from 1 to 2147483647"},
        {{"--frames="}, "from 1 to 2147483647"},
        {{"--frames", "5", "--frames", "6"}, "given twice"},
        {{"--frames", "5", "--bogus"}, "unknown option '--bogus'"},
        {{"--frames", "5", "-x"}, "unknown option '-x'"},
        {{"--frames", "5", "extra"}, "unexpected argument 'extra'"},
        {{"--frames", "5", "--trace", "--joystick"}, "--trace needs a value"},
        {{"--frames", "5", "--trace="}, "needs a file name"},
        {{"--frames", "5", "--shots="}, "needs a folder name"},
        {{"--frames", "5", "--every", "2"}, "only goes with --shots"},
        {{"--frames", "5", "--shots", "d", "--every", "0"}, "from 1 to 2147483647"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so that no message from an earlier row can satisfy a later one.
        ReplayOptions o;
        std::string error;
        EXPECT_FALSE(Parse(c.Args, &o, &error)) << c.Words;
        EXPECT_NE(error.find(c.Words), std::string::npos) << "got: " << error;
    }
}

}  // namespace
