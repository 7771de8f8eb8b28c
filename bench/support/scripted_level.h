// The level the benchmarks play on the headless device: fire held, the ship swept left and
// right every 150 frames and kept alive, so that every wave and the boss come.
#pragma once

#include "game/level.h"
#include "game/objects.h"
#include "headless/headless.h"
#include "input_codes.h"

// The frame the scripted play stops at: past the end of the level's timeline.
const int32_t ScriptedLevelEnd = 6500;

// Sets the keys of this frame of the scripted play, fire among them, and keeps the ship alive.
inline void ScriptedLevelFrame()
{
    bool left = (Tick / 150) % 2 == 0;
    HeadlessSetKey(VK_CONTROL, true);
    HeadlessSetKey(VK_LEFT, left);
    HeadlessSetKey(VK_RIGHT, !left);
    if (!ListEmpty(Players))
        ListFirst(Players)->value.hitPoints = 1000;
}
