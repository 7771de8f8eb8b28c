// Placeholder until the screenshot writer lands.
#include "screenshot.h"

bool SaveScreenshot(int32_t, int32_t, int32_t, int32_t, IDirectDrawSurface7*, const char*) { return false; }
bool ReadBitmapSize(int32_t*, int32_t*, const char*) { return false; }
