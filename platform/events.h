// What the desktop did, as a device reports it to the layer: keys, typed
// characters, the mouse and the window. The layer turns each report into the
// window messages Windows would send for it, packed as Windows packs them, so
// a device names keys and buttons but never builds a message. Devices call
// these from DevicePumpEvents; each message goes to the device's window.
#pragma once

#include "input_codes.h"
#include "win32_types.h"

// Modifier keys held at an event, as flags.
const unsigned ModifierShift = 1, ModifierControl = 2, ModifierAlt = 4;

// What happened to a key.
enum KeyAction { KeyPressed, KeyRepeated, KeyReleased };

// A key (virtual-key code, PC set-1 scan code, extended or not) was pressed, repeated while held, or released.
void PostKeyEvent(int virtualKey, int scanCode, bool extended, KeyAction action, unsigned modifiers);
// A character was typed (a Unicode code point); one outside Windows-1251 is dropped.
void PostCharEvent(uint32_t codePoint);
// Text was typed (UTF-8, length bytes): each character as PostCharEvent; malformed bytes are skipped.
void PostTextEvent(const char* utf8, size_t length);

enum MouseButton { MouseLeft, MouseRight, MouseMiddle };

// The mouse moved to (x, y) in display pixels.
void PostMouseMoveEvent(int x, int y, unsigned modifiers);
// A mouse button went down or up at (x, y) in display pixels; the layer tells double clicks apart.
void PostMouseButtonEvent(MouseButton button, bool down, int x, int y, unsigned modifiers);

// What happened to the device's window on the desktop.
enum WindowEvent { WindowMinimized, WindowRestored, WindowFocusGained, WindowFocusLost, WindowCloseAsked };

// The desktop minimized, restored, focused or unfocused the window, or asked it to close.
void PostWindowEvent(WindowEvent event);

// True while the program has not yet taken everything posted to it (a device may wait for events then).
bool EventsPending();
// True while a key with this virtual-key code is down as the posted key events tell, for a
// device that keeps no key state of its own; WindowFocusLost releases every key.
bool PostedKeyDown(int virtualKey);
