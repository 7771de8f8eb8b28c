// The sound buffer table. Loading and releasing follow a fixed order: the old
// reader goes before the new one is made, a slot's old buffer before its new
// one, and every buffer before the sound device object.
#include "sound/sound.h"

#include "app/shell.h"
#include "fault.h"

#include <cstring>
#include <new>

IDirectSound* DirectSoundObject = nullptr;
IDirectSoundBuffer* SoundBuffer[SoundSlotCount] = {};
WaveFile* pWave = nullptr;
int32_t NextSoundSlot = 0;

// The buffer in a slot, or null for an empty slot or a slot number outside the table.
static IDirectSoundBuffer* SlotBuffer(int32_t slot)
{
    return slot >= 0 && slot < SoundSlotCount ? SoundBuffer[slot] : nullptr;
}

bool InitDirectSound(HWND window)
{
    if (DirectSoundCreate(nullptr, &DirectSoundObject, nullptr) != DS_OK || !DirectSoundObject)
        return false;
    if (DirectSoundObject->SetCooperativeLevel(window, DSSCL_PRIORITY) != DS_OK)
        return false;  // the object stays until ReleaseSound
    return true;
}

bool LoadSound(int32_t& slot, const char* path)
{
    int32_t i = slot;
    if (i < 0 || i >= SoundSlotCount)
        return false;
    if (pWave) {
        delete pWave;
        pWave = nullptr;
    }
    // Fault "sound.new.WaveFile": the reader cannot be allocated.
    pWave = FaultFires("sound.new.WaveFile") ? nullptr : new (std::nothrow) WaveFile;
    if (!pWave) {
        FatalError(MainWindow, "pWave");
        return false;
    }
    if (!pWave->Open(path)) {
        FatalError(MainWindow, "pWave-Open sounds");
        return false;
    }
    if (SoundBuffer[i]) {
        SoundBuffer[i]->Release();
        SoundBuffer[i] = nullptr;
    }
    DSBUFFERDESC desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = DSBUFFERDESC_SIZE;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = pWave->GetSize();
    desc.lpwfxFormat = pWave->GetFormat();
    // Without a sound device object no buffer can be made.
    if (!DirectSoundObject || DirectSoundObject->CreateSoundBuffer(&desc, &SoundBuffer[i], nullptr) != DS_OK
        || !SoundBuffer[i]) {
        FatalError(MainWindow, "CreateSoundBuffer");
        return false;
    }
    DWORD n = pWave->GetSize();
    pWave->Rewind();
    LPVOID first = nullptr, second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    if (SoundBuffer[i]->Lock(0, n, &first, &firstBytes, &second, &secondBytes, 0) != DS_OK) {
        FatalError(MainWindow, "SoundBuffer[n]->Lock");
        return false;
    }
    pWave->Read(first, n);
    SoundBuffer[i]->Unlock(first, n, nullptr, 0);
    slot = i;
    return true;
}

int32_t LoadNextSound(const char* path)
{
    if (!LoadSound(NextSoundSlot, path))
        return -1;
    return NextSoundSlot++;
}

void StartSound(LONG pan, LONG volume, DWORD flags, int32_t slot)
{
    IDirectSoundBuffer* b = SlotBuffer(slot);
    if (!b)
        return;
    b->SetCurrentPosition(0);
    b->SetPan(pan);
    b->SetVolume(volume);
    b->Play(0, 0, flags);
}

void StartSoundOnce(LONG pan, LONG volume, int32_t slot)
{
    IDirectSoundBuffer* b = SlotBuffer(slot);
    if (!b)
        return;
    b->SetCurrentPosition(0);
    b->SetVolume(volume);
    b->SetPan(pan);
    b->Play(0, 0, 0);
}

void StopSound(int32_t slot)
{
    if (IDirectSoundBuffer* b = SlotBuffer(slot))
        b->Stop();
}

void SetSoundFrequency(int32_t slot, DWORD frequency)
{
    if (IDirectSoundBuffer* b = SlotBuffer(slot))
        b->SetFrequency(frequency);
}

bool IsSoundPlaying(int32_t slot)
{
    IDirectSoundBuffer* b = SlotBuffer(slot);
    if (!b)
        return false;
    DWORD status = 0;
    if (b->GetStatus(&status) != DS_OK)
        return false;
    return (status & DSBSTATUS_PLAYING) != 0;
}

void ReleaseSound()
{
    if (pWave) {
        delete pWave;
        pWave = nullptr;
    }
    for (int32_t i = 0; i < SoundSlotCount; i++) {
        if (SoundBuffer[i]) {
            SoundBuffer[i]->Release();
            SoundBuffer[i] = nullptr;
        }
    }
    if (DirectSoundObject) {
        DirectSoundObject->Release();
        DirectSoundObject = nullptr;
    }
}
