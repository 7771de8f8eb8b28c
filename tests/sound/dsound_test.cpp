// The DirectSound stand-in's own rules: what CreateSoundBuffer and the buffer
// calls refuse, the two lock regions, and buffers that outlive the device.
#include "dsound.h"
#include "headless/headless.h"
#include "sound_test_support.h"

#include <gtest/gtest.h>

// Drives the DirectSound calls directly, against a device object that is fresh for each test.
// SetUp opens the audio output and describes a valid buffer of 400 bytes, which is 100 frames of
// 16-bit stereo at 4 bytes each. Tests either pass that description to Make whole or copy it and
// spoil one part. Desc points at the Format member, so a plain copy of Desc still shares that
// format. A test that releases the device itself must null Ds, or TearDown would release it a
// second time, and it must also release the buffers it gets from Make.
class DirectSoundCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessSetAudioAvailable(true);
        ASSERT_EQ(DirectSoundCreate(nullptr, &Ds, nullptr), DS_OK);
        Format.wFormatTag = WAVE_FORMAT_PCM;
        Format.nChannels = 2;
        Format.nSamplesPerSec = 22050;
        Format.wBitsPerSample = 16;
        Format.nBlockAlign = 4;
        Format.nAvgBytesPerSec = 22050 * 4;
        Desc.dwSize = DSBUFFERDESC_SIZE;
        Desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
        Desc.dwBufferBytes = 400;
        Desc.lpwfxFormat = &Format;
    }

    void TearDown() override
    {
        if (Ds)
            Ds->Release();
    }

    IDirectSoundBuffer* Make(const DSBUFFERDESC& desc)
    {
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(Ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
        return b;
    }

    IDirectSound* Ds = nullptr;
    WAVEFORMATEX Format = {};
    DSBUFFERDESC Desc = {};
};

TEST_F(DirectSoundCalls, OneDeviceObjectAtATime)
{
    // Starts as a non-null marker so that the null check below proves a refused create writes its
    // output pointer.
    IDirectSound* second = reinterpret_cast<IDirectSound*>(1);
    EXPECT_EQ(DirectSoundCreate(nullptr, &second, nullptr), DSERR_ALLOCATED);
    EXPECT_EQ(second, nullptr);
    GUID other = {1, 2, 3, {4}};
    // The first device is still open here, yet the answer is DSERR_NODRIVER and not
    // DSERR_ALLOCATED, so the driver is checked before the one-object rule.
    EXPECT_EQ(DirectSoundCreate(&other, &second, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(Ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    // This drops the only reference, which closes the output and lets a new object be created.
    Ds->Release();
    Ds = nullptr;
    EXPECT_FALSE(HeadlessAudioOpen());
    EXPECT_EQ(DirectSoundCreate(nullptr, &Ds, nullptr), DS_OK);
    EXPECT_TRUE(HeadlessAudioOpen());
}

TEST_F(DirectSoundCalls, CreateSoundBufferRefusesWhatItCannotPlay)
{
    struct Case {
        const char* Name;
        void (*Change)(DSBUFFERDESC&, WAVEFORMATEX&);
        HRESULT Result;
    } cases[] = {
        {"short description", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwSize = 20; }, DSERR_INVALIDPARAM},
        {"no format", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.lpwfxFormat = nullptr; }, DSERR_INVALIDPARAM},
        {"unknown flag", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwFlags |= 0x100; }, DSERR_INVALIDPARAM},
        {"primary buffer", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwFlags = DSBCAPS_PRIMARYBUFFER; },
         DSERR_UNSUPPORTED},
        {"3 bytes", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwBufferBytes = 3; }, DSERR_INVALIDPARAM},
        {"too big", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwBufferBytes = DSBSIZE_MAX + 1; }, DSERR_INVALIDPARAM},
        {"rate too high", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nSamplesPerSec = DSBFREQUENCY_MAX + 1; },
         DSERR_BADFORMAT},
        {"block align of mono", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nBlockAlign = 2; }, DSERR_BADFORMAT},
    };
    // Each row starts from the valid description and breaks it in one way. For example, 16-bit
    // stereo needs a block align of 2 * 16 / 8 = 4, so the row with 2 contradicts its own channel
    // count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        DSBUFFERDESC desc = Desc;
        WAVEFORMATEX format = Format;
        // The copy has to be pointed at the local format before Change runs. Otherwise a change to
        // the format would miss the description, and the "no format" row would have its null
        // overwritten.
        desc.lpwfxFormat = &format;
        c.Change(desc, format);
        IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
        EXPECT_EQ(Ds->CreateSoundBuffer(&desc, &b, nullptr), c.Result);
        EXPECT_EQ(b, nullptr);
    }
}

TEST_F(DirectSoundCalls, BufferCallsCheckTheirArguments)
{
    IDirectSoundBuffer* b = Make(Desc);
    LPVOID p1 = nullptr, p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Valid offsets are 0 to 399 and valid lengths 1 to 400. A refused Lock leaves the buffer
    // unlocked, which is why the Unlock after these three is an invalid call.
    EXPECT_EQ(b->Lock(400, 4, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 401, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Unlock(nullptr, 0, nullptr, 0), DSERR_INVALIDCALL);
    // A stretch past the end goes on at the start as the second region.
    ASSERT_EQ(b->Lock(300, 200, &p1, &n1, &p2, &n2, 0), DS_OK);
    // 300 + 200 runs 100 bytes past the end of 400, so the first region is bytes 300 to 399 and
    // the second is bytes 0 to 99.
    EXPECT_EQ(p1, b->Data.get() + 300);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(p2, b->Data.get());
    EXPECT_EQ(n2, 100u);
    EXPECT_EQ(b->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDCALL);  // locked already
    // Unlock wants back the same regions that Lock gave out. A mismatch is refused and the lock
    // stays held, so the correct call after it still succeeds.
    EXPECT_EQ(b->Unlock(b->Data.get(), 100, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Unlock(b->Data.get() + 300, 100, b->Data.get(), 100), DS_OK);

    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(DSBVOLUME_MIN - 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetPan(DSBPAN_RIGHT + 1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetCurrentPosition(400), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Play(0, 0, 2), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->GetStatus(nullptr), DSERR_INVALIDPARAM);
    b->Release();

    // Without the control flags even values that are in range, such as volume 0, are refused, and
    // with a different error from the range checks above.
    DSBUFFERDESC plain = Desc;
    plain.dwFlags = DSBCAPS_STATIC;
    b = Make(plain);
    EXPECT_EQ(b->SetVolume(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->SetPan(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(b->SetFrequency(0), DSERR_CONTROLUNAVAIL);
    b->Release();
}

TEST_F(DirectSoundCalls, BuffersOutlivingTheDeviceFallSilent)
{
    IDirectSoundBuffer* b = Make(Desc);
    // Looping keeps the sound from ending by itself, so the zero status below can only come from
    // the device going away.
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Ds->Release();
    Ds = nullptr;
    DWORD status = 1;
    EXPECT_EQ(b->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(b->Play(0, 0, 0), DSERR_UNINITIALIZED);
    // The buffer keeps its own reference count, so it must still be released after the device is
    // gone.
    EXPECT_EQ(b->Release(), 0u);
}
