// Placeholder until the input module lands: records nothing.
#include "input.h"

InputRecord InputState = {0, 0, 0, 0, 0, 0, 0, 0, 0, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, 0, 0, 0, 0, 0, 0, {}};

bool RecordInputMessage(UINT, WPARAM, LPARAM) { return false; }
bool LeftPressInside(int32_t, int32_t, int32_t, int32_t) { return false; }
bool LeftReleaseInside(int32_t, int32_t, int32_t, int32_t) { return false; }
bool RightPressInside(int32_t, int32_t, int32_t, int32_t) { return false; }
bool RightReleaseInside(int32_t, int32_t, int32_t, int32_t) { return false; }
bool MouseInside(int32_t, int32_t, int32_t, int32_t) { return false; }
