// Placeholder icon until the artwork lands: a plain grey square.
#include "resource.h"

static const uint32_t IconPalette[16] = {0x00000000, 0xFF808080};
static const uint8_t IconIndices[32 * 32] = {1};

const IconResource ProgramIcons[] = {{101, 32, 32, IconPalette, IconIndices}};
const int ProgramIconCount = 1;
