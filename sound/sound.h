// The sound buffer table: the sound device object and 400 slots, each able to
// hold one sound loaded whole from a WAV file, played with pan and volume.
#pragma once

#include "dsound.h"
#include "sound/wavefile.h"
#include "win32_types.h"

// Number of slots in SoundBuffer.
const int32_t SoundSlotCount = 400;

// The sound device object of the default device; null until InitDirectSound.
extern IDirectSound* DirectSoundObject;
// One buffer per slot; null is an empty slot.
extern IDirectSoundBuffer* SoundBuffer[SoundSlotCount];
// The reader of the most recent load, open on its file until the next load or ReleaseSound.
extern WaveFile* pWave;
// The slot LoadNextSound loads next.
extern int32_t NextSoundSlot;

// Opens the default sound device for the window; false when it cannot be created or set up.
bool InitDirectSound(HWND window);
// Loads the WAV file at path into slot (0..399, left unchanged); a failed step after the slot check is fatal.
bool LoadSound(int32_t& slot, const char* path);
// Loads into NextSoundSlot and advances it; the slot loaded, or -1.
int32_t LoadNextSound(const char* path);
// Plays the slot from its start with pan and volume (hundredths of a dB) and DirectSound play flags.
void StartSound(LONG pan, LONG volume, DWORD flags, int32_t slot);
// Plays the slot once from its start with pan and volume.
void StartSoundOnce(LONG pan, LONG volume, int32_t slot);
// Stops the slot where it is.
void StopSound(int32_t slot);
// Sets the slot's playback rate (samples per second; 0 is the sound's own rate).
void SetSoundFrequency(int32_t slot, DWORD frequency);
// True while the slot is playing.
bool IsSoundPlaying(int32_t slot);
// Releases the reader, every buffer and the device; harmless when run twice.
void ReleaseSound();
