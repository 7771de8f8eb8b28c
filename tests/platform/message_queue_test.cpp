// The window and message queue: order of posted messages, WM_QUIT and
// WM_TIMER last, messages sent at once by ShowWindow, DestroyWindow and the
// desktop, and what a destroyed window still answers.
#include "device.h"
#include "fault.h"
#include "headless/headless.h"
#include "resource.h"
#include "win32.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const UINT TestMessage = 0x0401;  // a message of the program's own range

struct Seen {
    UINT Message;
    WPARAM WParam;
};

// The window procedure is a free function, so what it sees is kept in a global. SetUp empties it,
// and tests clear it again just before the step they measure.
std::vector<Seen> Received;    // messages that reached the window procedure
// Each WM_DESTROY overwrites this, so it speaks for the latest destroyed window.
bool DestroyedInside = false;  // the window still existed while WM_DESTROY ran

// The message is recorded before DefWindowProcA gets it. When the default handling of WM_CLOSE
// destroys the window, WM_CLOSE therefore stands ahead of WM_DESTROY in the record.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Received.push_back({message, wParam});
    // IsWindow is asked first, then a nested DestroyWindow has to report failure. Both must hold
    // for the flag to become true.
    if (message == WM_DESTROY)
        DestroyedInside = IsWindow(window) && !DestroyWindow(window);
    return DefWindowProcA(window, message, wParam, lParam);
}

class MessageQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window = CreateTestWindow(RecordingProc, "queue-test");
        ASSERT_NE(Window, nullptr);
        // Draining comes before clearing, because a peek can itself send messages to the window
        // procedure and so add to the record.
        Drain();
        Received.clear();
    }

    void TearDown() override
    {
        // A test may have destroyed its window already, in which case this call just returns
        // false.
        DestroyWindow(Window);
        // The hook runs on every peek, so it has to be off before Drain starts peeking.
        HeadlessSetPassHook(nullptr);
        Drain();
        FaultClearAll();
    }

    // Removes whatever is waiting, WM_QUIT included.
    static void Drain()
    {
        MSG msg;
        // The bound ends the loop even if a timer or hook keeps supplying messages.
        for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); i++) {
        }
    }

    // Takes one message without dispatching it, and answers WM_NULL when nothing is waiting.
    // Messages sent during the peek still reach the window procedure and land in Received.
    static UINT Next()
    {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            return WM_NULL;
        return msg.message;
    }

    HWND Window = nullptr;
};

TEST_F(MessageQueue, PostedMessagesComeInOrderThenQuitThenTimer)
{
    ASSERT_NE(SetTimer(Window, 1, 100, nullptr), 0u);
    // Ten periods of 100 ms go by at once, yet only one WM_TIMER is expected below: missed periods
    // are not made up.
    HeadlessSetClock(HeadlessClock() + 1000);  // the timer is long due
    // Quit is posted ahead of the two ordinary messages and must still come out after them.
    PostQuitMessage(3);
    PostMessageA(Window, TestMessage, 1, 0);
    PostMessageA(Window, WM_CHAR, 'x', 0);

    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, TestMessage) << "PM_NOREMOVE leaves it waiting";
    EXPECT_EQ(Next(), TestMessage);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_CHAR);
    EXPECT_EQ(msg.hwnd, Window);
    EXPECT_EQ(msg.wParam, (WPARAM)'x');
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.hwnd, nullptr);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_TIMER);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(Next(), (UINT)WM_NULL) << "the next period has not passed yet";
    EXPECT_TRUE(Received.empty()) << "nothing is dispatched by PeekMessageA";
    EXPECT_TRUE(KillTimer(Window, 1));
    EXPECT_FALSE(KillTimer(Window, 1));
}

// Mouse moves are folded into one with the latest position, placed behind what came
// before; a full queue refuses the program's own messages, never a close, an
// activation, a key or a mouse message.
TEST_F(MessageQueue, MouseMovesFoldAndAFullQueueKeepsStateMessages)
{
    // The move to (1, 1) goes in ahead of TestMessage, but folding with the later ones puts the
    // single remaining move behind it, at (3, 3).
    PostMessageA(Window, WM_MOUSEMOVE, 0, MAKELONG(1, 1));
    PostMessageA(Window, TestMessage, 7, 0);
    PostMessageA(Window, WM_MOUSEMOVE, 0, MAKELONG(2, 2));
    PostMessageA(Window, WM_MOUSEMOVE, 0, MAKELONG(3, 3));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, TestMessage);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_MOUSEMOVE);
    EXPECT_EQ(msg.lParam, MAKELONG(3, 3));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    int taken = 0;
    // The post is tried before the counter is compared, so a refusal ends the loop with the number
    // accepted. The 20000 only keeps the loop finite if no refusal comes.
    while (PostMessageA(Window, TestMessage, 0, 0) && taken < 20000)
        taken++;
    EXPECT_EQ(taken, 10000);
    // No mouse move is waiting at this point, so the one posted here has nothing to fold into and
    // keeps its place at the front. The array doubles as the order expected on the way out.
    const UINT kept[] = {WM_MOUSEMOVE,  WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN,  WM_KEYUP,
                         WM_SYSKEYDOWN, WM_SYSKEYUP,    WM_CHAR,      WM_ACTIVATE, WM_CLOSE};
    for (UINT message : kept)
        EXPECT_TRUE(PostMessageA(Window, message, 0, 0)) << message;
    // The fillers are skipped while the queue is emptied, which leaves just the messages that were
    // let in above the limit.
    std::vector<UINT> last;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message != TestMessage)
            last.push_back(msg.message);
    EXPECT_EQ(last, std::vector<UINT>(std::begin(kept), std::end(kept)));
}

TEST_F(MessageQueue, TimerIsDueOnlyAfterItsInterval)
{
    // Set at 5000 with an interval of 1000, the timer is due at 6000. The loop stops at 5990,
    // after roughly 990 empty peeks of 1 ms each. A timer firing early would end it sooner and
    // leave the count short.
    HeadlessSetClock(5000);
    SetTimer(Window, 7, 1000, nullptr);
    int empty = 0;
    while (HeadlessClock() < 5990 && Next() == WM_NULL)
        empty++;
    EXPECT_GT(empty, 900) << "every empty PeekMessageA reads the clock once";
    HeadlessSetClock(6001);
    EXPECT_EQ(Next(), (UINT)WM_TIMER);
    KillTimer(Window, 7);
}

TEST_F(MessageQueue, DispatchRunsTheWindowProcedure)
{
    PostMessageA(Window, WM_KEYDOWN, VK_LEFT, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // An arrow key stands for no character, so nothing is to be translated; the key message itself
    // still goes to the window procedure.
    EXPECT_FALSE(TranslateMessage(&msg));
    DispatchMessageA(&msg);
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_EQ(Received[0].Message, (UINT)WM_KEYDOWN);
    EXPECT_EQ(Received[0].WParam, (WPARAM)VK_LEFT);
    // This bypasses the queue: the record grows without a peek or a dispatch.
    SendMessageA(Window, WM_MOUSEMOVE, 0, 0);
    ASSERT_EQ(Received.size(), 2u) << "sent messages run at once";
}

TEST_F(MessageQueue, ShowWindowSendsActivation)
{
    // The steps run on one window, each starting from the state the one before left, so their
    // order matters. The second SW_MINIMIZE and the second SW_HIDE change nothing and send
    // nothing. In WParam the low word is the activation state and the high word the minimized
    // flag: minimizing gives MAKELONG(0, 1), which is 0x10000. A minimized window still counts as
    // visible; only hiding clears that.
    struct Step {
        int Command;
        bool SendsActivate;
        WPARAM WParam;
        bool Visible;
    } steps[] = {
        {SW_SHOWDEFAULT, true, (WPARAM)MAKELONG(WA_ACTIVE, 0), true},
        {SW_SHOW, false, 0, true},  // already active
        {SW_MINIMIZE, true, (WPARAM)(DWORD)MAKELONG(WA_INACTIVE, 1), true},
        {SW_MINIMIZE, false, 0, true},
        {SW_RESTORE, true, (WPARAM)MAKELONG(WA_ACTIVE, 0), true},
        {SW_HIDE, true, (WPARAM)MAKELONG(WA_INACTIVE, 0), false},
        {SW_HIDE, false, 0, false},
        {SW_SHOWMINIMIZED, true, (WPARAM)(DWORD)MAKELONG(WA_ACTIVE, 1), true},
        {SW_SHOWNORMAL, true, (WPARAM)MAKELONG(WA_ACTIVE, 0), true},
    };
    for (const Step& s : steps) {
        // Clearing here ties the count below to this one command.
        Received.clear();
        ShowWindow(Window, s.Command);
        ASSERT_EQ(Received.size(), s.SendsActivate ? 1u : 0u) << "command " << s.Command;
        if (s.SendsActivate) {
            EXPECT_EQ(Received[0].Message, (UINT)WM_ACTIVATE);
            EXPECT_EQ(Received[0].WParam, s.WParam) << "command " << s.Command;
        }
        EXPECT_EQ(HeadlessWindowVisible(), s.Visible) << "command " << s.Command;
    }
    EXPECT_EQ(Next(), (UINT)WM_NULL) << "activation is sent, never posted";
}

TEST_F(MessageQueue, DesktopEventsArriveAtTheNextPeek)
{
    // The window is made active first, so that the desktop's changes below start from a known
    // state.
    ShowWindow(Window, SW_SHOW);
    Received.clear();
    HeadlessMinimize(true);
    EXPECT_TRUE(Received.empty()) << "nothing happens before the program looks";
    // The peek returns no message because the activation is sent straight to the window procedure
    // while the peek runs.
    EXPECT_EQ(Next(), (UINT)WM_NULL);
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_EQ(HIWORD(Received[0].WParam), 1) << "the minimized flag";
    EXPECT_FALSE(DeviceHasFocus());
    HeadlessMinimize(false);
    Next();
    ASSERT_EQ(Received.size(), 2u);
    EXPECT_EQ(Received[1].WParam, (WPARAM)MAKELONG(WA_ACTIVE, 0));
    EXPECT_TRUE(DeviceHasFocus());
    HeadlessSetFocus(false);
    Next();
    ASSERT_EQ(Received.size(), 3u);
    EXPECT_EQ(Received[2].WParam, (WPARAM)MAKELONG(WA_INACTIVE, 0));
    HeadlessSetFocus(true);
    Next();
    EXPECT_EQ(Received.size(), 4u);

    // A close request is posted, and DefWindowProcA turns it into DestroyWindow.
    HeadlessRequestClose();
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_CLOSE);
    DispatchMessageA(&msg);
    EXPECT_FALSE(IsWindow(Window));
    EXPECT_EQ(Received.back().Message, (UINT)WM_DESTROY);
}

TEST_F(MessageQueue, PassHookRunsBeforeTheQueueIsLookedAt)
{
    // A static can be reached from a lambda without captures, which a local variable could not.
    static HWND target;
    target = Window;
    HeadlessSetPassHook([] { PostMessageA(target, WM_CHAR, 'q', 0); });
    // The queue is empty when this peek begins, so it can find the character only if the hook has
    // posted it first.
    EXPECT_EQ(Next(), (UINT)WM_CHAR);
    HeadlessSetPassHook(nullptr);
    EXPECT_EQ(Next(), (UINT)WM_NULL);
}

TEST_F(MessageQueue, DestroyedWindowIsGoneAndHarmless)
{
    ShowWindow(Window, SW_SHOW);
    // A posted message and a timer are left pending on purpose, to see that the window takes both
    // with it.
    PostMessageA(Window, WM_CHAR, 'a', 0);
    SetTimer(Window, 1, 10, nullptr);
    Received.clear();
    EXPECT_TRUE(DestroyWindow(Window));
    ASSERT_EQ(Received.size(), 1u) << "WM_DESTROY is sent at once, nothing else";
    EXPECT_EQ(Received[0].Message, (UINT)WM_DESTROY);
    EXPECT_TRUE(DestroyedInside) << "inside WM_DESTROY the window exists and a nested destroy does nothing";
    EXPECT_FALSE(HeadlessWindowVisible());
    // The clock goes well past the 10 ms interval, so a timer that had survived would show up in
    // the next peek.
    HeadlessSetClock(HeadlessClock() + 100);
    EXPECT_EQ(Next(), (UINT)WM_NULL) << "its posted messages and timers are gone";
    EXPECT_FALSE(IsWindow(Window));
    EXPECT_FALSE(DestroyWindow(Window));
    EXPECT_FALSE(ShowWindow(Window, SW_HIDE));
    EXPECT_FALSE(UpdateWindow(Window));
    EXPECT_FALSE(PostMessageA(Window, WM_CHAR, 'b', 0));
    EXPECT_EQ(SendMessageA(Window, WM_CHAR, 'c', 0), 0);
    EXPECT_EQ(SetTimer(Window, 2, 100, nullptr), 0u);
    // Still only the WM_DESTROY from before: none of the calls above reached the window procedure.
    EXPECT_EQ(Received.size(), 1u);
}

TEST(Windows, ClassesWindowsAndResources)
{
    // The counter gives each run within one process a new name, since a name used by an earlier
    // run would still be registered.
    static int run = 0;
    std::string name = "classes-test-" + std::to_string(run++);  // classes live as long as the process
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = name.c_str();
    windowClass.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101));
    ASSERT_NE(windowClass.hIcon, nullptr);
    EXPECT_EQ(windowClass.hIcon->Id, 101);
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(102)), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);

    // The armed fault makes one call fail and is then spent, so the same registration succeeds on
    // the next line and fails after that only as a duplicate.
    FaultArm("window.RegisterClassA", 1);
    EXPECT_EQ(RegisterClassA(&windowClass), 0);
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    EXPECT_EQ(RegisterClassA(&windowClass), 0) << "registered already";
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    EXPECT_EQ(CreateWindowExA(0, "no-such-class", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    FaultArm("window.CreateWindowExA", 1);
    EXPECT_EQ(CreateWindowExA(0, name.c_str(), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);

    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND window =
        CreateWindowExA(0, name.c_str(), "", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(HeadlessWindowIcon(), windowClass.hIcon) << "the device gets the class icon";
    EXPECT_TRUE(HeadlessWindowVisible()) << "WS_VISIBLE shows it";
    EXPECT_EQ((HINSTANCE)(intptr_t)GetWindowLongA(window, GWL_HINSTANCE), instance);

    // ShowCursor returns a running count that starts at 0. Hiding takes it to -1 and showing
    // brings it back to 0; the cursor is visible while the count is not negative.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(HeadlessCursorVisible());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(HeadlessCursorVisible());

    // The class uses DefWindowProcA directly, so a sent WM_CLOSE destroys the window before the
    // call returns.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    FaultClearAll();
}

TEST(Keys, AsyncKeyStateFollowsTheDevice)
{
    HeadlessSetKey(VK_F12, true);
    // Bit 0x8000 says that the key is down now.
    EXPECT_TRUE(GetAsyncKeyState(VK_F12) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(VK_ESCAPE) & 0x8000);
    HeadlessReleaseKeys();
    EXPECT_EQ(GetAsyncKeyState(VK_F12), 0);
    // HeadlessClock reads the time without moving it. The two program reads give t and t + 1, and
    // leave the clock at t + 2.
    DWORD t = HeadlessClock();
    EXPECT_EQ(GetTickCount(), t);
    EXPECT_EQ(timeGetTime(), t + 1) << "every read advances the clock 1 ms";
    EXPECT_EQ(HeadlessClock(), t + 2);
}

}  // namespace
