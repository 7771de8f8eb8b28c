// SDL keyboard and text events packed as the window messages Windows sends.
#include "sdl/sdl_input.h"
#include "win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Zeroes the whole event first, so fields not set here read as 0. The key code comes from SDL's
// current layout for the scancode, while mod is taken from the caller alone: pressing LCTRL does
// not set KMOD_LCTRL by itself.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, int repeat = 0, Uint16 mod = KMOD_NONE)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    // SDL_Event is a union whose members all begin with the type, so this and the next line write
    // the same bytes.
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = (Uint8) repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    return event;
}

// Copies out just the messages that were filled in. A negative count fails the test and gives an
// empty list, as a range ending before its start would be invalid. The check is an EXPECT because
// a fatal ASSERT cannot be used in a function that returns a value.
std::vector<InputMessage> Messages(const SDL_Event& event)
{
    InputMessage messages[MaxInputMessages];
    int count = SdlInputMessages(event, messages);
    EXPECT_GE(count, 0);
    return std::vector<InputMessage>(messages, messages + (count < 0 ? 0 : count));
}

TEST(SdlKeyPacking, KeyDownUpAndRepeat)
{
    // lParam holds the repeat count in bits 0-15, the scan code in 16-23, the extended flag in 24,
    // Alt in 29, the previous state in 30 and the release in 31. So 0xC14B0001 is a release (bits
    // 31 and 30) of extended key 0x4B, count 1; keypad 4 has the same 0x4B without bit 24.
    struct Case {
        Uint32 type;
        SDL_Scancode scancode;
        int repeat;
        Uint16 mod;
        UINT message;
        WPARAM virtualKey;
        uint32_t lParam;
    };
    const Case cases[] = {
        {SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 0, KMOD_NONE, WM_KEYDOWN, VK_ESCAPE, 0x00010001},
        {SDL_KEYDOWN, SDL_SCANCODE_LEFT, 0, KMOD_NONE, WM_KEYDOWN, VK_LEFT, 0x014B0001},
        {SDL_KEYDOWN, SDL_SCANCODE_LEFT, 1, KMOD_NONE, WM_KEYDOWN, VK_LEFT, 0x414B0001},   // auto-repeat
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
        {SDL_KEYDOWN, SDL_SCANCODE_KP_4, 0, KMOD_NONE, WM_KEYDOWN, 0x64, 0x004B0001},      // not extended
        {SDL_KEYDOWN, SDL_SCANCODE_A, 0, KMOD_LALT, WM_SYSKEYDOWN, 'A', 0x201E0001},       // with Alt
        {SDL_KEYUP, SDL_SCANCODE_LALT, 0, KMOD_NONE, WM_SYSKEYUP, 0x12, 0xE0380001},
        {SDL_KEYDOWN, SDL_SCANCODE_F10, 0, KMOD_NONE, WM_SYSKEYDOWN, 0x79, 0x00440001},
    };
    for (const Case& c : cases) {
        std::vector<InputMessage> messages = Messages(KeyEvent(c.type, c.scancode, c.repeat, c.mod));
        // Fatal, since messages[0] is read below.
        ASSERT_GE(messages.size(), 1u) << SDL_GetScancodeName(c.scancode);
        // Escape is the one key in the table that also gives a WM_CHAR, which follows the key
        // message.
        EXPECT_EQ(c.scancode == SDL_SCANCODE_ESCAPE ? 2u : 1u, messages.size()) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(c.message, messages[0].Message) << SDL_GetScancodeName(c.scancode);
        EXPECT_EQ(c.virtualKey, messages[0].WParam) << SDL_GetScancodeName(c.scancode);
        // c.lParam is unsigned, so where LPARAM is 64 bits wide 0xC14B0001 widens with zeros, and
        // a sign-extended value would not match.
        EXPECT_EQ((LPARAM) c.lParam, messages[0].LParam) << SDL_GetScancodeName(c.scancode) << std::hex << " " << messages[0].LParam;
    }
}

// Return and Escape bring no SDL text event, so their WM_CHAR has to come from the key press
// itself, after the WM_KEYDOWN. An auto-repeat gives the character again; a release gives none.
TEST(SdlKeyPacking, KeysWithoutTextGiveTheirCharacter)
{
    std::vector<InputMessage> messages = Messages(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ((UINT) WM_KEYDOWN, messages[0].Message);
    EXPECT_EQ((UINT) WM_CHAR, messages[1].Message);
    EXPECT_EQ(0x0Du, messages[1].WParam);
    messages = Messages(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 1));
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(0x1Bu, messages[1].WParam);
    EXPECT_EQ(1u, Messages(KeyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN)).size());
    // The count here is 0 and not -1: it is still a keyboard event, and Messages fails on a
    // negative count.
    EXPECT_EQ(0u, Messages(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_MUTE)).size());      // no key code for it
}

// Text longer than the event's buffer is cut; the last byte stays 0 from the memset, so the text
// is always terminated.
SDL_Event TextEvent(const char* utf8)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = SDL_TEXTINPUT;
    event.text.type = SDL_TEXTINPUT;
    strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

TEST(SdlTextPacking, OneCharMessagePerCharacterInWindows1251)
{
    struct Case {
        const char* utf8;
        std::vector<WPARAM> codes;
    };
    // D0 96 decodes to U+0416, which is 0xC6 in Windows-1251. The malformed row is split into
    // several literals because a hex escape takes in every hex digit after it, and "a" and "b" are
    // such digits.
    const Case cases[] = {
        {"a", {'a'}},
        {"Zz9 ", {'Z', 'z', '9', ' '}},
        {"\xD0\x96\xD0\xB6", {0xC6, 0xE6}},                 // Ж ж
        {"\xD0\x81\xD1\x91", {0xA8, 0xB8}},                 // Ё ё
        {"\xE2\x82\xAC\xE2\x84\x96", {0x88, 0xB9}},         // € №
        {"\xC3\xA9", {}},                                   // é: not in the code page
        {"x\xF0\x9F\x98\x80y", {'x', 'y'}},                 // an emoji between: dropped
        {"\xFF" "a\xC0\xAF" "b\xE2\x82", {'a', 'b'}},       // malformed bytes are skipped
    };
    for (const Case& c : cases) {
        std::vector<InputMessage> messages = Messages(TextEvent(c.utf8));
        // Fatal, so that the loop below cannot index past the end of c.codes.
        ASSERT_EQ(c.codes.size(), messages.size()) << c.utf8;
        for (size_t i = 0; i < messages.size(); i++) {
            EXPECT_EQ((UINT) WM_CHAR, messages[i].Message);
            EXPECT_EQ(c.codes[i], messages[i].WParam) << c.utf8 << " #" << i;
            EXPECT_EQ(1, messages[i].LParam);
        }
    }
}

// Fills every byte but the terminator left by TextEvent. With one message per byte, the array in
// Messages needs room for them all.
TEST(SdlTextPacking, FullTextEvent)
{
    SDL_Event event = TextEvent("");
    memset(event.text.text, 'q', sizeof event.text.text - 1);
    EXPECT_EQ(sizeof event.text.text - 1, Messages(event).size());
}

// Calls SdlInputMessages directly because -1, which marks an event that is not input, would fail
// inside Messages.
TEST(SdlInputEvents, OtherEventsAreNotInput)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    InputMessage messages[MaxInputMessages];
    for (Uint32 type : {SDL_WINDOWEVENT, SDL_QUIT, SDL_JOYAXISMOTION, SDL_MOUSEWHEEL}) {
        event.type = type;
        EXPECT_EQ(-1, SdlInputMessages(event, messages)) << type;
    }
}

} // namespace
