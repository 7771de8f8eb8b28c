// Placeholder until the sound module lands.
#include "sound.h"

bool InitDirectSound(HWND) { return true; }
void ReleaseSound() {}
