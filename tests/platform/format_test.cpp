// wsprintfA's conversions, flags and limit, and MessageBoxA's two outputs.
#include "tests/support/child_process.h"
#include "headless/headless.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The rows are evaluated in order and each one overwrites the shared buffer, so every result is
// copied into a std::string before the next call runs.
TEST(Format, ConversionsFlagsAndWidths)
{
    char out[1024];
    struct Case {
        std::string Got;
        const char* Expected;
    };
    // The returned count has to equal strlen of the output, so it leaves out the terminating zero.
    auto f = [&](const char* format, auto... args) {
        int n = wsprintfA(out, format, args...);
        EXPECT_EQ(n, (int)strlen(out)) << format;
        return std::string(out);
    };
    // A width is a minimum: %03d pads 7 to 007 but leaves 1234 whole. With %05d the sign counts
    // towards the width and stands before the zeros, so -42 gives -0042.
    Case cases[] = {
        {f("Fps - %03d", 7), "Fps - 007"},
        {f("Fps - %03d", 1234), "Fps - 1234"},
        {f("%d|%i", -42, 42), "-42|42"},
        {f("%5d|%-5d|", 42, 42), "   42|42   |"},
        {f("%05d", -42), "-0042"},
        {f("%u", 4294967295u), "4294967295"},
        {f("%d", (int)0x80000000), "-2147483648"},
        {f("%x %X %04x", 0xBEEFu, 0xBEEFu, 0xAu), "beef BEEF 000a"},
        {f("%s and %s", "this", "that"), "this and that"},
        {f("[%6s][%-6s]", "ab", "ab"), "[    ab][ab    ]"},
        {f("%c%c", 'o', 'k'), "ok"},
        {f("100%%"), "100%"},
        {f("%ld %lu %lx", 5, 6u, 255u), "5 6 ff"},
        {f("%.2s", "abcdef"), "ab"},
        {f("\xCE\xF8\xE8\xE1\xEA\xE0 \xE2 %s", "Step"), "\xCE\xF8\xE8\xE1\xEA\xE0 \xE2 Step"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Got, c.Expected);
}

TEST(Format, WritesAtMost1024Bytes)
{
    // The buffer is twice the limit and filled with a marker, so a write past byte 1023 shows.
    char out[2048];
    memset(out, '#', sizeof(out));
    std::string longText(3000, 'x');
    int n = wsprintfA(out, "%s", longText.c_str());
    // 1023 characters plus the zero at index 1023 make the 1024 bytes.
    EXPECT_EQ(n, 1023);
    EXPECT_EQ(out[1023], 0);
    EXPECT_EQ(out[1024], '#') << "nothing beyond the limit is touched";
    // Padding is cut at the same limit as text.
    n = wsprintfA(out, "%2000d", 1);
    EXPECT_EQ(n, 1023);
}

TEST(MessageBox, ShowsTheTextAndWritesItToStandardError)
{
    // Standard error is captured from a child process, and the child's return value carries the
    // check made on the device side.
    ChildOutcome out = RunInChild([]() {
        size_t before = HeadlessMessageBoxes().size();
        MessageBoxA(nullptr, "\xCF\xF0\xE8\xE2\xE5\xF2\n\xEC\xE8\xF0", "Kelmar", MB_OK);
        const auto& boxes = HeadlessMessageBoxes();
        if (boxes.size() != before + 1 || boxes.back().Text != "\xCF\xF0\xE8\xE2\xE5\xF2\n\xEC\xE8\xF0"
            || boxes.back().Caption != "Kelmar")
            return 1;
        return 0;
    });
    EXPECT_TRUE(out.Exited);
    EXPECT_EQ(out.Status, 0) << "the device got the program's own bytes";
    EXPECT_EQ(out.Stderr, "Kelmar: Привет\nмир\n");
}

}  // namespace
