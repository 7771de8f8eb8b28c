// What the page's options ask of the browser device.
#pragma once

// When the joysticks are started and no gamepad is connected, lists a stand-in one (two centred
// axes, 32 buttons, nothing pressed), for a demo played with a joystick to be played back the same.
void WebStandInJoystick();
