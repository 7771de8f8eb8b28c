// kelmar-replay as a user runs it: its command line, its errors, and what its
// trace and pictures hold after setup.
#include "replay_fixture.h"
#include "replay_run.h"
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs kelmar-replay inside a folder that SetUp makes anew for each test, then checks its exit
// status, its two output streams and the files it leaves. RunReplay starts the tool in Folder, so
// a relative name in its arguments is the same file that Path() gives the test. Status 0 means the
// run was done, 1 that an output could not be written, and 2 that the arguments or files were
// refused. Traces are read back with ReadTrace as frames, or with ReadJsonLines where a test needs
// the raw members.
class ReplayToolTest : public ReplayFolderTest {
protected:
    void SetUp() override
    {
        Folder = MakeReplayFolder(true);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs the tool with
        // an empty folder name.
        ASSERT_FALSE(Folder.empty());
    }
    bool Exists(const std::string& name) const
    {
        struct stat info;
        // A folder counts as existing too, and a stat that fails for whatever reason counts as
        // absent.
        return stat(Path(name).c_str(), &info) == 0;
    }
};

TEST_F(ReplayToolTest, HelpPrintsTheUsage)
{
    for (const char* flag : {"--help", "-h"}) {
        ReplayRun run = RunReplay(Folder, {flag});
        EXPECT_EQ(run.Status, 0) << flag;
        EXPECT_NE(run.Out.find("Usage: kelmar-replay --frames N"), std::string::npos) << run.Out;
        EXPECT_NE(run.Out.find("--joystick"), std::string::npos);
        // The searched text spans a line break and its indentation, so wrapping the help
        // differently breaks this test even if the words stay.
        EXPECT_NE(run.Out.find("values beyond them are\n                  held as they are"), std::string::npos)
            << run.Out;
        EXPECT_TRUE(run.Err.empty()) << run.Err;
    }
}

TEST_F(ReplayToolTest, BadCommandLinesExitWithStatus2)
{
    // In order: no --frames at all, a count below 1, a count that is no number, an unknown option,
    // a stray word, --every without --shots, and an option without its value.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--frames", "0"},
        {"--frames", "ten"},
        {"--frames", "5", "--speed", "2"},
        {"--frames", "5", "stray"},
        {"--frames", "5", "--every", "2"},
        {"--frames", "5", "--trace"},
    };
    for (const auto& args : cases) {
        ReplayRun run = RunReplay(Folder, args);
        // back() on an empty vector is undefined, and the first case is empty.
        std::string shown = args.empty() ? "(none)" : args.back();
        EXPECT_EQ(run.Status, 2) << shown;
        EXPECT_NE(run.Err.find("kelmar-replay: "), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("Try 'kelmar-replay --help'"), std::string::npos) << run.Err;
    }
}

TEST_F(ReplayToolTest, UnusableFilesAreReportedBeforeTheRun)
{
    ReplayRun run = RunReplay(Folder, {"--frames", "5", "--input", "missing.txt", "--trace", "t.jsonl"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("cannot read the input script missing.txt"), std::string::npos) << run.Err;
    // The script must be read before the trace file is created, or a refused run would leave an
    // empty trace, or wipe an older one.
    EXPECT_FALSE(Exists("t.jsonl"));

    run = RunReplay(Folder, {"--frames", "5", "--trace", "no/such/folder/t.jsonl"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("cannot create the trace file no/such/folder/t.jsonl"), std::string::npos) << run.Err;

    // A trace that cannot be written is a failed run, not a success.
    run = RunReplay(Folder, {"--frames", "5", "--trace", "/dev/full"});
    // Opening /dev/full succeeds and only writing to it fails, for lack of space. The error thus
    // comes after the checks that give status 2.
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("cannot write the trace to /dev/full"), std::string::npos) << run.Err;

    WriteTextFile(Path("plain"), "x");
    run = RunReplay(Folder, {"--frames", "5", "--shots", "plain"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Err.find("plain is not a folder"), std::string::npos) << run.Err;
}

// A picture that cannot be written whole (here the file size limit, as on a full disk)
// fails the run, naming the file.
TEST_F(ReplayToolTest, ShotsThatCannotBeWrittenFailTheRun)
{
    ReplayRun run;
    {
        // Even at one byte a pixel, a 1024 by 768 picture takes 786432 bytes, so the first one
        // already runs into this limit. The inner block ends the life of cap as soon as the run is
        // over; run is declared outside it to be checked afterwards.
        FileSizeLimit cap(100000);
        run = RunReplay(Folder, {"--frames", "3", "--shots", "pictures"});
    }
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("kelmar-replay: cannot write pictures/frame-000001.bmp"), std::string::npos) << run.Err;
    // The part written before the limit must be removed, so that a broken picture is not taken for
    // a whole one.
    EXPECT_FALSE(Exists("pictures/frame-000001.bmp"));
}

// A --shots folder whose picture names would not fit is refused before the run.
TEST_F(ReplayToolTest, ShotsFolderTooLongForItsNamesIsRefused)
{
    // Made relative to the folder, where the tool runs: the absolute name would be too long to make.
    int folder = open(Folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    std::string dir;
    while (dir.size() < 4080) {
        // Each step adds one folder level of at most 200 letters, below the usual limit of 255 for
        // one name. The first level has no slash: the length goes 200, 401 and so on to 4019, then
        // a slash and 60 letters make exactly 4080.
        dir += (dir.empty() ? "" : "/") + std::string(std::min<size_t>(200, 4080 - dir.size() - !dir.empty()), 'd');
        // The parent was made in the step before, so each call has a single level to add.
        ASSERT_EQ(mkdirat(folder, dir.c_str(), 0777), 0) << dir.size();
    }
    close(folder);
    ReplayRun run = RunReplay(Folder, {"--frames", "2", "--shots", dir});
    EXPECT_EQ(run.Status, 2);
    // "/frame-000001.bmp" adds 17 characters. 4078 + 17 = 4095, which with the closing zero fills
    // the 4096 bytes Linux allows for a path; 4080 would be two too many.
    EXPECT_NE(run.Err.find("the --shots folder name is too long: 4080 characters, at most 4078 for 2 frames"),
              std::string::npos)
        << run.Err;
    int status = 0;
    // The folders made above have only the letter d in their names, so they cannot match. If cd
    // failed, wc would not run and the output would be empty, which also differs from "0\n".
    EXPECT_EQ(CommandOutput("cd '" + Folder + "' && find . -name 'fr*' | wc -l", &status), "0\n");
}

// The whole script is checked before anything runs, also lines the run never reaches.
TEST_F(ReplayToolTest, MalformedScriptsNameTheLineAndExitWithStatus2)
{
    struct Case {
        const char* Text;
        int Line;
    };
    // Line counts from 1 and includes comment lines, so the second case gives 3. The cases cover a
    // frame number that goes back, a key in small letters, values that are no number, empty, too
    // large or followed by a letter, a joystick button of 32, and an unknown key. Two of the bad
    // lines, at frames 9000 and 60000, lie far past the 2 frames asked for.
    const Case cases[] = {
        {"1 LEFT\n3 RIGHT\n2 UP\n", 3},
        {"1 LEFT\n# fine\n9000 left\n", 3},
        {"5 JX=abc\n", 1},
        {"1 CTRL\n2 JB=\n", 2},
        {"1 JB=32\n", 1},
        {"1 LEFT\n2 FIRE\n", 2},
        {"1 JY=99999999999\n", 1},
        {"1\n2\n3\n4\n5\n6\n7\n50000 DOWN\n60000 SPACE JX=1x\n", 9},
    };
    for (const Case& c : cases) {
        WriteTextFile(Path("script.txt"), c.Text);
        ReplayRun run = RunReplay(Folder, {"--frames", "2", "--input", "script.txt", "--trace", "t.jsonl"});
        EXPECT_EQ(run.Status, 2) << c.Text;
        std::string where = "kelmar-replay: script.txt:" + std::to_string(c.Line) + ": ";
        // rfind with position 0 tries only the start of the string, so the message must be the
        // first thing on the error stream.
        EXPECT_EQ(run.Err.rfind(where, 0), 0u) << c.Text << "\ngot: " << run.Err;
        // All cases share one folder, so a trace left by one case would make the later ones fail
        // as well.
        EXPECT_FALSE(Exists("t.jsonl")) << c.Text;
    }
}

// One step of the linear congruential generator known from Microsoft's rand(). The unsigned
// arithmetic wraps modulo 2^32, as the generator needs. From state 1 the next state is 214013 +
// 2531011 = 2745024.
uint32_t NextRandState(uint32_t state)
{
    return state * 214013u + 2531011u;
}

// Gives the generator's whole state, which is what the trace's "rand" holds, and not the smaller
// number a draw hands out. With 0 draws the state comes back unchanged.
uint32_t RandStateAfter(uint32_t state, int draws)
{
    for (int i = 0; i < draws; i++)
        state = NextRandState(state);
    return state;
}

TEST_F(ReplayToolTest, FirstLineHoldsTheWorldAfterSetup)
{
    // 12 frames is the shortest run that reaches the first twinkling of the stars, checked at the
    // end.
    ReplayRun run = RunReplay(Folder, {"--frames", "12", "--trace", "t.jsonl"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::vector<JsonValue> lines;
    std::string error;
    ASSERT_TRUE(ReadJsonLines(Path("t.jsonl"), &lines, &error)) << error;
    // Frame 0, the state before any frame is played, has a line of its own: 1 + 12.
    ASSERT_EQ(lines.size(), 13u);
    const JsonValue& first = lines[0];
    const JsonValue* f = JsonMember(first, "f");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Integer, 0);
    // Setup draws 600 values for the stars and 21 for the frame durations, from the state 1.
    EXPECT_EQ(JsonMember(first, "rand")->Integer, (int64_t)RandStateAfter(1, 621));
    EXPECT_EQ(JsonMember(first, "tick")->Integer, 0);

    const JsonValue* starpos = JsonMember(first, "starpos");
    ASSERT_TRUE(starpos);
    std::vector<std::vector<int64_t>> stars = JsonRows(*starpos);
    ASSERT_EQ(stars.size(), 300u);
    const std::vector<std::vector<int64_t>> firstStars = {{41, 35}, {190, 388}, {737, 364}, {214, 174}, {338, 656}};
    for (size_t i = 0; i < firstStars.size(); i++)
        EXPECT_EQ(stars[i], firstStars[i]) << "star " << i;
    // Each of the 300 stars takes two of the 600 draws. Checking the last one too shows a draw
    // added or lost anywhere in between.
    EXPECT_EQ(stars[299], (std::vector<int64_t>{175, 638}));

    const JsonValue* protos = JsonMember(first, "protos");
    ASSERT_TRUE(protos);
    ASSERT_EQ(protos->Items.size(), 14u);
    struct Proto {
        // Nine numbers stand for these six names, because the hitbox takes four: in the first row
        // 70, 20, 60, 40 lie between the position 412, 638 and the 1000 hit points.
        std::vector<int64_t> Fields;  // kind, x, y, hitbox, hitPoints, damage
        std::vector<int64_t> Durations;
    };
    // The rows are in the order of the trace, and their index is not the kind throughout: kind 8
    // does not occur, so row 8 holds kind 9.
    const Proto expected[] = {
        {{0, 412, 638, 70, 20, 60, 40, 1000, 0}, {1, 2, 2}},
        {{1, 100, 100, 28, 15, 24, 40, 100, 10}, {3}},
        {{2, 400, 200, 26, 0, 28, 40, 200, 10}, {3}},
        {{3, 500, 150, 15, 5, 19, 75, 300, 10}, {3}},
        {{4, 700, 300, 36, 10, 40, 40, 400, 10}, {3}},
        {{5, 200, 350, 85, 20, 70, 120, 2500, 50}, {3}},
        {{6, 600, 500, 25, 20, 80, 50, 10, 50}, {10}},
        {{7, 100, 500, 6, 4, 12, 16, 10, 0}, {1, 1, 1}},
        {{9, 900, 500, 10, 0, 15, 15, 10, 50}, {0}},
        {{10, 960, 500, 10, 0, 29, 15, 10, 30}, {0}},
        {{11, 350, 500, 10, 0, 39, 15, 10, 20}, {0}},
        {{12, 55, 200, 5, 5, 24, 24, 10, 20}, {5, 5, 3, 3, 4, 4, 4, 3, 5}},
        {{13, 100, 200, 8, 8, 48, 48, 10, 20}, {4, 4, 5, 3, 3, 4, 3, 4, 2}},
        {{14, 5, 300, 5, 5, 38, 38, 10, 20}, {5, 5, 5, 5}},
    };
    for (size_t i = 0; i < 14; i++) {
        const JsonValue& p = protos->Items[i];
        ASSERT_EQ(p.Items.size(), 10u) << "prototype " << i;
        std::vector<int64_t> fields;
        // Entries 0 to 8 are plain numbers; entry 9 is the list of durations and is compared by
        // itself.
        for (size_t j = 0; j < 9; j++)
            fields.push_back(p.Items[j].Integer);
        EXPECT_EQ(fields, expected[i].Fields) << "prototype " << i;
        EXPECT_EQ(JsonIntegers(p.Items[9]), expected[i].Durations) << "prototype " << i;
    }

    // The same file is read again as frames, so lines[i] and frames[i] describe the same frame.
    std::vector<TraceFrame> frames;
    ASSERT_TRUE(ReadTrace(Path("t.jsonl"), &frames, &error)) << error;
    const TraceFrame& t0 = frames[0];
    EXPECT_EQ(t0.Spawn, 100);
    EXPECT_EQ(t0.Cool, 10);
    EXPECT_EQ(t0.Flash, 0);
    EXPECT_EQ(t0.Flashd, (std::vector<int64_t>{10, 0, 0, 0}));
    ASSERT_TRUE(t0.HasShip);
    // Position and hit points are those of prototype 0 above.
    EXPECT_EQ(t0.Ship, (std::vector<int64_t>{412, 638, 1000, 0, 0}));
    EXPECT_TRUE(t0.Enemies.empty() && t0.PShots.empty() && t0.EShots.empty() && t0.Effects.empty());
    // One character stands for each star, '0' until it first twinkles.
    EXPECT_EQ(t0.Stars, std::string(300, '0'));
    EXPECT_EQ(t0.Joy, (std::vector<int64_t>(7, 0)));

    for (size_t i = 1; i < frames.size(); i++) {
        EXPECT_EQ(frames[i].F, (int64_t)i);
        EXPECT_EQ(frames[i].Tick, (int64_t)i);
        EXPECT_EQ(JsonMember(lines[i], "starpos"), nullptr) << "only the first line has the star positions";
    }
    // Nothing is drawn at random before every star twinkles at once in the 12th frame.
    EXPECT_EQ(frames[11].Rand, t0.Rand);
    EXPECT_EQ(frames[11].Stars, std::string(300, '0'));
    // One draw for each of the 300 stars. The cast back to 32 bits lets the steps wrap as the
    // generator does.
    EXPECT_EQ(frames[12].Rand, (int64_t)RandStateAfter((uint32_t)t0.Rand, 300));
    EXPECT_EQ(frames[12].Stars, std::string(300, '1'));
    // The ship's first frame is left at once: its countdown reloads with the first frame's duration, 1.
    EXPECT_EQ(frames[1].Ship, (std::vector<int64_t>{412, 638, 1000, 1, 1}));
}

TEST_F(ReplayToolTest, TraceToStandardOutput)
{
    ReplayRun run = RunReplay(Folder, {"--frames", "3", "--trace", "-"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // ReadTrace takes a file, so the output is saved first. Other text on standard output would
    // end up among the trace lines.
    WriteTextFile(Path("out.jsonl"), run.Out);
    std::vector<TraceFrame> frames;
    std::string error;
    ASSERT_TRUE(ReadTrace(Path("out.jsonl"), &frames, &error)) << error;
    EXPECT_EQ(frames.size(), 4u);
}

TEST_F(ReplayToolTest, ShotsAreBitmapsImageMagickReads)
{
    ReplayRun run = RunReplay(Folder, {"--frames", "5", "--shots", "pictures", "--every", "2"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_FALSE(Exists("pictures/frame-000001.bmp"));
    EXPECT_FALSE(Exists("pictures/frame-000003.bmp"));
    EXPECT_FALSE(Exists("pictures/frame-000005.bmp"));
    for (const char* name : {"pictures/frame-000002.bmp", "pictures/frame-000004.bmp"}) {
        ASSERT_TRUE(Exists(name)) << name;
        int status = 0;
        // The error stream is joined in, so a failing identify shows its reason in the message
        // below.
        std::string out = CommandOutput("identify -format '%m %w %h' '" + Path(name) + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << out;
        // ImageMagick names the format BMP3 or BMP by the header version it finds.
        EXPECT_TRUE(out == "BMP 1024 768" || out == "BMP3 1024 768") << name << ": " << out;
    }

    // Here "every" is only the folder's name. Without the --every option each frame gets its
    // picture.
    run = RunReplay(Folder, {"--frames", "2", "--shots", "every"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Exists("every/frame-000001.bmp"));
    EXPECT_TRUE(Exists("every/frame-000002.bmp"));
    EXPECT_FALSE(Exists("every/frame-000003.bmp"));
}

// F12 in the script is the game's own screenshot key: "screen.bmp" after each frame it is
// held, except in the pass that ends the program. The tool's picture of that frame is the same file.
TEST_F(ReplayToolTest, F12WritesTheGamesScreenshot)
{
    WriteTextFile(Path("f12.txt"), "2 F12\n");
    ReplayRun run = RunReplay(Folder, {"--frames", "3", "--input", "f12.txt", "--shots", "pictures"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    ASSERT_TRUE(Exists("screen.bmp"));
    // A script line holds until the next one, so F12 is still down in frame 3. That is the pass
    // that ends the run, so screen.bmp keeps the picture of frame 2.
    EXPECT_TRUE(SameFileBytes(Path("screen.bmp"), Path("pictures/frame-000002.bmp")));

    WriteTextFile(Path("f12.txt"), "1\n");
    // The first run's picture must go, or the check below would find it.
    unlink(Path("screen.bmp").c_str());
    run = RunReplay(Folder, {"--frames", "3", "--input", "f12.txt"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_FALSE(Exists("screen.bmp"));
}

TEST_F(ReplayToolTest, EscEndsTheRunWithItsFrame)
{
    // The line for frame 31 is valid but never played, and the text after '#' is ignored.
    WriteTextFile(Path("esc.txt"), "1 LEFT\n30 ESC   # quits after frame 30\n31 LEFT\n");
    ReplayRun run = RunReplay(Folder, {"--frames", "100", "--input", "esc.txt", "--trace", "t.jsonl"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::vector<TraceFrame> frames;
    std::string error;
    ASSERT_TRUE(ReadTrace(Path("t.jsonl"), &frames, &error)) << error;
    ASSERT_EQ(frames.size(), 31u);
    EXPECT_EQ(frames.back().F, 30);
    // LEFT is held in frames 1 to 29 only: the ESC line holds nothing else.
    EXPECT_EQ(frames.back().Ship[0], 412 - 29 * 5);

    WriteTextFile(Path("esc.txt"), "1 ESC\n");
    run = RunReplay(Folder, {"--frames", "100", "--input", "esc.txt", "--trace", "t.jsonl"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    ASSERT_TRUE(ReadTrace(Path("t.jsonl"), &frames, &error)) << error;
    // The frame with ESC is still played and traced, so even ESC in frame 1 leaves two lines,
    // frames 0 and 1. The count also relies on ReadTrace replacing the 31 frames read before.
    EXPECT_EQ(frames.size(), 2u);
}

// Without --frames a demo runs to its last line, as if that line's frame were given;
// a script that is no demo still needs --frames.
TEST_F(ReplayToolTest, DemoRunsToItsLastLineWithoutFrames)
{
    struct Case {
        const char* Name;
        const char* Text;
        int32_t Frames;  // the frame of its last whole line
    };
    // In the third case "26 LE" has no line end: it is dropped as unfinished, not refused as an
    // unknown key, and the run ends at 20. The fourth has --joystick in the demo's first line and
    // not on the command line.
    const Case cases[] = {
        {"ended with Esc", "# kelmar 1.0.0 demo\n1 LEFT\n12 RIGHT SPACE\n30 ESC\n", 30},
        {"ended otherwise: the length line", "# kelmar 1.0.0 demo\n1 LEFT\n12 RIGHT\n45 RIGHT\n", 45},
        {"cut short by a kill", "# kelmar 1.0.0 demo\n1 LEFT\n12 RIGHT\n20 UP\n26 LE", 20},
        {"recorded with a joystick", "# kelmar 1.0.0 demo --joystick\n1 JX=200\n17 JX=-90 JB=0\n", 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteTextFile(Path("demo.txt"), c.Text);
        ReplayRun run = RunReplay(Folder, {"--input", "demo.txt", "--trace", "own.jsonl"});
        ASSERT_EQ(run.Status, 0) << run.Err;
        // Running to the demo's own end must not be reported as a run that stopped early.
        EXPECT_EQ(run.Err.find("ended after"), std::string::npos) << run.Err;
        run =
            RunReplay(Folder, {"--frames", std::to_string(c.Frames), "--input", "demo.txt", "--trace", "given.jsonl"});
        ASSERT_EQ(run.Status, 0) << run.Err;
        std::vector<uint8_t> own = ReadFileBytes(Path("own.jsonl"));
        EXPECT_EQ(own, ReadFileBytes(Path("given.jsonl")));
        std::vector<TraceFrame> frames;
        std::string error;
        ASSERT_TRUE(ReadTrace(Path("own.jsonl"), &frames, &error)) << error;
        // Equal traces alone could both stop at a wrong frame, so the last frame is checked as
        // well.
        EXPECT_EQ(frames.back().F, c.Frames);
    }

    // Frames is not used for these. A first line without any input line after it gives no frame to
    // run to.
    const Case refused[] = {
        {"no demo", "1 LEFT\n30 ESC\n", 0},
        {"a demo's first line only", "# kelmar 1.0.0 demo\n", 0},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.Name);
        WriteTextFile(Path("demo.txt"), c.Text);
        ReplayRun run = RunReplay(Folder, {"--input", "demo.txt", "--trace", "t.jsonl"});
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find("--frames N is required: "), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("Try 'kelmar-replay --help'"), std::string::npos) << run.Err;
    }
}

TEST_F(ReplayToolTest, SameScriptGivesTheSameTrace)
{
    // The keys change several times, and the bare 230 lets go of all of them until 250.
    WriteTextFile(Path("play.txt"), "1 CTRL LEFT\n60 SHIFT UP\n120 SPACE RIGHT\n180 CTRL SPACE DOWN\n230\n250 CTRL\n");
    for (const char* trace : {"a.jsonl", "b.jsonl"}) {
        ReplayRun run = RunReplay(Folder, {"--frames", "320", "--input", "play.txt", "--trace", trace});
        ASSERT_EQ(run.Status, 0) << run.Err;
    }
    EXPECT_TRUE(SameFileBytes(Path("a.jsonl"), Path("b.jsonl")));
    std::vector<TraceFrame> frames;
    std::string error;
    ASSERT_TRUE(ReadTrace(Path("a.jsonl"), &frames, &error)) << error;
    ASSERT_EQ(frames.size(), 321u);
    // The run is long enough for enemies to come and shoot: the traces compare real play.
    EXPECT_FALSE(frames[320].Enemies.empty());
}

}  // namespace
