// The devices' events as window messages: every bit the program reads of the
// key, character, mouse and activation messages, the system-key rule, the
// characters in Windows-1251, the MK_ flags and the double clicks.
#include "events.h"
#include "headless/headless.h"
#include "win32.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Message {
    UINT Id;
    WPARAM WParam;
    LPARAM LParam;
    bool operator==(const Message& other) const
    {
        return Id == other.Id && WParam == other.WParam && LParam == other.LParam;
    }
};

std::ostream& operator<<(std::ostream& out, const Message& m)
{
    return out << std::hex << "{0x" << m.Id << ", 0x" << m.WParam << ", 0x" << m.LParam << "}";
}

std::vector<Message> Sent;  // what reached the window procedure at once

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Sent.push_back({message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

class DeviceEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window = CreateTestWindow(RecordingProc, "events-test", CS_DBLCLKS);
        ASSERT_NE(Window, nullptr);
        ShowWindow(Window, SW_SHOW);
        PostWindowEvent(WindowFocusLost);            // no key held from an earlier test
        HeadlessSetClock(HeadlessClock() + 100000);  // no press to make a double click of
        Posted();
        Sent.clear();
    }

    void TearDown() override
    {
        DestroyWindow(Window);
        Posted();
    }

    // Takes everything posted from the queue.
    static std::vector<Message> Posted()
    {
        std::vector<Message> taken;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            taken.push_back({msg.message, msg.wParam, msg.lParam});
        return taken;
    }

    HWND Window = nullptr;
};

const Message Nothing = {WM_NULL, 0, 0};

// lParam: bits 0-15 the repeat count, 16-23 the scan code, 24 extended, 29 Alt held,
// 30 the key was down before, 31 it is being released. The cases run in order.
TEST_F(DeviceEvents, KeyMessagesPackEveryBitOfLParam)
{
    struct Case {
        int virtualKey, scanCode;
        bool extended;
        KeyAction action;
        unsigned modifiers;
        Message expected;
    };
    const unsigned Alt = ModifierAlt, ShiftControl = ModifierShift | ModifierControl;
    const Case cases[] = {
        {VK_LEFT, 0x4B, true, KeyPressed, 0, {WM_KEYDOWN, VK_LEFT, 0x014B0001}},
        {VK_LEFT, 0x4B, true, KeyRepeated, 0, {WM_KEYDOWN, VK_LEFT, 0x414B0001}},
        {VK_LEFT, 0x4B, true, KeyPressed, 0, {WM_KEYDOWN, VK_LEFT, 0x414B0001}},  // held: was down before
        {VK_LEFT, 0x4B, true, KeyReleased, 0, {WM_KEYUP, VK_LEFT, (LPARAM)0xC14B0001u}},
        {VK_LEFT, 0x4B, true, KeyPressed, 0, {WM_KEYDOWN, VK_LEFT, 0x014B0001}},
        {VK_LEFT, 0x4B, true, KeyReleased, 0, {WM_KEYUP, VK_LEFT, (LPARAM)0xC14B0001u}},
        {'A', 0x1E, false, KeyPressed, ShiftControl, {WM_KEYDOWN, 'A', 0x001E0001}},
        {'A', 0x1E, false, KeyReleased, Alt, {WM_SYSKEYUP, 'A', (LPARAM)0xE01E0001u}},
        // Alt makes every key a system key, and is one itself with or without its modifier flag.
        {VK_MENU, 0x38, false, KeyPressed, 0, {WM_SYSKEYDOWN, VK_MENU, 0x20380001}},
        {'X', 0x2D, false, KeyPressed, Alt, {WM_SYSKEYDOWN, 'X', 0x202D0001}},
        {'X', 0x2D, false, KeyRepeated, Alt, {WM_SYSKEYDOWN, 'X', 0x602D0001}},
        {'X', 0x2D, false, KeyReleased, Alt, {WM_SYSKEYUP, 'X', (LPARAM)0xE02D0001u}},
        {VK_MENU, 0x38, false, KeyReleased, 0, {WM_SYSKEYUP, VK_MENU, (LPARAM)0xE0380001u}},
        {VK_MENU, 0x38, true, KeyPressed, Alt, {WM_SYSKEYDOWN, VK_MENU, 0x21380001}},
        {VK_MENU, 0x38, true, KeyReleased, 0, {WM_SYSKEYUP, VK_MENU, (LPARAM)0xE1380001u}},
        // F10 is a system key of its own.
        {VK_F10, 0x44, false, KeyPressed, 0, {WM_SYSKEYDOWN, VK_F10, 0x00440001}},
        {VK_F10, 0x44, false, KeyReleased, 0, {WM_SYSKEYUP, VK_F10, (LPARAM)0xC0440001u}},
        // The two Ctrl keys are two keys: the second's press is a first one.
        {VK_CONTROL, 0x1D, true, KeyPressed, ModifierControl, {WM_KEYDOWN, VK_CONTROL, 0x011D0001}},
        {VK_CONTROL, 0x1D, false, KeyPressed, ModifierControl, {WM_KEYDOWN, VK_CONTROL, 0x001D0001}},
        {VK_CONTROL, 0x1D, true, KeyReleased, ModifierControl, {WM_KEYUP, VK_CONTROL, (LPARAM)0xC11D0001u}},
        {VK_CONTROL, 0x1D, false, KeyReleased, 0, {WM_KEYUP, VK_CONTROL, (LPARAM)0xC01D0001u}},
        {VK_F12, 0x58, false, KeyPressed, 0, {WM_KEYDOWN, VK_F12, 0x00580001}},
        {VK_F12, 0x58, false, KeyReleased, 0, {WM_KEYUP, VK_F12, (LPARAM)0xC0580001u}},
        {0x5B, 0x5B, true, KeyPressed, 0, {WM_KEYDOWN, 0x5B, 0x015B0001}},
        {0x5B, 0x5B, true, KeyReleased, 0, {WM_KEYUP, 0x5B, (LPARAM)0xC15B0001u}},
    };
    int row = 0;
    for (const Case& c : cases) {
        PostKeyEvent(c.virtualKey, c.scanCode, c.extended, c.action, c.modifiers);
        std::vector<Message> posted = Posted();
        EXPECT_EQ(std::vector<Message>{c.expected}, posted) << "row " << row;
        row++;
    }
}

// Backspace, Tab, Enter and Esc type their own codes on every layout; with Alt they type nothing.
TEST_F(DeviceEvents, ControlKeysAlsoGiveTheirCharacter)
{
    struct Case {
        int virtualKey, scanCode;
        bool extended;
        KeyAction action;
        unsigned modifiers;
        Message key, character;
    };
    const Case cases[] = {
        {VK_BACK, 0x0E, false, KeyPressed, 0, {WM_KEYDOWN, VK_BACK, 0x000E0001}, {WM_CHAR, 0x08, 0x000E0001}},
        {VK_TAB, 0x0F, false, KeyPressed, 0, {WM_KEYDOWN, VK_TAB, 0x000F0001}, {WM_CHAR, 0x09, 0x000F0001}},
        {VK_RETURN, 0x1C, false, KeyPressed, 0, {WM_KEYDOWN, VK_RETURN, 0x001C0001}, {WM_CHAR, 0x0D, 0x001C0001}},
        {VK_RETURN, 0x1C, true, KeyPressed, 0, {WM_KEYDOWN, VK_RETURN, 0x011C0001}, {WM_CHAR, 0x0D, 0x011C0001}},
        {VK_ESCAPE, 0x01, false, KeyPressed, 0, {WM_KEYDOWN, VK_ESCAPE, 0x00010001}, {WM_CHAR, 0x1B, 0x00010001}},
        {VK_ESCAPE, 0x01, false, KeyRepeated, 0, {WM_KEYDOWN, VK_ESCAPE, 0x40010001}, {WM_CHAR, 0x1B, 0x40010001}},
        {VK_ESCAPE, 0x01, false, KeyReleased, 0, {WM_KEYUP, VK_ESCAPE, (LPARAM)0xC0010001u}, Nothing},
        {VK_RETURN, 0x1C, false, KeyReleased, ModifierAlt, {WM_SYSKEYUP, VK_RETURN, (LPARAM)0xE01C0001u}, Nothing},
        {VK_RETURN, 0x1C, false, KeyPressed, ModifierAlt, {WM_SYSKEYDOWN, VK_RETURN, 0x201C0001}, Nothing},
        {VK_SPACE, 0x39, false, KeyPressed, 0, {WM_KEYDOWN, VK_SPACE, 0x00390001}, Nothing},
        {'Q', 0x10, false, KeyPressed, 0, {WM_KEYDOWN, 'Q', 0x00100001}, Nothing},
    };
    for (const Case& c : cases) {
        PostKeyEvent(c.virtualKey, c.scanCode, c.extended, c.action, c.modifiers);
        std::vector<Message> expected = {c.key};
        if (c.character.Id != WM_NULL)
            expected.push_back(c.character);
        EXPECT_EQ(expected, Posted()) << std::hex << c.key.LParam;
    }
}

TEST_F(DeviceEvents, CharactersArriveInWindows1251)
{
    struct Case {
        uint32_t codePoint;
        int byte;  // -1: not in the code page, nothing arrives
    };
    const Case cases[] = {
        {'a', 'a'},     {' ', ' '},     {'~', '~'},     {0x0416, 0xC6}, {0x0436, 0xE6}, {0x0401, 0xA8}, {0x0451, 0xB8},
        {0x20AC, 0x88}, {0x2116, 0xB9}, {0x00A0, 0xA0}, {0x00E9, -1},   {0x1F600, -1},  {0x0398, -1},
    };
    for (const Case& c : cases) {
        PostCharEvent(c.codePoint);
        std::vector<Message> expected;
        if (c.byte >= 0)
            expected.push_back({WM_CHAR, (WPARAM)c.byte, 1});
        EXPECT_EQ(expected, Posted()) << std::hex << c.codePoint;
    }
}

TEST_F(DeviceEvents, TextIsDecodedFromUtf8)
{
    struct Case {
        std::string utf8;
        std::vector<WPARAM> bytes;
    };
    const Case cases[] = {
        {"Zz9 ", {'Z', 'z', '9', ' '}},
        {"\xD0\x96\xD0\xB6", {0xC6, 0xE6}},          // Ж ж
        {"\xE2\x82\xAC\xE2\x84\x96", {0x88, 0xB9}},  // € №
        {"x\xF0\x9F\x98\x80y", {'x', 'y'}},          // an emoji between: not in the code page
        {"\xFF"
         "a\xC0\xAF"
         "b",
         {'a', 'b'}},  // stray and overlong bytes are skipped
        {"\xE0\x80\xAF"
         "c\xED\xA0\x80"
         "d",
         {'c', 'd'}},  // an overlong form, a surrogate
        {"e\xF4\x90\x80\x80"
         "f",
         {'e', 'f'}},                             // beyond U+10FFFF
        {"g\xE2\x82", {'g'}},                     // cut short at the end
        {std::string("h\0i", 3), {'h', 0, 'i'}},  // the length counts, not a NUL
    };
    for (const Case& c : cases) {
        PostTextEvent(c.utf8.data(), c.utf8.size());
        std::vector<Message> expected;
        for (WPARAM byte : c.bytes)
            expected.push_back({WM_CHAR, byte, 1});
        EXPECT_EQ(expected, Posted()) << c.utf8;
    }
}

// wParam holds the buttons held after the event and the Shift and Ctrl flags;
// lParam x in the low 16 bits, y in the high 16.
TEST_F(DeviceEvents, MouseMessagesCarryButtonsKeysAndPosition)
{
    struct Case {
        bool move;
        MouseButton button;
        bool down;
        int x, y;
        unsigned modifiers;
        Message expected;
    };
    const unsigned Shift = ModifierShift, Control = ModifierControl;
    const Case cases[] = {
        {true, MouseLeft, false, 0, 0, 0, {WM_MOUSEMOVE, 0, 0}},
        {true, MouseLeft, false, 1023, 767, Shift, {WM_MOUSEMOVE, MK_SHIFT, 0x02FF03FF}},
        {true, MouseLeft, false, 5, 700, Control | ModifierAlt, {WM_MOUSEMOVE, MK_CONTROL, 0x02BC0005}},
        {false, MouseLeft, true, 10, 20, 0, {WM_LBUTTONDOWN, MK_LBUTTON, 0x0014000A}},
        {true, MouseLeft, false, 11, 21, 0, {WM_MOUSEMOVE, MK_LBUTTON, 0x0015000B}},
        {false, MouseRight, true, 300, 20, Shift, {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_SHIFT, 0x0014012C}},
        {false,
         MouseMiddle,
         true,
         600,
         20,
         Control,
         {WM_MBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_CONTROL, 0x00140258}},
        {true, MouseLeft, false, 40000, 65535, Shift | Control, {WM_MOUSEMOVE, 0x1F, (LPARAM)0xFFFF9C40u}},
        {false, MouseLeft, false, 12, 22, 0, {WM_LBUTTONUP, MK_RBUTTON | MK_MBUTTON, 0x0016000C}},
        {false, MouseMiddle, false, 12, 22, 0, {WM_MBUTTONUP, MK_RBUTTON, 0x0016000C}},
        {false, MouseRight, false, 12, 22, 0, {WM_RBUTTONUP, 0, 0x0016000C}},
        {true, MouseLeft, false, 13, 23, 0, {WM_MOUSEMOVE, 0, 0x0017000D}},
    };
    int row = 0;
    for (const Case& c : cases) {
        if (c.move)
            PostMouseMoveEvent(c.x, c.y, c.modifiers);
        else
            PostMouseButtonEvent(c.button, c.down, c.x, c.y, c.modifiers);
        EXPECT_EQ(std::vector<Message>{c.expected}, Posted()) << "row " << row;
        row++;
    }
}

// A press of the same button within 500 ms and 4 pixels either way of a first press is a
// double click, and the next press is a first one again. The cases run in order.
TEST_F(DeviceEvents, DoubleClicksByTimeAndDistance)
{
    struct Case {
        MouseButton button;
        DWORD time;  // ms after the start
        int x, y;
        UINT expected;
    };
    const Case cases[] = {
        {MouseLeft, 0, 100, 100, WM_LBUTTONDOWN},
        {MouseLeft, 200, 104, 96, WM_LBUTTONDBLCLK},
        {MouseLeft, 300, 104, 96, WM_LBUTTONDOWN},    // a third press starts over
        {MouseLeft, 800, 104, 96, WM_LBUTTONDBLCLK},  // 500 ms is still in time
        {MouseLeft, 2000, 10, 10, WM_LBUTTONDOWN},
        {MouseLeft, 2501, 10, 10, WM_LBUTTONDOWN},  // 501 ms is too late
        {MouseLeft, 2600, 15, 10, WM_LBUTTONDOWN},  // 5 pixels is too far
        {MouseLeft, 2700, 15, 15, WM_LBUTTONDOWN},
        {MouseRight, 2800, 15, 15, WM_RBUTTONDOWN},  // another button in between
        {MouseLeft, 2900, 15, 15, WM_LBUTTONDOWN},
        {MouseRight, 5000, 50, 50, WM_RBUTTONDOWN},
        {MouseRight, 5100, 50, 50, WM_RBUTTONDBLCLK},
        {MouseMiddle, 6000, 50, 50, WM_MBUTTONDOWN},
        {MouseMiddle, 6100, 50, 50, WM_MBUTTONDOWN},  // the middle button has no double click
    };
    DWORD start = HeadlessClock();
    for (const Case& c : cases) {
        HeadlessSetClock(start + c.time);
        PostMouseButtonEvent(c.button, true, c.x, c.y, 0);
        PostMouseButtonEvent(c.button, false, c.x, c.y, 0);
        std::vector<Message> posted = Posted();
        ASSERT_EQ(2u, posted.size()) << c.time;
        EXPECT_EQ(c.expected, posted[0].Id) << c.time;
        EXPECT_EQ((UINT)(c.button == MouseLeft        ? WM_LBUTTONUP
                             : c.button == MouseRight ? WM_RBUTTONUP
                                                      : WM_MBUTTONUP),
                  posted[1].Id);
    }
}

TEST_F(DeviceEvents, NoDoubleClicksForAClassWithoutThem)
{
    HWND plain = CreateTestWindow(DefWindowProcA, "events-no-double-clicks");
    ASSERT_NE(plain, nullptr);
    PostMouseButtonEvent(MouseLeft, true, 10, 10, 0);
    PostMouseButtonEvent(MouseLeft, true, 10, 10, 0);
    std::vector<Message> expected = {{WM_LBUTTONDOWN, MK_LBUTTON, 0x000A000A},
                                     {WM_LBUTTONDOWN, MK_LBUTTON, 0x000A000A}};
    EXPECT_EQ(expected, Posted());
    PostMouseButtonEvent(MouseLeft, false, 10, 10, 0);
    DestroyWindow(plain);
    Posted();
}

// WM_ACTIVATE: the low word active or not, the high word minimized or not.
TEST_F(DeviceEvents, WindowEventsActivateAndClose)
{
    struct Case {
        WindowEvent event;
        std::vector<Message> sent, posted;
    };
    const Case cases[] = {
        {WindowMinimized, {{WM_ACTIVATE, 0x00010000, 0}}, {}},
        {WindowMinimized, {}, {}},  // already minimized
        {WindowRestored, {{WM_ACTIVATE, WA_ACTIVE, 0}}, {}},
        {WindowFocusLost, {{WM_ACTIVATE, WA_INACTIVE, 0}}, {}},
        {WindowFocusLost, {}, {}},
        {WindowFocusGained, {{WM_ACTIVATE, WA_ACTIVE, 0}}, {}},
        {WindowCloseAsked, {}, {{WM_CLOSE, 0, 0}}},
    };
    for (const Case& c : cases) {
        Sent.clear();
        PostWindowEvent(c.event);
        EXPECT_EQ(c.sent, Sent) << c.event;
        EXPECT_EQ(c.posted, Posted()) << c.event;
    }
}

TEST_F(DeviceEvents, HeldKeysUntilReleasedOrTheFocusGoes)
{
    EXPECT_FALSE(PostedKeyDown(VK_SHIFT));
    PostKeyEvent(VK_SHIFT, 0x2A, false, KeyPressed, ModifierShift);
    PostKeyEvent(VK_SHIFT, 0x36, false, KeyPressed, ModifierShift);
    EXPECT_TRUE(EventsPending());
    Posted();
    EXPECT_FALSE(EventsPending());
    PostKeyEvent(VK_SHIFT, 0x2A, false, KeyReleased, ModifierShift);
    EXPECT_TRUE(PostedKeyDown(VK_SHIFT));  // the right one is still down
    PostKeyEvent(VK_SHIFT, 0x36, false, KeyReleased, 0);
    EXPECT_FALSE(PostedKeyDown(VK_SHIFT));

    PostKeyEvent(VK_UP, 0x48, true, KeyPressed, 0);
    EXPECT_TRUE(PostedKeyDown(VK_UP));
    EXPECT_FALSE(PostedKeyDown(VK_DOWN));
    PostWindowEvent(WindowFocusLost);
    EXPECT_FALSE(PostedKeyDown(VK_UP));
    Posted();
    PostKeyEvent(VK_UP, 0x48, true, KeyPressed, 0);  // a first press again
    EXPECT_EQ(std::vector<Message>{(Message{WM_KEYDOWN, VK_UP, 0x01480001})}, Posted());
    PostKeyEvent(VK_UP, 0x48, true, KeyReleased, 0);
    Posted();
}

}  // namespace
