// What the game's command line asks of the SDL device. Its window shows the
// whole display scaled and letterboxed, full screen (the default) or in a
// resizable window; Alt+Enter switches between the two, and the program sees
// the same display and window either way.
#pragma once

// Whether the display opens in a window of its size instead of full screen (the default);
// takes effect when the display is set up.
void SdlStartInWindow(bool inWindow);
// Whether the window covers the screen now.
bool SdlFullScreen();
// When the joysticks are started and none is attached, attaches a virtual one that stands in for
// it (centred, nothing pressed), for a demo played with a joystick to be played back the same.
void SdlStandInJoystick();
// Whether the connection to the display was lost while the game ran (it then ends as if closed).
bool SdlDisplayLost();
// What finishes the outputs when a lost display ends the process at once (during start-up, or
// while the window was being shown or changed): it must not call the device; the process then
// ends with status 1.
void SdlOnLostDisplayEnd(void (*finish)());
// Whether the audio output is SDL's silent one on purpose (--nosound); takes effect when it opens.
void SdlSilentAudio(bool silent);
// Whether the presenter saves power (--save-power): it shows pictures at most at the display's
// refresh rate and draws only the rows that changed; takes effect when the display is set up.
void SdlSavePower(bool on);
// What --help says of game pads: how they are read and which variables map them.
extern const char SdlPadHelp[];
// The file of the library the device runs on, which must be beside the program on Windows.
const char* SdlLibraryName();
