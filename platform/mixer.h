// The sound layer's mixer: sums the playing voices (one per sound buffer)
// into the device's audio output, 16-bit stereo at the device's rate. The
// device may call MixerRender from its own audio thread; every change to a
// voice is made between MixerLock and MixerUnlock.
#pragma once

#include <cstdint>

// One sound as the mixer plays it. The sample bytes belong to the sound buffer.
struct MixerVoice {
    const uint8_t* Data = nullptr;  // interleaved samples: 8-bit unsigned or 16-bit signed little-endian
    uint32_t Frames = 0;            // whole sample frames in Data
    int Channels = 1;               // 1 or 2
    int Bits = 16;                  // 8 or 16
    uint32_t Frequency = 0;         // playback rate (samples per second)
    uint64_t Position = 0;          // next frame to play, 32.32 fixed point (frames)
    int32_t GainLeft = 32768;       // Q15: 32768 is full level, 0 silence
    int32_t GainRight = 32768;
    bool Playing = false;
    bool Looping = false;
    bool Locked = false;    // its samples are being written: not mixed meanwhile
    bool Attached = false;  // known to the open mixer
};

// Opens the device's audio output and starts mixing into it; false when there is none or it is open already.
bool MixerOpen();
// Closes the audio output; the voices still attached stop and are detached. Harmless when not open.
void MixerClose();
// Output rate of the open mixer (samples per second); 0 when closed.
int MixerRate();
// Adds a voice to the open mixer (false when closed or out of memory).
bool MixerAttach(MixerVoice* voice);
// Removes a voice; harmless when it is not attached.
void MixerDetach(MixerVoice* voice);
// Held around every change to an attached voice, so that the audio thread sees it whole.
void MixerLock();
void MixerUnlock();
// Mixes the next frames of output (interleaved stereo) and advances the playing voices.
void MixerRender(int16_t* out, int frames);

// Holds the mixer's lock for a scope.
class MixerGuard {
public:
    MixerGuard() { MixerLock(); }
    ~MixerGuard() { MixerUnlock(); }
    MixerGuard(const MixerGuard&) = delete;
    MixerGuard& operator=(const MixerGuard&) = delete;
};
