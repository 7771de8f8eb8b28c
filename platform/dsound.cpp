// The sound device object and static sound buffers. A buffer owns its sample
// bytes; its voice is attached to the mixer from creation until release, and
// every change the mixer could see is made under the mixer's lock.
#include "dsound.h"

#include "fault.h"
#include "win32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// The one sound device object; the device has a single audio output.
static IDirectSound* DeviceObject = nullptr;

static const DWORD KnownBufferCaps =
    DSBCAPS_PRIMARYBUFFER | DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

HRESULT WINAPI DirectSoundCreate(const GUID* guid, IDirectSound** object, IUnknown* outer)
{
    if (!object)
        return DSERR_INVALIDPARAM;
    *object = nullptr;
    if (outer)
        return DSERR_INVALIDPARAM;
    if (guid)
        return DSERR_NODRIVER;  // only the default device exists
    if (DeviceObject)
        return DSERR_ALLOCATED;
    // Fault "dsound.DirectSoundCreate": no sound device.
    if (FaultFires("dsound.DirectSoundCreate"))
        return DSERR_NODRIVER;
    if (!MixerOpen())
        return DSERR_NODRIVER;
    IDirectSound* ds = new (std::nothrow) IDirectSound;
    if (!ds) {
        MixerClose();
        return DSERR_OUTOFMEMORY;
    }
    DeviceObject = ds;
    *object = ds;
    return DS_OK;
}

HRESULT IDirectSound::SetCooperativeLevel(HWND window, DWORD level)
{
    if (!IsWindow(window) || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    // Fault "dsound.SetCooperativeLevel": the level cannot be set.
    if (FaultFires("dsound.SetCooperativeLevel"))
        return DSERR_ALLOCATED;
    Window = window;
    CooperativeLevel = level;
    return DS_OK;
}

// Checks a format the mixer can play: PCM, 8-bit unsigned or 16-bit signed, mono or stereo.
static bool PlayableFormat(const WAVEFORMATEX* f)
{
    return f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2)
        && (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) && f->nSamplesPerSec >= DSBFREQUENCY_MIN
        && f->nSamplesPerSec <= DSBFREQUENCY_MAX && f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, IUnknown* outer)
{
    if (!buffer)
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (!desc || outer || desc->dwSize != DSBUFFERDESC_SIZE || (desc->dwFlags & ~KnownBufferCaps)
        || desc->dwReserved != 0 || !desc->lpwfxFormat)
        return DSERR_INVALIDPARAM;
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER)
        return DSERR_UNSUPPORTED;  // the mixer owns the output; there is no primary buffer
    if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX)
        return DSERR_INVALIDPARAM;
    const WAVEFORMATEX* format = desc->lpwfxFormat;
    if (!PlayableFormat(format))
        return DSERR_BADFORMAT;
    // Fault "dsound.CreateSoundBuffer": no memory for the buffer.
    if (FaultFires("dsound.CreateSoundBuffer"))
        return DSERR_OUTOFMEMORY;

    IDirectSoundBuffer* b = new (std::nothrow) IDirectSoundBuffer;
    if (!b)
        return DSERR_OUTOFMEMORY;
    b->Data.reset(new (std::nothrow) uint8_t[desc->dwBufferBytes]);
    if (!b->Data) {
        delete b;
        return DSERR_OUTOFMEMORY;
    }
    // A new buffer holds silence.
    memset(b->Data.get(), format->wBitsPerSample == 8 ? 128 : 0, desc->dwBufferBytes);
    b->Caps = desc->dwFlags;
    b->Bytes = desc->dwBufferBytes;
    memcpy(&b->Format, format, 16);  // the PCM fields; cbSize means nothing for PCM
    b->Format.cbSize = 0;
    b->Voice.Data = b->Data.get();
    b->Voice.Frames = b->Bytes / format->nBlockAlign;
    b->Voice.Channels = format->nChannels;
    b->Voice.Bits = format->wBitsPerSample;
    b->Voice.Frequency = format->nSamplesPerSec;
    if (!MixerAttach(&b->Voice)) {
        delete b;
        return DSERR_UNINITIALIZED;
    }
    *buffer = b;
    return DS_OK;
}

DWORD IDirectSound::AddRef()
{
    return ++RefCount;
}

DWORD IDirectSound::Release()
{
    if (--RefCount > 0)
        return RefCount;
    // Buffers still held stay valid objects but fall silent: the output is gone.
    MixerClose();
    if (DeviceObject == this)
        DeviceObject = nullptr;
    delete this;
    return 0;
}

HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* first, LPDWORD firstBytes, LPVOID* second,
                                 LPDWORD secondBytes, DWORD flags)
{
    if (!first || !firstBytes || flags != 0 || offset >= Bytes || bytes == 0 || bytes > Bytes)
        return DSERR_INVALIDPARAM;
    // Fault "dsound.Lock": the buffer cannot be locked.
    if (FaultFires("dsound.Lock"))
        return DSERR_INVALIDCALL;
    MixerGuard hold;
    if (Voice.Locked)
        return DSERR_INVALIDCALL;
    // A stretch that runs past the end continues at the start, as the second region.
    DWORD head = std::min(bytes, Bytes - offset);
    *first = Data.get() + offset;
    *firstBytes = head;
    if (second)
        *second = head < bytes ? Data.get() : nullptr;
    if (secondBytes)
        *secondBytes = bytes - head;
    Voice.Locked = true;
    LockedAt = Data.get() + offset;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(LPVOID first, DWORD, LPVOID, DWORD)
{
    MixerGuard hold;
    if (!Voice.Locked)
        return DSERR_INVALIDCALL;
    if (first != LockedAt)
        return DSERR_INVALIDPARAM;
    Voice.Locked = false;
    LockedAt = nullptr;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD position)
{
    if (position >= Bytes)
        return DSERR_INVALIDPARAM;
    MixerGuard hold;
    Voice.Position = (uint64_t)(position / Format.nBlockAlign) << 32;
    return DS_OK;
}

// Level in hundredths of a decibel as a Q15 gain: 10^(level / 2000); DSBVOLUME_MIN and below are silence.
static int32_t GainOf(LONG level)
{
    if (level <= DSBVOLUME_MIN)
        return 0;
    if (level >= 0)
        return 32768;
    return (int32_t)std::lround(std::pow(10.0, level / 2000.0) * 32768.0);
}

// Pan attenuates the side away from it by its own amount, on top of the volume.
static void UpdateGains(IDirectSoundBuffer* b)
{
    MixerGuard hold;
    b->Voice.GainLeft = GainOf(b->Volume - std::max<LONG>(b->Pan, 0));
    b->Voice.GainRight = GainOf(b->Volume + std::min<LONG>(b->Pan, 0));
}

HRESULT IDirectSoundBuffer::SetPan(LONG pan)
{
    if (!(Caps & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    Pan = pan;
    UpdateGains(this);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG volume)
{
    if (!(Caps & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    Volume = volume;
    UpdateGains(this);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD frequency)
{
    if (!(Caps & DSBCAPS_CTRLFREQUENCY))
        return DSERR_CONTROLUNAVAIL;
    if (frequency == DSBFREQUENCY_ORIGINAL)
        frequency = Format.nSamplesPerSec;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
        return DSERR_INVALIDPARAM;
    MixerGuard hold;
    Voice.Frequency = frequency;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags)
{
    if (reserved != 0 || priority != 0 || (flags & ~DSBPLAY_LOOPING))
        return DSERR_INVALIDPARAM;
    MixerGuard hold;
    if (!Voice.Attached)
        return DSERR_UNINITIALIZED;  // the sound device object is gone
    Voice.Playing = true;
    Voice.Looping = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop()
{
    MixerGuard hold;
    Voice.Playing = false;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(LPDWORD status)
{
    if (!status)
        return DSERR_INVALIDPARAM;
    MixerGuard hold;
    *status = Voice.Playing ? DSBSTATUS_PLAYING | (Voice.Looping ? DSBSTATUS_LOOPING : 0) : 0;
    return DS_OK;
}

DWORD IDirectSoundBuffer::AddRef()
{
    return ++RefCount;
}

DWORD IDirectSoundBuffer::Release()
{
    if (--RefCount > 0)
        return RefCount;
    MixerDetach(&Voice);
    delete this;
    return 0;
}
