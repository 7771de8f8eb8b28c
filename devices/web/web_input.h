// Keyboard, mouse and page events of the browser device: the browser hands
// them over while the program yields; they wait in a queue until the pump
// turns them into window messages and key state, as the desktop device does.
#pragma once

// Starts listening to the page's keyboard, focus and visibility, and to the canvas's mouse.
void WebStartInput();
// Turns the queued events into window messages (posted to the device's window) and key state.
void WebPostInput();
// True while the key with this virtual-key code is down, as of the last pump.
bool WebKeyDown(int virtualKey);
// True while the page has the keyboard focus (as of the last pump).
bool WebHasFocus();
