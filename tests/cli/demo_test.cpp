// Demos on the headless device: what the recorder writes for a game played
// with keys and a joystick, and playback in place of the keyboard, checked by
// recording the played-back game. Each run is a child process.
#include "demo_playback.h"
#include "demo_record.h"
#include "frame_runner.h"
#include "input_script.h"
#include "options.h"
#include "trace_file.h"

#include "tests/support/child_process.h"
#include "headless/headless.h"
#include "headless/joystick_script.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// What the test holds live from a frame on (as a script line does), and desktop events.
struct LiveStep {
    int Frame;
    uint32_t Keys;  // virtual-key bits as ScriptKeyCode(i)
    int32_t StickX, StickY;
    uint32_t Buttons;
    int MinimizedPasses;  // before this frame runs, the window stays minimized this many passes; -1: it is closed
};

const LiveStep* Live = nullptr;
int LiveCount = 0;
bool LoopStarted = false, FrameInPass = false;
int FramesDone = 0, MinimizedLeft = 0, NextLive = 0, Passes = 0;
bool Minimized = false;

void OnPresent(const DevicePicture&)
{
    if (LoopStarted && !FrameInPass && !Minimized) {
        FrameInPass = true;
        FramesDone++;
    }
}

void OnPass()
{
    LoopStarted = true;
    FrameInPass = false;
    if (++Passes > 20000)
        HeadlessRequestClose();
    if (Minimized) {
        if (--MinimizedLeft <= 0) {
            Minimized = false;
            HeadlessMinimize(false);
        }
        return;
    }
    while (NextLive < LiveCount && Live[NextLive].Frame <= FramesDone + 1) {
        const LiveStep& s = Live[NextLive++];
        for (int i = 0; i < ScriptKeyCount(); i++)
            HeadlessSetKey(ScriptKeyCode(i), (s.Keys >> i & 1) != 0);
        ScriptedJoystickSet(s.StickX, s.StickY, s.Buttons);
        if (s.MinimizedPasses < 0)
            HeadlessRequestClose();
        if (s.MinimizedPasses > 0) {
            Minimized = true;
            MinimizedLeft = s.MinimizedPasses;
            HeadlessMinimize(true);
        }
    }
}

uint32_t Keys(std::initializer_list<int> virtualKeys)
{
    uint32_t bits = 0;
    for (int vk : virtualKeys)
        for (int i = 0; i < ScriptKeyCount(); i++)
            if (ScriptKeyCode(i) == vk)
                bits |= 1u << i;
    return bits;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct DemoRun {
    const char* Name;
    bool Joystick;  // a joystick is attached
    std::vector<LiveStep> Steps;
    const char* Playback;  // demo to play back, or nullptr
    const char* Expected;  // the recorded demo, without its first line
    const char* Header;    // what the first line says after the version
};

class DemoTest : public ::testing::TestWithParam<DemoRun> { };

TEST_P(DemoTest, RecordsWhatTheGameRead)
{
    const DemoRun& run = GetParam();
    char folder[] = "/tmp/kelmar-demo-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    std::string demo = std::string(folder) + "/demo.txt", played = std::string(folder) + "/played.txt";
    if (run.Playback)
        std::ofstream(played) << run.Playback;
    ChildOutcome outcome = RunInChild([&]() {
        if (chdir(folder) != 0)
            return 3;
        Live = run.Steps.data();
        LiveCount = (int)run.Steps.size();
        if (run.Joystick)
            ScriptedJoystickAttach();
        std::string error;
        if ((run.Playback && !StartPlayback(played, &error)) || !StartRecording(demo, &error))
            return 4;
        AttachDemoTaps();
        HeadlessSetPassHook(OnPass);
        HeadlessSetPresentHook(OnPresent);
        WinMain(GetModuleHandleA(nullptr), nullptr, (LPSTR) "", SW_SHOWDEFAULT);
        return FinishDemo(&error) ? 0 : 5;
    });
    ASSERT_TRUE(outcome.Exited) << outcome.Stderr;
    EXPECT_EQ(outcome.Status, 0) << outcome.Stderr;
    std::string expected = "# kelmar " + std::string(ProgramVersion()) + " demo" + run.Header + "\n" + run.Expected;
    EXPECT_EQ(ReadFile(demo), expected);
    // What was recorded reads back as a script, and a joystick demo says so.
    std::vector<ScriptStep> steps;
    ScriptError error;
    DemoHeader header;
    EXPECT_TRUE(ReadInputScript(demo.c_str(), &steps, &error, &header)) << error.Message;
    EXPECT_EQ(header.Program, "kelmar");
    EXPECT_EQ(header.Version, ProgramVersion());
    EXPECT_EQ(header.Joystick, std::string(run.Header) == " --joystick");
    unlink(demo.c_str());
    unlink(played.c_str());
    rmdir(folder);
}

const DemoRun DemoRuns[] = {
    {"KeysHeldAcrossFrames",
     false,
     {{1, 0, 0, 0, 0, 0},
      {5, Keys({VK_LEFT}), 0, 0, 0, 0},
      {9, Keys({VK_LEFT, VK_CONTROL}), 0, 0, 0, 0},
      {20, Keys({VK_SHIFT, VK_F12}), 0, 0, 0, 0},
      {21, Keys({VK_SHIFT}), 0, 0, 0, 0},
      {30, Keys({VK_SPACE, VK_UP, VK_ESCAPE}), 0, 0, 0, 0}},
     nullptr,
     "1\n5 LEFT\n9 LEFT CTRL\n20 SHIFT F12\n21 SHIFT\n30 UP SPACE ESC\n",
     ""},
    // The stick and the buttons as read; without a joystick they are not read at all.
    {"JoystickAsRead",
     true,
     {{1, 0, 0, 0, 0, 0},
      {10, Keys({VK_RIGHT}), -300, 0, 0x5, 0},
      {20, Keys({VK_RIGHT}), -300, 200, 0x80000000u, 0},
      {25, Keys({VK_ESCAPE}), 0, 0, 0, 0}},
     nullptr,
     "1\n10 RIGHT JX=-300 JB=0,2\n20 RIGHT JX=-300 JY=200 JB=31\n25 ESC\n",
     " --joystick"},
    {"JoystickIgnoredWhenAbsent",
     false,
     {{1, 0, -300, 0, 1, 0}, {3, Keys({VK_ESCAPE}), 0, 0, 0, 0}},
     nullptr,
     "1\n3 ESC\n",
     ""},
    // Passes that run no frame are no frames of the demo: the numbers run on without a gap.
    {"MinimizedPassesAreNoFrames",
     false,
     {{1, Keys({VK_LEFT}), 0, 0, 0, 0}, {10, Keys({VK_RIGHT}), 0, 0, 0, 40}, {12, Keys({VK_ESCAPE}), 0, 0, 0, 0}},
     nullptr,
     "1 LEFT\n10 RIGHT\n12 ESC\n",
     ""},
    // Played back, the demo's keys replace the keyboard's (which holds RIGHT SHIFT here), a
    // joystick is hidden when the demo had none, and the recording is the demo again.
    {"PlaybackReplacesTheKeyboard",
     true,
     {{1, Keys({VK_RIGHT, VK_SHIFT}), 100, 0, 1, 0}},
     "# kelmar 1.0.0 demo\n1 LEFT\n30 LEFT CTRL\n40 ESC\n",
     "1 LEFT\n30 LEFT CTRL\n40 ESC\n",
     ""},
    {"PlaybackOfAJoystickDemo",
     true,
     {{1, Keys({VK_UP}), 0, 0, 0, 0}},
     "# kelmar 1.0.0 demo --joystick\n1 JX=-100\n30 CTRL JB=1\n40 ESC\n",
     "1 JX=-100\n30 CTRL JB=1\n40 ESC\n",
     " --joystick"},
    // Esc on the keyboard still quits in the middle of a demo.
    {"PlaybackEndsWithEsc",
     false,
     {{1, 0, 0, 0, 0, 0}, {20, Keys({VK_ESCAPE}), 0, 0, 0, 0}},
     "1 LEFT\n100 ESC\n",
     "1 LEFT\n20 LEFT ESC\n",
     ""},
    // After the demo's last line the player plays on.
    {"PlayerTakesOverAfterTheDemo",
     false,
     {{1, Keys({VK_RIGHT}), 0, 0, 0, 0}, {25, Keys({VK_RIGHT, VK_ESCAPE}), 0, 0, 0, 0}},
     "1 LEFT\n10 UP\n",
     "1 LEFT\n10 UP\n11 RIGHT\n25 RIGHT ESC\n",
     ""},
    // A game that ends without Esc (the window closed) ends the demo with a line for its last frame.
    // The close arrives in the pass that would run frame 50, and ends the game before it.
    {"LastFrameWithoutEsc",
     false,
     {{1, Keys({VK_DOWN}), 0, 0, 0, 0}, {50, Keys({VK_DOWN}), 0, 0, 0, -1}},
     nullptr,
     "1 DOWN\n49 DOWN\n",
     ""},
    // What stays held is written again every 100 frames, counted from the last line, so that a
    // demo cut by a kill plays back to within 100 frames of where it was cut.
    {"HeldInputWrittenEvery100Frames",
     false,
     {{1, Keys({VK_LEFT}), 0, 0, 0, 0}, {260, Keys({VK_RIGHT}), 0, 0, 0, 0}, {420, Keys({VK_ESCAPE}), 0, 0, 0, 0}},
     nullptr,
     "1 LEFT\n101 LEFT\n201 LEFT\n260 RIGHT\n360 RIGHT\n420 ESC\n",
     ""},
    {"HeldUntilTheWindowCloses",
     false,
     {{1, Keys({VK_DOWN}), 0, 0, 0, 0}, {202, Keys({VK_DOWN}), 0, 0, 0, -1}},
     nullptr,
     "1 DOWN\n101 DOWN\n201 DOWN\n",
     ""},
    // A demo recorded before, with no such lines, plays as ever; recorded again it gets them.
    {"PlaybackOfALongHold",
     false,
     {{1, 0, 0, 0, 0, 0}},
     "# kelmar 1.0.0 demo\n1 UP\n150 ESC\n",
     "1 UP\n101 UP\n150 ESC\n",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Runs, DemoTest, ::testing::ValuesIn(DemoRuns),
                         [](const ::testing::TestParamInfo<DemoRun>& info) { return std::string(info.param.Name); });

// Only a demo's own first line says what the demo needs.
TEST(DemoHeaderLine, IsReadFromTheFirstLineOnly)
{
    struct Case {
        const char* Text;
        const char* Program;
        bool Joystick;
    };
    const Case cases[] = {
        {"# kelmar 1.0.0 demo --joystick\n1 JX=5\n", "kelmar", true},
        {"# kelmar 1.0.0 demo\r\n1 LEFT\n", "kelmar", false},
        {"#kelmar 2.1 demo --joystick", "kelmar", true},
        {"# try this with --joystick\n1 JX=5\n", "", false},
        {"1 LEFT\n# kelmar 1.0.0 demo --joystick\n", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        DemoHeader header;
        ReadDemoHeader(c.Text, &header);
        EXPECT_EQ(header.Program, c.Program) << c.Text;
        EXPECT_EQ(header.Joystick, c.Joystick) << c.Text;
    }
    DemoHeader header;
    ReadDemoHeader(DemoHeaderLine("kelmar", "1.2.3", true), &header);
    EXPECT_EQ(header.Version, "1.2.3");
    EXPECT_TRUE(header.Joystick);
}

// A game that never returns from the loop (its display connection is gone and the process ends
// from inside it): FinishOutputsNow leaves a demo that says how long the game ran and a trace of
// every frame, both whole, with nothing else called after it.
TEST(FinishOutputsNow, CompletesTheOutputsOfAGameThatDoesNotReturn)
{
    char folder[] = "/tmp/kelmar-demo-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    std::string demo = std::string(folder) + "/demo.txt", trace = std::string(folder) + "/trace.jsonl";
    ChildOutcome outcome = RunInChild([&]() {
        if (chdir(folder) != 0)
            return 3;
        std::string error;
        if (!StartRecording(demo, &error) || !StartTrace(trace, false, &error))
            return 4;
        AttachDemoTaps();
        HeadlessSetKey(VK_LEFT, true);
        HeadlessSetPassHook([] {
            if (FramesRun() == 20)
                HeadlessSetKey(VK_CONTROL, true);
            if (FramesRun() == 37) {
                FinishOutputsNow();
                FinishOutputsNow();  // once only
                _exit(0);
            }
        });
        WinMain(GetModuleHandleA(nullptr), nullptr, (LPSTR) "", SW_SHOWDEFAULT);
        return 5;
    });
    ASSERT_TRUE(outcome.Exited) << outcome.Stderr;
    EXPECT_EQ(outcome.Status, 0) << outcome.Stderr;
    EXPECT_EQ(ReadFile(demo),
              "# kelmar " + std::string(ProgramVersion()) + " demo\n1 LEFT\n21 LEFT CTRL\n37 LEFT CTRL\n");
    std::string lines = ReadFile(trace);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 38);
    EXPECT_EQ(lines.back(), '\n');
    EXPECT_NE(lines.rfind("{\"f\":37,"), std::string::npos) << lines.substr(lines.size() - 200);
    unlink(demo.c_str());
    unlink(trace.c_str());
    rmdir(folder);
}

}  // namespace
