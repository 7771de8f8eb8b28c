// Sums the playing voices into 32-bit accumulators a chunk at a time, then
// clamps to 16 bits. A voice at the output rate is copied sample by sample;
// any other rate is resampled with linear interpolation.
#include "mixer.h"

#include "device.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "16-bit samples are read as little-endian");

static std::mutex VoiceLock;
static std::vector<MixerVoice*> Voices;  // attached voices
static bool MixerOpened = false;
static int OutputRate = 0;  // samples per second

static const int ChunkFrames = 1024;
static int32_t Accumulator[2 * ChunkFrames];  // one chunk of stereo sums; used under VoiceLock only

static const uint64_t OneFrame = (uint64_t)1 << 32;

// One frame of a voice's samples as 16-bit left and right values (a mono sample feeds both).
template <int Bits, int Channels>
static inline void LoadFrame(const uint8_t* data, uint32_t frame, int32_t& left, int32_t& right)
{
    if constexpr (Bits == 8) {
        const uint8_t* p = data + (size_t)frame * Channels;
        left = ((int32_t)p[0] - 128) * 256;
        right = Channels == 2 ? ((int32_t)p[1] - 128) * 256 : left;
    } else {
        int16_t s[Channels];
        memcpy(s, data + (size_t)frame * Channels * 2, sizeof s);
        left = s[0];
        right = Channels == 2 ? s[1] : s[0];
    }
}

// A one-shot sound that reached its end stops there and starts from the beginning next time.
static void EndVoice(MixerVoice* v)
{
    v->Playing = false;
    v->Position = 0;
}

// The voice plays at the output rate from a whole frame: no interpolation.
template <int Bits, int Channels>
static void MixDirect(MixerVoice* v, int32_t* acc, int frames)
{
    const uint8_t* data = v->Data;
    const uint32_t count = v->Frames;
    const int32_t gainLeft = v->GainLeft, gainRight = v->GainRight;
    uint32_t frame = (uint32_t)(v->Position >> 32);
    int done = 0;
    while (done < frames) {
        if (frame >= count) {
            if (!v->Looping) {
                EndVoice(v);
                return;
            }
            frame = 0;
        }
        int run = (int)std::min<uint32_t>((uint32_t)(frames - done), count - frame);
        int32_t* a = acc + 2 * done;
        for (int k = 0; k < run; k++) {
            int32_t left, right;
            LoadFrame<Bits, Channels>(data, frame + (uint32_t)k, left, right);
            a[2 * k] += (left * gainLeft) >> 15;
            a[2 * k + 1] += (right * gainRight) >> 15;
        }
        done += run;
        frame += (uint32_t)run;
        if (frame == count && !v->Looping) {
            EndVoice(v);
            return;
        }
    }
    v->Position = (uint64_t)(frame < count ? frame : 0) << 32;
}

// The voice plays at another rate: linear interpolation between neighbouring frames.
template <int Bits, int Channels>
static void MixResampled(MixerVoice* v, int32_t* acc, int frames, uint64_t step)
{
    const uint8_t* data = v->Data;
    const uint32_t count = v->Frames;
    const uint64_t end = (uint64_t)count << 32;
    const int32_t gainLeft = v->GainLeft, gainRight = v->GainRight;
    const bool looping = v->Looping;
    uint64_t pos = v->Position;
    if (pos >= end) {
        if (!looping) {
            EndVoice(v);
            return;
        }
        pos %= end;
    }
    for (int k = 0; k < frames; k++) {
        uint32_t frame = (uint32_t)(pos >> 32);
        uint32_t next = frame + 1 < count ? frame + 1 : looping ? 0 : frame;
        int32_t fraction = (int32_t)((uint32_t)pos >> 17);  // 15 bits
        int32_t l0, r0, l1, r1;
        LoadFrame<Bits, Channels>(data, frame, l0, r0);
        LoadFrame<Bits, Channels>(data, next, l1, r1);
        int32_t left = l0 + (((l1 - l0) * fraction) >> 15);
        int32_t right = r0 + (((r1 - r0) * fraction) >> 15);
        acc[2 * k] += (left * gainLeft) >> 15;
        acc[2 * k + 1] += (right * gainRight) >> 15;
        pos += step;
        if (pos >= end) {
            if (!looping) {
                EndVoice(v);
                return;
            }
            pos %= end;
        }
    }
    v->Position = pos;
}

template <int Bits, int Channels>
static void MixVoiceAs(MixerVoice* v, int32_t* acc, int frames, uint64_t step)
{
    if (step == OneFrame && (uint32_t)v->Position == 0)
        MixDirect<Bits, Channels>(v, acc, frames);
    else
        MixResampled<Bits, Channels>(v, acc, frames, step);
}

static void MixVoice(MixerVoice* v, int32_t* acc, int frames)
{
    uint64_t step = ((uint64_t)v->Frequency << 32) / (uint64_t)OutputRate;
    if (v->Bits == 8)
        v->Channels == 2 ? MixVoiceAs<8, 2>(v, acc, frames, step) : MixVoiceAs<8, 1>(v, acc, frames, step);
    else
        v->Channels == 2 ? MixVoiceAs<16, 2>(v, acc, frames, step) : MixVoiceAs<16, 1>(v, acc, frames, step);
}

void MixerRender(int16_t* out, int frames)
{
    std::lock_guard<std::mutex> hold(VoiceLock);
    while (frames > 0) {
        int n = std::min(frames, ChunkFrames);
        memset(Accumulator, 0, sizeof(int32_t) * 2 * (size_t)n);
        if (OutputRate > 0) {
            for (MixerVoice* v : Voices)
                if (v->Playing && !v->Locked && v->Frames > 0 && v->Frequency > 0)
                    MixVoice(v, Accumulator, n);
        }
        for (int i = 0; i < 2 * n; i++)
            out[i] = (int16_t)std::clamp<int32_t>(Accumulator[i], -32768, 32767);
        out += 2 * n;
        frames -= n;
    }
}

bool MixerOpen()
{
    if (MixerOpened)
        return false;
    int rate = 0;
    if (!DeviceOpenAudio(&rate, MixerRender))
        return false;
    if (rate <= 0) {
        DeviceCloseAudio();
        return false;
    }
    std::lock_guard<std::mutex> hold(VoiceLock);
    MixerOpened = true;
    OutputRate = rate;
    return true;
}

void MixerClose()
{
    if (!MixerOpened)
        return;
    // Outside the lock: the device waits for a render in progress, which needs the lock.
    DeviceCloseAudio();
    std::lock_guard<std::mutex> hold(VoiceLock);
    for (MixerVoice* v : Voices) {
        v->Playing = false;
        v->Attached = false;
    }
    Voices.clear();
    MixerOpened = false;
    OutputRate = 0;
}

int MixerRate()
{
    std::lock_guard<std::mutex> hold(VoiceLock);
    return OutputRate;
}

bool MixerAttach(MixerVoice* voice)
{
    std::lock_guard<std::mutex> hold(VoiceLock);
    if (!MixerOpened || voice->Attached)
        return MixerOpened;
    Voices.push_back(voice);
    voice->Attached = true;
    return true;
}

void MixerDetach(MixerVoice* voice)
{
    std::lock_guard<std::mutex> hold(VoiceLock);
    auto it = std::find(Voices.begin(), Voices.end(), voice);
    if (it != Voices.end())
        Voices.erase(it);
    voice->Attached = false;
    voice->Playing = false;
}

void MixerLock()
{
    VoiceLock.lock();
}

void MixerUnlock()
{
    VoiceLock.unlock();
}
