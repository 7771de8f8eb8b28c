// The SDL device's window modes: full screen (the default) or a resizable
// window, either showing the whole display scaled and letterboxed. Alt+Enter
// switches between them; the program sees the same display and window either way.
#pragma once

// Starts in a window of the display's size instead of full screen; call before the display is set up.
void SdlStartInWindow();
// Whether the window covers the screen now.
bool SdlFullScreen();
