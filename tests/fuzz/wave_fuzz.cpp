// WaveFile::Open and Read, the fill of a sound buffer from the file as the sound
// table does it, and the mix of that buffer playing at its own rate.
#include "fuzz_support.h"

#include "dsound.h"
#include "headless/headless.h"
#include "sound/wavefile.h"
#include "tests/support/test_window.h"

static IDirectSound* OpenSound()
{
    IDirectSound* sound = nullptr;
    if (DirectSoundCreate(nullptr, &sound, nullptr) != DS_OK)
        return nullptr;
    if (sound->SetCooperativeLevel(CreateTestWindow(), DSSCL_PRIORITY) != DS_OK)
        return nullptr;
    return sound;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static IDirectSound* sound = OpenSound();
    const char* path = FuzzInputFile(data, size);
    WaveFile wave;
    if (!sound || !path || !wave.Open(path))
        return 0;
    DSBUFFERDESC desc = {};
    desc.dwSize = DSBUFFERDESC_SIZE;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = wave.GetSize();
    desc.lpwfxFormat = wave.GetFormat();
    IDirectSoundBuffer* buffer = nullptr;
    if (sound->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK || !buffer) {
        // A format no buffer takes: the reader alone, in pieces and past the end.
        uint8_t scratch[300];
        while (wave.Read(scratch, sizeof scratch) == sizeof scratch) {
        }
        wave.Rewind();
        wave.Read(scratch, 1);
        return 0;
    }
    DWORD bytes = wave.GetSize();
    wave.Rewind();
    LPVOID first = nullptr, second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    if (buffer->Lock(0, bytes, &first, &firstBytes, &second, &secondBytes, 0) == DS_OK) {
        wave.Read(first, bytes);
        buffer->Unlock(first, bytes, nullptr, 0);
    }
    buffer->SetPan(size % 2 ? -2000 : 3000);
    buffer->Play(0, 0, size % 3 ? DSBPLAY_LOOPING : 0);
    static int16_t out[2 * 2048];
    HeadlessPullAudio(out, 2048);
    buffer->Release();
    return 0;
}
