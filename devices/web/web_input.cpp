// The page's keyboard and mouse, reported to the layer as the keys, characters
// and buttons they are. Keys are told apart by the DOM's physical key codes, so
// a layout changes the characters, not the keys.
#include "web_input.h"

#include "codepage.h"
#include "events.h"

#include <emscripten/html5.h>

#include <cstring>

// A key: its DOM code, virtual-key code, PC set-1 scan code and whether it is an extended key.
struct KeyCode {
    const char* Code;
    uint8_t VirtualKey;
    uint8_t ScanCode;
    bool Extended;
};

// clang-format off
static const KeyCode KeyCodes[] = {
    {"Escape", VK_ESCAPE, 0x01, false},
    {"Digit1", '1', 0x02, false}, {"Digit2", '2', 0x03, false}, {"Digit3", '3', 0x04, false},
    {"Digit4", '4', 0x05, false}, {"Digit5", '5', 0x06, false}, {"Digit6", '6', 0x07, false},
    {"Digit7", '7', 0x08, false}, {"Digit8", '8', 0x09, false}, {"Digit9", '9', 0x0A, false},
    {"Digit0", '0', 0x0B, false}, {"Minus", 0xBD, 0x0C, false}, {"Equal", 0xBB, 0x0D, false},
    {"Backspace", VK_BACK, 0x0E, false}, {"Tab", VK_TAB, 0x0F, false},
    {"KeyQ", 'Q', 0x10, false}, {"KeyW", 'W', 0x11, false}, {"KeyE", 'E', 0x12, false},
    {"KeyR", 'R', 0x13, false}, {"KeyT", 'T', 0x14, false}, {"KeyY", 'Y', 0x15, false},
    {"KeyU", 'U', 0x16, false}, {"KeyI", 'I', 0x17, false}, {"KeyO", 'O', 0x18, false},
    {"KeyP", 'P', 0x19, false}, {"BracketLeft", 0xDB, 0x1A, false}, {"BracketRight", 0xDD, 0x1B, false},
    {"Enter", VK_RETURN, 0x1C, false}, {"ControlLeft", VK_CONTROL, 0x1D, false},
    {"KeyA", 'A', 0x1E, false}, {"KeyS", 'S', 0x1F, false}, {"KeyD", 'D', 0x20, false},
    {"KeyF", 'F', 0x21, false}, {"KeyG", 'G', 0x22, false}, {"KeyH", 'H', 0x23, false},
    {"KeyJ", 'J', 0x24, false}, {"KeyK", 'K', 0x25, false}, {"KeyL", 'L', 0x26, false},
    {"Semicolon", 0xBA, 0x27, false}, {"Quote", 0xDE, 0x28, false}, {"Backquote", 0xC0, 0x29, false},
    {"ShiftLeft", VK_SHIFT, 0x2A, false}, {"Backslash", 0xDC, 0x2B, false},
    {"KeyZ", 'Z', 0x2C, false}, {"KeyX", 'X', 0x2D, false}, {"KeyC", 'C', 0x2E, false},
    {"KeyV", 'V', 0x2F, false}, {"KeyB", 'B', 0x30, false}, {"KeyN", 'N', 0x31, false},
    {"KeyM", 'M', 0x32, false}, {"Comma", 0xBC, 0x33, false}, {"Period", 0xBE, 0x34, false},
    {"Slash", 0xBF, 0x35, false}, {"ShiftRight", VK_SHIFT, 0x36, false},
    {"NumpadMultiply", 0x6A, 0x37, false}, {"AltLeft", VK_MENU, 0x38, false},
    {"Space", VK_SPACE, 0x39, false}, {"CapsLock", 0x14, 0x3A, false},
    {"F1", 0x70, 0x3B, false}, {"F2", 0x71, 0x3C, false}, {"F3", 0x72, 0x3D, false},
    {"F4", 0x73, 0x3E, false}, {"F5", 0x74, 0x3F, false}, {"F6", 0x75, 0x40, false},
    {"F7", 0x76, 0x41, false}, {"F8", 0x77, 0x42, false}, {"F9", 0x78, 0x43, false},
    {"F10", VK_F10, 0x44, false}, {"NumLock", 0x90, 0x45, true}, {"Pause", 0x13, 0x45, false},
    {"ScrollLock", 0x91, 0x46, false},
    {"Numpad7", 0x67, 0x47, false}, {"Numpad8", 0x68, 0x48, false}, {"Numpad9", 0x69, 0x49, false},
    {"NumpadSubtract", 0x6D, 0x4A, false}, {"Numpad4", 0x64, 0x4B, false},
    {"Numpad5", 0x65, 0x4C, false}, {"Numpad6", 0x66, 0x4D, false}, {"NumpadAdd", 0x6B, 0x4E, false},
    {"Numpad1", 0x61, 0x4F, false}, {"Numpad2", 0x62, 0x50, false}, {"Numpad3", 0x63, 0x51, false},
    {"Numpad0", 0x60, 0x52, false}, {"NumpadDecimal", 0x6E, 0x53, false},
    {"IntlBackslash", 0xE2, 0x56, false}, {"F11", 0x7A, 0x57, false}, {"F12", VK_F12, 0x58, false},
    {"NumpadEnter", VK_RETURN, 0x1C, true}, {"ControlRight", VK_CONTROL, 0x1D, true},
    {"NumpadDivide", 0x6F, 0x35, true}, {"AltRight", VK_MENU, 0x38, true},
    {"Home", 0x24, 0x47, true}, {"ArrowUp", VK_UP, 0x48, true}, {"PageUp", 0x21, 0x49, true},
    {"ArrowLeft", VK_LEFT, 0x4B, true}, {"ArrowRight", VK_RIGHT, 0x4D, true},
    {"End", 0x23, 0x4F, true}, {"ArrowDown", VK_DOWN, 0x50, true}, {"PageDown", 0x22, 0x51, true},
    {"Insert", 0x2D, 0x52, true}, {"Delete", 0x2E, 0x53, true},
    {"MetaLeft", 0x5B, 0x5B, true}, {"MetaRight", 0x5C, 0x5C, true}, {"ContextMenu", 0x5D, 0x5D, true},
};
// clang-format on
const int KeyCount = sizeof KeyCodes / sizeof KeyCodes[0];

enum WebEventKind { EventKey, EventMouseMove, EventMouseButton, EventFocus, EventHidden };

// One page event as it waits for the pump.
struct WebEvent {
    WebEventKind Kind;
    bool Down;  // key or button pressed; focus gained; page hidden
    bool Repeat;
    bool Alt, Shift, Control;
    int Key;       // index into KeyCodes
    int32_t Char;  // the code point the key types, or -1
    int Button;    // 0 left, 1 middle, 2 right
    int X, Y;      // display pixels
};

// Enough for a burst of typing between two frames; more are dropped until the pump catches up.
const int MaxEvents = 256;
static WebEvent Events[MaxEvents];
static int EventCount = 0;
static bool Focused = true;

static void Queue(const WebEvent& event)
{
    if (EventCount < MaxEvents)
        Events[EventCount++] = event;
}

static int FindKey(const char* code)
{
    for (int i = 0; i < KeyCount; i++) {
        if (strcmp(KeyCodes[i].Code, code) == 0)
            return i;
    }
    return -1;
}

// The code point of a DOM key name that is one printable character ("a", "Ж"), else -1.
static int32_t TypedChar(const char* key)
{
    const unsigned char* text = (const unsigned char*)key;
    const unsigned char* end = text + strlen(key);
    if (text == end)
        return -1;
    uint32_t c = NextUtf8CodePoint(text, end);
    return text == end && c != InvalidCodePoint && c >= 0x20 ? (int32_t)c : -1;
}

static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void*)
{
    int key = FindKey(event->code);
    if (key < 0)
        return EM_FALSE;
    WebEvent e = {};
    e.Kind = EventKey;
    e.Key = key;
    e.Down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    e.Repeat = event->repeat;
    e.Alt = event->altKey;
    e.Shift = event->shiftKey;
    e.Control = event->ctrlKey;
    e.Char = e.Down && !event->ctrlKey && !event->altKey && !event->metaKey ? TypedChar(event->key) : -1;
    Queue(e);
    // Reload and full screen stay the browser's; every other key is the game's (no scrolling, no find).
    uint8_t vk = KeyCodes[key].VirtualKey;
    return vk != 0x74 && vk != 0x7A;
}

// A position on the canvas element (CSS pixels) as display pixels: the page shows
// the picture scaled to fit and centred, and the bars map to the nearest edge.
static void ToDisplay(int targetX, int targetY, int* x, int* y)
{
    double width = 0, height = 0;
    emscripten_get_element_css_size("#canvas", &width, &height);
    double scale = width > 0 && height > 0 ? (width / 1024 < height / 768 ? width / 1024 : height / 768) : 1;
    double left = (width - 1024 * scale) / 2, top = (height - 768 * scale) / 2;
    int px = (int)((targetX - left) / scale), py = (int)((targetY - top) / scale);
    *x = px < 0 ? 0 : px > 1023 ? 1023 : px;
    *y = py < 0 ? 0 : py > 767 ? 767 : py;
}

static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*)
{
    WebEvent e = {};
    e.Kind = type == EMSCRIPTEN_EVENT_MOUSEMOVE ? EventMouseMove : EventMouseButton;
    e.Down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    e.Button = event->button;
    e.Shift = event->shiftKey;
    e.Control = event->ctrlKey;
    ToDisplay(event->targetX, event->targetY, &e.X, &e.Y);
    Queue(e);
    return EM_TRUE;
}

static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*)
{
    WebEvent e = {};
    e.Kind = EventFocus;
    e.Down = type == EMSCRIPTEN_EVENT_FOCUS;
    Queue(e);
    return EM_FALSE;
}

static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*)
{
    WebEvent e = {};
    e.Kind = EventHidden;
    e.Down = event->hidden;
    Queue(e);
    return EM_FALSE;
}

void WebStartInput()
{
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(page, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(page, nullptr, EM_FALSE, OnKey);
    emscripten_set_mousemove_callback("#canvas", nullptr, EM_FALSE, OnMouse);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback("#canvas", nullptr, EM_FALSE, OnMouse);
    emscripten_set_focus_callback(page, nullptr, EM_FALSE, OnFocus);
    emscripten_set_blur_callback(page, nullptr, EM_FALSE, OnFocus);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
}

static unsigned Modifiers(const WebEvent& e)
{
    return (e.Shift ? ModifierShift : 0) | (e.Control ? ModifierControl : 0) | (e.Alt ? ModifierAlt : 0);
}

static void PostKey(const WebEvent& e)
{
    const KeyCode& key = KeyCodes[e.Key];
    KeyAction action = !e.Down ? KeyReleased : e.Repeat ? KeyRepeated : KeyPressed;
    PostKeyEvent(key.VirtualKey, key.ScanCode, key.Extended, action, Modifiers(e));
    if (e.Char >= 0)
        PostCharEvent((uint32_t)e.Char);
}

static void PostMouse(const WebEvent& e)
{
    if (e.Kind == EventMouseMove) {
        PostMouseMoveEvent(e.X, e.Y, Modifiers(e));
        return;
    }
    // The DOM numbers the buttons left 0, middle 1, right 2.
    static const MouseButton Buttons[3] = {MouseLeft, MouseMiddle, MouseRight};
    if (e.Button >= 0 && e.Button < 3)
        PostMouseButtonEvent(Buttons[e.Button], e.Down, e.X, e.Y, Modifiers(e));
}

void WebPostInput()
{
    for (int i = 0; i < EventCount; i++) {
        const WebEvent& e = Events[i];
        switch (e.Kind) {
        case EventKey: PostKey(e); break;
        case EventMouseMove:
        case EventMouseButton: PostMouse(e); break;
        case EventFocus:
            Focused = e.Down;
            PostWindowEvent(e.Down ? WindowFocusGained : WindowFocusLost);
            break;
        case EventHidden: PostWindowEvent(e.Down ? WindowMinimized : WindowRestored); break;
        }
    }
    EventCount = 0;
}

bool WebKeyDown(int virtualKey)
{
    return PostedKeyDown(virtualKey);
}

bool WebHasFocus()
{
    return Focused;
}
