// SDL keyboard, text and mouse events as the window messages they reach the
// window as: the SDL device's key table, modifiers and buttons, through the layer.
#include "sdl/sdl_input.h"
#include "win32.h"
#include "tests/support/test_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Builds a key event from zeroed memory, so fields not set here read as 0. The pressed or released
// state follows from the type, and the key symbol comes from SDL's current layout, so a caller
// gives only the scancode. A non-zero repeat marks an auto-repeated press.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, int repeat = 0, Uint16 mod = KMOD_NONE)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = (Uint8)repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    return event;
}

// The parts of a MSG that the tests compare; the window, time and cursor position are left out.
struct InputMessage {
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
};

// The messages an event posts, taken from the queue of a window that asks for double clicks.
std::vector<InputMessage> Messages(const SDL_Event& event)
{
    // Created on the first call and shared by later calls, so the tests in this process post to
    // one window.
    static HWND window = CreateTestWindow(DefWindowProcA, "sdl packing", CS_DBLCLKS);
    EXPECT_NE(nullptr, window);
    // The event must be accepted as input even when it posts nothing, as the mute key and the
    // extra mouse buttons do. An event that is not input has to be tested without this helper.
    EXPECT_TRUE(SdlTranslateInputEvent(event));
    std::vector<InputMessage> messages;
    MSG msg;
    // Emptying the queue keeps one event's messages out of the next call's result. The messages
    // are neither translated nor dispatched here, so a WM_CHAR in the result was posted by the
    // layer itself.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        messages.push_back({msg.message, msg.wParam, msg.lParam});
    return messages;
}

TEST(SdlKeyPacking, KeyDownUpAndRepeat)
{
    struct Case {
        Uint32 type;
        SDL_Scancode scancode;
        int repeat;
        Uint16 mod;
        UINT message;
        WPARAM virtualKey;
        // Bits 0-15 hold the repeat count, 16-23 the scan code, 24 the extended key flag, 29 Alt,
        // 30 that the key was already down, 31 that it is being released. The Left arrow's
        // release, 0xC14B0001, is thus bits 31, 30 and 24, scan code 0x4B and count 1. Both Ctrl
        // keys give VK_CONTROL and differ only in bit 24, while F10 is a system key even without
        // Alt, so its bit 29 stays clear.
        uint32_t lParam;
    };
    const Case cases[] = {
        {SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 0, KMOD_NONE, WM_KEYDOWN, VK_ESCAPE, 0x00010001},
        {SDL_KEYDOWN, SDL_SCANCODE_LEFT, 0, KMOD_NONE, WM_KEYDOWN, VK_LEFT, 0x014B0001},
        {SDL_KEYDOWN, SDL_SCANCODE_LEFT, 1, KMOD_NONE, WM_KEYDOWN, VK_LEFT, 0x414B0001},  // auto-repeat
        {SDL_KEYUP, SDL_SCANCODE_LEFT, 0, KMOD_NONE, WM_KEYUP, VK_LEFT, 0xC14B0001},
        {SDL_KEYDOWN, SDL_SCANCODE_RIGHT, 0, KMOD_NONE, WM_KEYDOWN, VK_RIGHT, 0x014D0001},
        {SDL_KEYDOWN, SDL_SCANCODE_UP, 0, KMOD_NONE, WM_KEYDOWN, VK_UP, 0x01480001},
        {SDL_KEYDOWN, SDL_SCANCODE_DOWN, 0, KMOD_NONE, WM_KEYDOWN, VK_DOWN, 0x01500001},
        {SDL_KEYDOWN, SDL_SCANCODE_LCTRL, 0, KMOD_LCTRL, WM_KEYDOWN, VK_CONTROL, 0x001D0001},
        {SDL_KEYDOWN, SDL_SCANCODE_RCTRL, 0, KMOD_RCTRL, WM_KEYDOWN, VK_CONTROL, 0x011D0001},
        {SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, 0, KMOD_LSHIFT, WM_KEYDOWN, VK_SHIFT, 0x002A0001},
        {SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, 0, KMOD_RSHIFT, WM_KEYDOWN, VK_SHIFT, 0x00360001},
        {SDL_KEYDOWN, SDL_SCANCODE_SPACE, 0, KMOD_NONE, WM_KEYDOWN, VK_SPACE, 0x00390001},
        {SDL_KEYDOWN, SDL_SCANCODE_F12, 0, KMOD_NONE, WM_KEYDOWN, VK_F12, 0x00580001},
        {SDL_KEYDOWN, SDL_SCANCODE_A, 0, KMOD_NONE, WM_KEYDOWN, 'A', 0x001E0001},
        {SDL_KEYDOWN, SDL_SCANCODE_0, 0, KMOD_NONE, WM_KEYDOWN, '0', 0x000B0001},
        {SDL_KEYDOWN, SDL_SCANCODE_DELETE, 0, KMOD_NONE, WM_KEYDOWN, 0x2E, 0x01530001},
        {SDL_KEYDOWN, SDL_SCANCODE_KP_4, 0, KMOD_NONE, WM_KEYDOWN, 0x64, 0x004B0001},  // not extended
        {SDL_KEYDOWN, SDL_SCANCODE_B, 0, KMOD_LALT, WM_SYSKEYDOWN, 'B', 0x20300001},   // with Alt
        {SDL_KEYUP, SDL_SCANCODE_LALT, 0, KMOD_NONE, WM_SYSKEYUP, 0x12, 0xE0380001},
        {SDL_KEYDOWN, SDL_SCANCODE_F10, 0, KMOD_NONE, WM_SYSKEYDOWN, 0x79, 0x00440001},
    };
    for (const Case& c : cases) {
        std::vector<InputMessage> messages = Messages(KeyEvent(c.type, c.scancode, c.repeat, c.mod));
        ASSERT_GE(messages.size(), 1u) << SDL_GetScancodeName(c.scancode);
        // Escape brings a WM_CHAR after its key message. Letters, digits and space must not: their
        // characters come from SDL's text events, and a second source would double them.
        EXPECT_EQ(c.scancode == SDL_SCANCODE_ESCAPE ? 2u : 1u, messages.size()) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(c.message, messages[0].Message) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(c.virtualKey, messages[0].WParam) << SDL_GetScancodeName(c.scancode);
        // The cast starts from an unsigned value, so a release with bit 31 set is not
        // sign-extended where LPARAM is wider than 32 bits.
        EXPECT_EQ((LPARAM)c.lParam, messages[0].LParam)
            << SDL_GetScancodeName(c.scancode) << std::hex << " " << messages[0].LParam;
    }
}

TEST(SdlKeyPacking, KeysWithoutTextGiveTheirCharacter)
{
    std::vector<InputMessage> messages = Messages(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ((UINT)WM_KEYDOWN, messages[0].Message);
    EXPECT_EQ((UINT)WM_CHAR, messages[1].Message);
    EXPECT_EQ(0x0Du, messages[1].WParam);
    // An auto-repeated press gives its character again, as a held key does on Windows.
    messages = Messages(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 1));
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(0x1Bu, messages[1].WParam);
    EXPECT_EQ(1u, Messages(KeyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN)).size());
    EXPECT_EQ(0u, Messages(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_MUTE)).size());  // no key code for it
}

SDL_Event TextEvent(const char* utf8)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = SDL_TEXTINPUT;
    event.text.type = SDL_TEXTINPUT;
    // The copy stops one byte short of the array, so the zero left by memset always ends the text;
    // a longer string is cut.
    strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

TEST(SdlTextPacking, OneCharMessagePerCharacterInWindows1251)
{
    struct Case {
        const char* utf8;
        std::vector<WPARAM> codes;
    };
    // Each UTF-8 sequence gives one code: D0 96 is U+0416, which is 0xC6 in Windows-1251. An empty
    // list means the event is accepted but posts nothing. The last text is split into pieces
    // because a hex escape takes in every hex digit after it, so an 'a' or 'b' written directly
    // behind would join the byte.
    const Case cases[] = {
        {"a", {'a'}},
        {"Zz9 ", {'Z', 'z', '9', ' '}},
        {"\xD0\x96\xD0\xB6", {0xC6, 0xE6}},          // Ж ж
        {"\xD0\x81\xD1\x91", {0xA8, 0xB8}},          // Ё ё
        {"\xE2\x82\xAC\xE2\x84\x96", {0x88, 0xB9}},  // € №
        {"\xC3\xA9", {}},                            // é: not in the code page
        {"x\xF0\x9F\x98\x80y", {'x', 'y'}},          // an emoji between: dropped
        {"\xFF"
         "a\xC0\xAF"
         "b\xE2\x82",
         {'a', 'b'}},  // malformed bytes are skipped
    };
    for (const Case& c : cases) {
        std::vector<InputMessage> messages = Messages(TextEvent(c.utf8));
        ASSERT_EQ(c.codes.size(), messages.size()) << c.utf8;
        for (size_t i = 0; i < messages.size(); i++) {
            EXPECT_EQ((UINT)WM_CHAR, messages[i].Message);
            EXPECT_EQ(c.codes[i], messages[i].WParam) << c.utf8 << " #" << i;
            EXPECT_EQ(1, messages[i].LParam);
        }
    }
}

// Fills the array up to its terminator, so the longest text an event can carry must arrive whole,
// one message a byte.
TEST(SdlTextPacking, FullTextEvent)
{
    SDL_Event event = TextEvent("");
    memset(event.text.text, 'q', sizeof event.text.text - 1);
    EXPECT_EQ(sizeof event.text.text - 1, Messages(event).size());
}

SDL_Event ButtonEvent(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = type;
    event.button.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The rows are one sequence: each wParam holds the buttons still down from earlier rows, and a
// release leaves out its own button. Releasing left after all three were pressed gives MK_RBUTTON
// | MK_MBUTTON. Reordering or dropping a row changes what later rows expect, and the last one
// leaves no button held.
TEST(SdlMousePacking, ButtonsAndModifiers)
{
    struct Case {
        Uint32 type;
        Uint8 button;
        SDL_Keymod mod;
        UINT message;
        WPARAM flags;
    };
    // With no window SDL's coordinates are the display's.
    const Case cases[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, KMOD_NONE, WM_LBUTTONDOWN, MK_LBUTTON},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, KMOD_LSHIFT, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON | MK_SHIFT},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, KMOD_RCTRL, WM_MBUTTONDOWN,
         MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_CONTROL},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, KMOD_NONE, WM_LBUTTONUP, MK_RBUTTON | MK_MBUTTON},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, KMOD_NONE, WM_RBUTTONUP, MK_MBUTTON},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, KMOD_NONE, WM_MBUTTONUP, 0},
    };
    int x = 10;
    for (const Case& c : cases) {
        // SDL's button events carry no modifiers, so Shift and Ctrl are set in SDL's global
        // keyboard state before the event is translated.
        SDL_SetModState(c.mod);
        std::vector<InputMessage> messages = Messages(ButtonEvent(c.type, c.button, x, 700));
        ASSERT_EQ(1u, messages.size()) << x;
        EXPECT_EQ(c.message, messages[0].Message) << x;
        EXPECT_EQ(c.flags, messages[0].WParam) << x;
        // x is in the low word and y in the high one: (10, 700) packs to 0x02BC000A.
        EXPECT_EQ((LPARAM)MAKELONG(x, 700), messages[0].LParam) << x;
        x += 100;  // far from the last press: no double click
    }
    SDL_SetModState(KMOD_NONE);
    for (Uint8 button : {SDL_BUTTON_X1, SDL_BUTTON_X2})
        EXPECT_EQ(0u, Messages(ButtonEvent(SDL_MOUSEBUTTONDOWN, button, 5, 5)).size()) << (int)button;

    SDL_Event motion;
    memset(&motion, 0, sizeof motion);
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 1023;
    motion.motion.y = 767;
    std::vector<InputMessage> messages = Messages(motion);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ((UINT)WM_MOUSEMOVE, messages[0].Message);
    EXPECT_EQ((LPARAM)MAKELONG(1023, 767), messages[0].LParam);
}

// Calls the translation directly, since Messages expects it to return true. Only the type is
// filled in, so the refusal must rest on that alone.
TEST(SdlInputEvents, OtherEventsAreNotInput)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    for (Uint32 type : {SDL_WINDOWEVENT, SDL_QUIT, SDL_JOYAXISMOTION, SDL_MOUSEWHEEL}) {
        event.type = type;
        EXPECT_FALSE(SdlTranslateInputEvent(event)) << type;
    }
}

}  // namespace
