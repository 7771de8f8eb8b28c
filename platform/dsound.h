// DirectSound as the program uses it: one sound device object and static
// sound buffers in PCM format, mixed by the layer's own mixer (mixer.h) into
// the device's audio output. Names, flag values, units and results are
// DirectSound's; only the calls the program makes exist.
//
// Fault names (fault.h): "DirectSoundCreate", "SetCooperativeLevel.sound",
// "CreateSoundBuffer", "Lock.sound".
#pragma once

#include "win32_types.h"
#include "mixer.h"

#include <memory>

#define DS_OK S_OK
#define DSERR_GENERIC E_FAIL
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_ALLOCATED ((HRESULT)0x8878000A)
#define DSERR_CONTROLUNAVAIL ((HRESULT)0x8878001E)
#define DSERR_INVALIDCALL ((HRESULT)0x88780032)
#define DSERR_BADFORMAT ((HRESULT)0x88780064)
#define DSERR_NODRIVER ((HRESULT)0x88780078)
#define DSERR_UNINITIALIZED ((HRESULT)0x887800AA)

#define DSSCL_NORMAL 1u
#define DSSCL_PRIORITY 2u
#define DSSCL_EXCLUSIVE 3u
#define DSSCL_WRITEPRIMARY 4u

#define DSBCAPS_PRIMARYBUFFER 0x00000001u
#define DSBCAPS_STATIC 0x00000002u
#define DSBCAPS_CTRLFREQUENCY 0x00000020u
#define DSBCAPS_CTRLPAN 0x00000040u
#define DSBCAPS_CTRLVOLUME 0x00000080u

#define DSBPLAY_LOOPING 0x00000001u

#define DSBSTATUS_PLAYING 0x00000001u
#define DSBSTATUS_LOOPING 0x00000004u

// Volume and pan in hundredths of a decibel; frequency in samples per second.
#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBPAN_LEFT (-10000)
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
#define DSBFREQUENCY_ORIGINAL 0u
#define DSBFREQUENCY_MIN 100u
#define DSBFREQUENCY_MAX 200000u
// Buffer sizes (bytes).
#define DSBSIZE_MIN 4u
#define DSBSIZE_MAX 0x0FFFFFFFu

// The size the callers put into DSBUFFERDESC's dwSize (the form with guid3DAlgorithm); the layer checks it.
#define DSBUFFERDESC_SIZE 36

#define WAVE_FORMAT_PCM 1

// The sample format as a WAV file stores it: 18 bytes, no padding.
#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    const WAVEFORMATEX* lpwfxFormat;
    GUID guid3DAlgorithm;
};

struct IUnknown;
class IDirectSoundBuffer;

// The sound device object: while it exists, the device's audio output is open and mixed.
class IDirectSound {
public:
    HRESULT SetCooperativeLevel(HWND window, DWORD level);
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, IUnknown* outer);
    DWORD AddRef();
    DWORD Release();

    // Layer-internal state.
    HWND Window = nullptr;
    DWORD CooperativeLevel = 0;
    DWORD RefCount = 1;
};

// A static buffer: the whole sound in its own PCM format, played by the mixer.
class IDirectSoundBuffer {
public:
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* first, LPDWORD firstBytes, LPVOID* second, LPDWORD secondBytes,
                 DWORD flags);
    HRESULT Unlock(LPVOID first, DWORD firstBytes, LPVOID second, DWORD secondBytes);
    HRESULT SetCurrentPosition(DWORD position);
    HRESULT SetPan(LONG pan);
    HRESULT SetVolume(LONG volume);
    HRESULT SetFrequency(DWORD frequency);
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
    HRESULT Stop();
    HRESULT GetStatus(LPDWORD status);
    DWORD AddRef();
    DWORD Release();

    // Layer-internal state; the mixer reads Voice under its lock.
    DWORD Caps = 0;   // DSBCAPS_* the buffer was made with
    DWORD Bytes = 0;  // buffer size (bytes)
    WAVEFORMATEX Format = {};
    std::unique_ptr<uint8_t[]> Data;  // Bytes sample bytes
    LONG Volume = 0;                  // hundredths of a dB
    LONG Pan = 0;                     // hundredths of a dB
    uint8_t* LockedAt = nullptr;      // first region handed out by Lock, until Unlock
    MixerVoice Voice;
    DWORD RefCount = 1;
};

// Opens the default sound device (guid null); fails with DSERR_NODRIVER when the device has no audio output.
HRESULT WINAPI DirectSoundCreate(const GUID* guid, IDirectSound** object, IUnknown* outer);
