// The whole program on the headless device: every fatal set-up step, and the
// main loop driven pass by pass through the pass hook. Each run is a child process.
#include "app/shell.h"
#include "tests/support/child_process.h"
#include "fault.h"
#include "gfx/display.h"
#include "headless/headless.h"
#include "input/joystick.h"
#include "resource.h"
#include "sound/sound.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const int MaxPasses = 256;

// What a child run reports back, in memory shared with the parent.
struct ProgramRun {
    int Passes;                 // main-loop passes (PeekMessageA calls)
    int Presents;               // primary surface shown, in all
    int PresentsAt[MaxPasses];  // ... at the start of each pass
    uint32_t DrawGenerationAt[MaxPasses];
    int BoxCount;
    char BoxText[4][256];
    char BoxCaption[4][64];
    bool BoxWindowVisible[4];
    int BoxesAfterSecondReport;  // after the releases and FatalError were run once more
    bool DisplayOpenAfter;
    bool WindowExistsAfter;
    bool DirectDrawNullAfter;
    int Flag[8];  // whatever a script wants to report
};

ProgramRun* Outcome = nullptr;
void (*Script)(int pass) = nullptr;
// What the process had seen before the run (a child inherits its parent's device state).
int PresentBase = 0;
size_t BoxBase = 0;

void PassHook()
{
    int pass = Outcome->Passes++;
    if (pass < MaxPasses) {
        Outcome->PresentsAt[pass] = HeadlessPresentCount() - PresentBase;
        Outcome->DrawGenerationAt[pass] = DrawSurface ? DrawSurface->Generation : 0;
    }
    if (Script)
        Script(pass);
    if (pass == 5000)
        HeadlessRequestClose();  // a script that never ends the program still ends
}

// Runs WinMain in a child after setup; the script is called at the start of every pass.
ChildOutcome RunProgram(void (*setup)(), void (*script)(int pass))
{
    if (!Outcome)
        Outcome = (ProgramRun*)SharedBlock(sizeof(ProgramRun));
    memset(Outcome, 0, sizeof(*Outcome));
    return RunInChild([=]() {
        if (setup)
            setup();
        Script = script;
        PresentBase = HeadlessPresentCount();
        BoxBase = HeadlessMessageBoxes().size();
        HeadlessSetPassHook(PassHook);
        int result = WinMain(GetModuleHandleA(nullptr), nullptr, (LPSTR) "", SW_SHOWDEFAULT);
        Outcome->Presents = HeadlessPresentCount() - PresentBase;
        std::vector<HeadlessMessageBox> boxes(HeadlessMessageBoxes().begin() + (long)BoxBase,
                                              HeadlessMessageBoxes().end());
        Outcome->BoxCount = (int)boxes.size();
        for (size_t i = 0; i < boxes.size() && i < 4; i++) {
            snprintf(Outcome->BoxText[i], sizeof(Outcome->BoxText[i]), "%s", boxes[i].Text.c_str());
            snprintf(Outcome->BoxCaption[i], sizeof(Outcome->BoxCaption[i]), "%s", boxes[i].Caption.c_str());
            Outcome->BoxWindowVisible[i] = boxes[i].WindowVisible;
        }
        Outcome->DisplayOpenAfter = HeadlessDisplayOpen();
        Outcome->WindowExistsAfter = IsWindow(MainWindow);
        Outcome->DirectDrawNullAfter = DirectDrawObject == nullptr && PrimarySurface == nullptr
            && DrawSurface == nullptr && ProbeSurface == nullptr;
        // Everything released already: a second round of teardown must be harmless.
        ReleaseDirectDraw();
        ReleaseSound();
        ReleaseJoystick();
        FatalError(MainWindow, "Again");
        Outcome->BoxesAfterSecondReport = (int)(HeadlessMessageBoxes().size() - BoxBase);
        return result;
    });
}

// "Программа прервана\nОшибка в <step>" in Windows-1251.
std::string FatalText(const char* step)
{
    return std::string("\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 \xEF\xF0\xE5\xF0\xE2\xE0\xED\xE0\n"
                       "\xCE\xF8\xE8\xE1\xEA\xE0 \xE2 ")
        + step;
}

std::string FatalTextUtf8(const char* step)
{
    return std::string("Программа прервана\nОшибка в ") + step;
}

struct FatalCase {
    const char* Name;
    void (*Setup)();
    std::vector<const char*> Steps;  // message boxes expected, in order
};

void PrintTo(const FatalCase& c, std::ostream* os)
{
    *os << c.Name;
}

class FatalStep : public ::testing::TestWithParam<FatalCase> { };

TEST_P(FatalStep, ReportsItsStepsAndExitsZero)
{
    const FatalCase& c = GetParam();
    ChildOutcome out = RunProgram(c.Setup, nullptr);
    ASSERT_TRUE(out.Exited) << "signal " << out.Status << "\n" << out.Stderr;
    EXPECT_EQ(out.Status, 0) << out.Stderr;
    ASSERT_EQ(Outcome->BoxCount, (int)c.Steps.size()) << out.Stderr;
    for (size_t i = 0; i < c.Steps.size(); i++) {
        EXPECT_EQ(Outcome->BoxText[i], FatalText(c.Steps[i])) << "box " << i;
        EXPECT_STREQ(Outcome->BoxCaption[i], "Kelmar");
        EXPECT_FALSE(Outcome->BoxWindowVisible[i]) << "the window is hidden before the box is shown";
        EXPECT_NE(out.Stderr.find("Kelmar: " + FatalTextUtf8(c.Steps[i])), std::string::npos) << out.Stderr;
    }
    EXPECT_EQ(Outcome->Passes, 0) << "no main loop after a failed set-up";
    EXPECT_EQ(Outcome->Presents, 0);
    EXPECT_FALSE(Outcome->DisplayOpenAfter);
    EXPECT_FALSE(Outcome->WindowExistsAfter);
    EXPECT_TRUE(Outcome->DirectDrawNullAfter);
    EXPECT_EQ(Outcome->BoxesAfterSecondReport, Outcome->BoxCount + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Program, FatalStep,
    ::testing::Values(
        FatalCase{"RegisterClass", [] { FaultArm("window.RegisterClassA"); }, {}},
        FatalCase{"CreateWindow", [] { FaultArm("window.CreateWindowExA"); }, {}},
        FatalCase{
            "DirectDrawCreateEx", [] { FaultArm("ddraw.DirectDrawCreateEx"); }, {"DirectDrawCreate", "InitDirectDraw"}},
        FatalCase{"NoDisplay", [] { HeadlessSetDisplayAvailable(false); }, {"DirectDrawCreate", "InitDirectDraw"}},
        FatalCase{"SetCooperativeLevel",
                  [] { FaultArm("ddraw.SetCooperativeLevel"); },
                  {"SetCooperativeLevel", "InitDirectDraw"}},
        FatalCase{"SetDisplayMode", [] { FaultArm("ddraw.SetDisplayMode"); }, {"SetDisplayMode", "InitDirectDraw"}},
        FatalCase{"PrimarySurface",
                  [] { FaultArm("ddraw.CreateSurface.primary"); },
                  {"CreateMainSurfaces", "InitDirectDraw"}},
        FatalCase{"BackBuffer", [] { FaultArm("ddraw.GetAttachedSurface"); }, {"CreateMainSurfaces", "InitDirectDraw"}},
        FatalCase{
            "DrawSurface", [] { FaultArm("ddraw.CreateSurface.offscreen"); }, {"CreateMainSurfaces", "InitDirectDraw"}},
        FatalCase{"ProbeSurface",
                  [] { FaultArm("ddraw.CreateSurface.offscreen", 1, 1); },
                  {"CreateMainSurfaces", "InitDirectDraw"}},
        FatalCase{"MemoryMode0", [] { MemoryMode = 0; }, {"CreateMainSurfaces", "InitDirectDraw"}},
        FatalCase{"MemoryMode2NoVideoMemory", [] { MemoryMode = 2; }, {"CreateMainSurfaces", "InitDirectDraw"}},
        FatalCase{"MemoryMode7", [] { MemoryMode = 7; }, {"CreateMainSurfaces", "InitDirectDraw"}}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.Name); });

struct LoopCase {
    const char* Name;
    void (*Setup)();
    void (*Script)(int pass);
    int Presents;       // frames shown in all
    int Passes;         // passes of the main loop, the one that removes WM_QUIT included
    bool WindowExists;  // the window still exists after WinMain returned
};

void PrintTo(const LoopCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MainLoop : public ::testing::TestWithParam<LoopCase> { };

TEST_P(MainLoop, RunsFramesAsScripted)
{
    const LoopCase& c = GetParam();
    ChildOutcome out = RunProgram(c.Setup, c.Script);
    ASSERT_TRUE(out.Exited) << "signal " << out.Status << "\n" << out.Stderr;
    EXPECT_EQ(out.Status, 0) << out.Stderr;
    EXPECT_EQ(Outcome->BoxCount, 0) << Outcome->BoxText[0];
    EXPECT_EQ(Outcome->Presents, c.Presents);
    EXPECT_EQ(Outcome->Passes, c.Passes);
    EXPECT_EQ(Outcome->WindowExistsAfter, c.WindowExists);
    EXPECT_FALSE(Outcome->DisplayOpenAfter);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(Outcome->Flag[i], 0) << "flag " << i << " raised by the script";
}

INSTANTIATE_TEST_SUITE_P(
    Program, MainLoop,
    ::testing::Values(
        // Esc held from pass 9: that pass's frame is still shown, then the window goes;
        // pass 10 removes WM_QUIT.
        LoopCase{"EscEndsAfterTheCurrentFrame", nullptr,
                 [](int pass) {
                     if (pass == 9)
                         HeadlessSetKey(VK_ESCAPE, true);
                 },
                 10, 11, false},
        LoopCase{"QuitRequestedEndsLikeEsc", nullptr,
                 [](int pass) {
                     if (pass == 4)
                         QuitRequested = 1;
                 },
                 5, 6, false},
        // WM_CLOSE is posted and removed in pass 5 itself; DefWindowProcA destroys the window.
        LoopCase{"CloseFromTheDesktopEndsLikeEsc", nullptr,
                 [](int pass) {
                     if (pass == 5)
                         HeadlessRequestClose();
                 },
                 5, 7, false},
        // 11,000 mouse moves wait as one, so the close behind them ends the program in the next pass.
        LoopCase{"CloseBehindAMouseFloodEndsAtOnce", nullptr,
                 [](int pass) {
                     if (pass != 5)
                         return;
                     for (int i = 0; i < 11000; i++)
                         PostMessageA(MainWindow, WM_MOUSEMOVE, 0, MAKELONG(i % 1024, i % 768));
                     HeadlessRequestClose();
                 },
                 6, 8, false},
        // Minimized in passes 3 to 9: no frame runs and nothing is drawn.
        LoopCase{"NoFramesWhileMinimized", nullptr,
                 [](int pass) {
                     if (pass == 3)
                         HeadlessMinimize(true);
                     if (pass >= 4 && pass <= 10)
                         Outcome->Flag[0] |= Outcome->PresentsAt[pass] != 3
                             || Outcome->DrawGenerationAt[pass] != Outcome->DrawGenerationAt[4];
                     if (pass == 10)
                         HeadlessMinimize(false);
                     if (pass == 14)
                         HeadlessSetKey(VK_ESCAPE, true);
                 },
                 8, 16, false},
        // A window that merely loses the focus keeps running.
        LoopCase{"FocusLossKeepsRunning", nullptr,
                 [](int pass) {
                     if (pass == 2)
                         HeadlessSetFocus(false);
                     if (pass == 6)
                         HeadlessSetKey(VK_ESCAPE, true);
                 },
                 7, 8, false},
        LoopCase{"LostPrimaryIsRestored", nullptr,
                 [](int pass) {
                     if (pass == 4) {
                         PrimarySurface->Lost = true;
                         DrawSurface->Lost = true;
                     }
                     if (pass == 5)
                         Outcome->Flag[0] = PrimarySurface->Lost || DrawSurface->Lost || Outcome->PresentsAt[5] != 5;
                     if (pass == 7)
                         HeadlessSetKey(VK_ESCAPE, true);
                 },
                 8, 9, false},
        LoopCase{"PrimaryReportedLostIsRestored", nullptr,
                 [](int pass) {
                     if (pass == 2)
                         FaultArm("ddraw.IsLost", 1);
                     if (pass == 4)
                         HeadlessSetKey(VK_ESCAPE, true);
                 },
                 5, 6, false},
        // Only a lost primary makes the loop look at DrawSurface, so a lost DrawSurface alone stays
        // lost and frames draw nothing (a state our surfaces never get into outside tests).
        LoopCase{"LostDrawSurfaceAloneStaysLost", nullptr,
                 [](int pass) {
                     if (pass == 4)
                         DrawSurface->Lost = true;
                     if (pass == 8)
                         Outcome->Flag[0] = !DrawSurface->Lost;
                     if (pass == 8)
                         HeadlessSetKey(VK_ESCAPE, true);
                 },
                 4, 10, false},
        // Without a primary surface the loop ends at once; the window is left to the process exit.
        LoopCase{"NoPrimaryEndsTheLoop", nullptr,
                 [](int pass) {
                     if (pass == 3)
                         ReleaseDirectDraw();
                 },
                 3, 4, true}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.Name); });

TEST(Program, StartsShownActiveFullScreenWithIconAndHiddenCursor)
{
    ChildOutcome out = RunProgram(nullptr, [](int pass) {
        if (pass != 0)
            return;
        int width = 0, height = 0, bpp = 0;
        HeadlessDisplayMode(&width, &height, &bpp);
        HICON icon = HeadlessWindowIcon();
        Outcome->Flag[0] = !HeadlessWindowVisible();
        Outcome->Flag[1] = HeadlessCursorVisible();
        Outcome->Flag[2] = !icon || icon->Id != 101 || icon->Width != 32 || icon->Height != 32;
        Outcome->Flag[3] = width != 1024 || height != 768 || bpp != 16 || ScreenBpp != 16 || ColorKey != 0xF81F;
        Outcome->Flag[4] = !Active || !HeadlessDisplayOpen();
        Outcome->Flag[5] = PrimarySurface->BytesPerPixel != 2 || DrawSurface->Width != 1024
            || DrawSurface->Height != 768 || ProbeSurface->Width != 16 || ProbeSurface->Height != 16 || !BackBuffer;
        HeadlessSetKey(VK_ESCAPE, true);
    });
    ASSERT_TRUE(out.Exited) << out.Stderr;
    EXPECT_EQ(out.Status, 0);
    EXPECT_EQ(Outcome->Flag[0], 0) << "window shown";
    EXPECT_EQ(Outcome->Flag[1], 0) << "cursor hidden";
    EXPECT_EQ(Outcome->Flag[2], 0) << "icon 101, 32 x 32";
    EXPECT_EQ(Outcome->Flag[3], 0) << "1024 x 768 x 16, key 0xF81F";
    EXPECT_EQ(Outcome->Flag[4], 0) << "active, display open";
    EXPECT_EQ(Outcome->Flag[5], 0) << "surfaces";
    EXPECT_EQ(Outcome->Presents, 1);
}

}  // namespace
