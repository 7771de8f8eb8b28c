// The window-message cases of InputState and the mouse hit tests.
#include "input_record_compare.h"
#include "input/input.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class InputStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        memset(&InputState, 0, sizeof InputState);
        InputState.LeftPress = InputState.LeftRelease = {-1, -1};
        InputState.RightPress = InputState.RightRelease = {-1, -1};
    }

    static void Move(int x, int y) { ASSERT_TRUE(RecordInputMessage(WM_MOUSEMOVE, 0, MAKELONG(x, y))); }
    static void Send(UINT message) { ASSERT_TRUE(RecordInputMessage(message, 0, 0)); }
};

TEST(InputStateStart, EverythingZeroExceptTheClickRecords)
{
    // Checked before any other test touches the record (this test runs in its own process under ctest).
    InputRecord expected;
    memset(&expected, 0, sizeof expected);
    expected.LeftPress = expected.LeftRelease = expected.RightPress = expected.RightRelease = {-1, -1};
    EXPECT_TRUE(SameInput(expected, InputState));
}

TEST_F(InputStateTest, KeyAndCharMessagesStoreTheirParameters)
{
    EXPECT_TRUE(RecordInputMessage(WM_KEYDOWN, VK_LEFT, (LPARAM)0x014B0001));
    EXPECT_EQ(0x014B0001u, InputState.KeyDownParam);  // lParam, not the key code
    EXPECT_TRUE(RecordInputMessage(WM_CHAR, 0xE0, 0x00280001));
    EXPECT_EQ(0xE0u, InputState.CharCode);
    EXPECT_EQ(1, InputState.CharArrived);
    // The frame driver's end-of-frame clearing leaves CharArrived set.
    InputState.KeyDownParam = 0;
    InputState.CharCode = 0;
    EXPECT_EQ(1, InputState.CharArrived);
}

TEST_F(InputStateTest, OtherMessagesAreNotRecorded)
{
    InputRecord before = InputState;
    for (UINT message : {WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MOUSEWHEEL, WM_TIMER,
                         WM_ACTIVATE, WM_NULL})
        EXPECT_FALSE(RecordInputMessage(message, 0x41, 0x7FFF7FFF)) << message;
    EXPECT_TRUE(SameInput(before, InputState));
}

TEST_F(InputStateTest, MouseMoveTakesBothWordsZeroExtended)
{
    Move(1023, 767);
    EXPECT_EQ(1023, InputState.MouseX);
    EXPECT_EQ(767, InputState.MouseY);
    ASSERT_TRUE(RecordInputMessage(WM_MOUSEMOVE, 0, (LPARAM)(uint32_t)0xFFFF8000u));
    EXPECT_EQ(0x8000, InputState.MouseX);
    EXPECT_EQ(0xFFFF, InputState.MouseY);
}

TEST_F(InputStateTest, ButtonsRecordTheLastMovePositionNotTheirOwn)
{
    // Before any move the position is (0, 0).
    ASSERT_TRUE(RecordInputMessage(WM_LBUTTONDOWN, 0, MAKELONG(100, 100)));
    EXPECT_EQ(0, InputState.LeftPress.x);
    EXPECT_EQ(0, InputState.LeftPress.y);
    EXPECT_EQ(1, InputState.LeftButton);

    Move(10, 20);
    ASSERT_TRUE(RecordInputMessage(WM_LBUTTONUP, 0, MAKELONG(300, 400)));
    EXPECT_EQ(0, InputState.LeftButton);
    EXPECT_EQ(10, InputState.LeftRelease.x);
    EXPECT_EQ(20, InputState.LeftRelease.y);
    // A later move does not move what was recorded.
    Move(500, 600);
    EXPECT_EQ(10, InputState.LeftRelease.x);
    EXPECT_EQ(0, InputState.LeftPress.x);
}

TEST_F(InputStateTest, DoubleClicksSetTheirFlagAndPressButNotTheButton)
{
    // A left double click: down, up, double click, up.
    Move(7, 8);
    Send(WM_LBUTTONDOWN);
    Send(WM_LBUTTONUP);
    InputState.LeftPress = {-1, -1};
    Move(9, 10);
    Send(WM_LBUTTONDBLCLK);
    EXPECT_EQ(1, InputState.LeftDoubleClick);
    EXPECT_EQ(0, InputState.LeftButton);  // held, yet 0 after the double click
    EXPECT_EQ(9, InputState.LeftPress.x);
    EXPECT_EQ(10, InputState.LeftPress.y);
    Send(WM_LBUTTONUP);
    EXPECT_EQ(1, InputState.LeftDoubleClick);  // stays set
    EXPECT_EQ(0, InputState.RightDoubleClick);

    Move(30, 40);
    Send(WM_RBUTTONDOWN);
    EXPECT_EQ(1, InputState.RightButton);
    Send(WM_RBUTTONUP);
    EXPECT_EQ(0, InputState.RightButton);
    EXPECT_EQ(30, InputState.RightRelease.x);
    Move(31, 41);
    Send(WM_RBUTTONDBLCLK);
    EXPECT_EQ(1, InputState.RightDoubleClick);
    EXPECT_EQ(0, InputState.RightButton);
    EXPECT_EQ(31, InputState.RightPress.x);
    EXPECT_EQ(41, InputState.RightPress.y);
    EXPECT_EQ(30, InputState.RightRelease.x);
}

struct HitCase {
    int px, py;
    int x, y, w, h;
    bool inside;
};

const HitCase HitCases[] = {
    {100, 50, 100, 50, 20, 10, true},   // top left corner
    {120, 60, 100, 50, 20, 10, true},   // exactly (x + w, y + h)
    {121, 50, 100, 50, 20, 10, false},  // one past the right edge
    {100, 61, 100, 50, 20, 10, false},  // one below
    {99, 55, 100, 50, 20, 10, false},
    {110, 49, 100, 50, 20, 10, false},
    {5, 5, 5, 5, 0, 0, true},  // w = h = 0: only (x, y) itself
    {6, 5, 5, 5, 0, 0, false},
    {5, 6, 5, 5, 0, 0, false},
    {-1, -1, -10, -10, 20, 20, true},  // signed compares
    {0, 0, -10, -10, 9, 9, false},
    {0, 0, 10, 10, -20, -20, false},  // a negative size holds nothing
    {65535, 65535, 0, 0, 65535, 65535, true},
    {0, 0, 0, 0, 2147483647, 2147483647, true},  // x + w at the top of the range
};

TEST_F(InputStateTest, ClickTestsTakeAnInsideRecordAndLeaveAnOutsideOne)
{
    struct Test {
        const char* name;
        ClickPoint* record;
        bool (*inside)(int32_t, int32_t, int32_t, int32_t);
    };
    const Test tests[] = {
        {"LeftPressInside", &InputState.LeftPress, LeftPressInside},
        {"LeftReleaseInside", &InputState.LeftRelease, LeftReleaseInside},
        {"RightPressInside", &InputState.RightPress, RightPressInside},
        {"RightReleaseInside", &InputState.RightRelease, RightReleaseInside},
    };
    for (const Test& test : tests) {
        for (const HitCase& c : HitCases) {
            SetUp();
            *test.record = {c.px, c.py};
            InputRecord others = InputState;
            EXPECT_EQ(c.inside, test.inside(c.x, c.y, c.w, c.h))
                << test.name << " point " << c.px << "," << c.py << " rect " << c.x << "," << c.y << "," << c.w << ","
                << c.h;
            if (c.inside) {
                EXPECT_EQ(-1, test.record->x);
                EXPECT_EQ(-1, test.record->y);
                // Taken: the same call fails until a new click arrives.
                if (!(c.x <= -1 && c.y <= -1)) {
                    EXPECT_FALSE(test.inside(c.x, c.y, c.w, c.h)) << test.name;
                }
                *test.record = {c.px, c.py};
            }
            // Nothing else changed (the other three records included).
            EXPECT_TRUE(SameInput(others, InputState)) << test.name;
        }
    }
}

TEST_F(InputStateTest, MouseInsideChangesNothingAndRepeats)
{
    for (const HitCase& c : HitCases) {
        SetUp();
        InputState.MouseX = c.px;
        InputState.MouseY = c.py;
        InputState.LeftPress = {c.px, c.py};
        InputRecord before = InputState;
        EXPECT_EQ(c.inside, MouseInside(c.x, c.y, c.w, c.h)) << c.px << "," << c.py;
        EXPECT_EQ(c.inside, MouseInside(c.x, c.y, c.w, c.h)) << c.px << "," << c.py;
        EXPECT_TRUE(SameInput(before, InputState));
    }
}

TEST_F(InputStateTest, PressAndReleaseRecordsAreTakenSeparately)
{
    Move(50, 50);
    Send(WM_LBUTTONDOWN);
    Send(WM_LBUTTONUP);
    EXPECT_TRUE(LeftPressInside(40, 40, 20, 20));
    EXPECT_FALSE(LeftPressInside(40, 40, 20, 20));
    EXPECT_TRUE(LeftReleaseInside(40, 40, 20, 20));  // still there
    EXPECT_FALSE(LeftReleaseInside(40, 40, 20, 20));

    Send(WM_LBUTTONDOWN);
    Send(WM_LBUTTONUP);
    EXPECT_TRUE(LeftReleaseInside(40, 40, 20, 20));
    EXPECT_TRUE(LeftPressInside(40, 40, 20, 20));  // taking the release left the press
    // A double click brings a new press.
    Send(WM_LBUTTONDBLCLK);
    EXPECT_TRUE(LeftPressInside(50, 50, 0, 0));
    // The right button's records are its own.
    EXPECT_FALSE(RightPressInside(40, 40, 20, 20));
    Send(WM_RBUTTONDOWN);
    EXPECT_FALSE(LeftPressInside(40, 40, 20, 20));
    EXPECT_TRUE(RightPressInside(40, 40, 20, 20));
}

}  // namespace
