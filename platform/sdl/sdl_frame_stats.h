// Frame timestamps for the pacing benchmark: when each present began and ended
// on the game's thread, kept in memory while the game runs and written at the end.
// Recording reads the clock twice a frame and changes nothing the game sees.
#pragma once

// Starts recording into the file at path (created now, filled at SdlWriteFrameStats); false when it cannot be created.
bool SdlStartFrameStats(const char* path);
// True while recording.
bool SdlFrameStatsOn();
// Notes that a present began on the game's thread.
void SdlFrameStatsPresentBegin();
// Notes that the present the last call began has returned to the game.
void SdlFrameStatsPresentEnd();
// Notes that the presenter put a frame on the screen.
void SdlFrameStatsShown();
// Writes what was recorded and closes the file; harmless when not recording.
void SdlWriteFrameStats();
