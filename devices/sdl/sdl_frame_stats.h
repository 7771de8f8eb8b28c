// Frame timestamps for the pacing benchmark: when each present began and ended
// on the game's thread, kept in memory while the game runs and written at the end.
// Recording reads the clock twice a frame and changes nothing the game sees.
#pragma once

#include <cstddef>

// Starts recording, in memory until SdlWriteFrameStats.
void SdlStartFrameStats();
// True while recording.
bool SdlFrameStatsOn();
// Notes that a present began on the game's thread.
void SdlFrameStatsPresentBegin();
// Notes that the present the last call began has returned to the game.
void SdlFrameStatsPresentEnd();
// Notes that the presenter put a frame on the screen.
void SdlFrameStatsShown();
// Hands what was recorded to writeLine, a line at a time with its newline, until it returns false,
// and stops recording; harmless when not recording.
void SdlWriteFrameStats(bool (*writeLine)(const char* line, size_t size));
