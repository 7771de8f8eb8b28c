// The headless device's audio output: no sound leaves the process. It opens
// whenever it is available and mixes only when a test pulls, so what the
// program plays can be measured frame by frame.
#include "device.h"
#include "headless/headless.h"

#include <cstring>

static bool AudioAvailable = true;
static void (*AudioMix)(int16_t* out, int frames) = nullptr;  // set while open

bool DeviceOpenAudio(int* rate, void (*mix)(int16_t* out, int frames))
{
    if (!AudioAvailable || AudioMix || !mix)
        return false;
    AudioMix = mix;
    *rate = HeadlessAudioRate;
    return true;
}

void DeviceCloseAudio()
{
    AudioMix = nullptr;
}

void HeadlessSetAudioAvailable(bool available)
{
    AudioAvailable = available;
}

bool HeadlessAudioOpen()
{
    return AudioMix != nullptr;
}

void HeadlessPullAudio(int16_t* out, int frames)
{
    if (frames <= 0)
        return;
    if (AudioMix)
        AudioMix(out, frames);
    else
        memset(out, 0, sizeof(int16_t) * 2 * (size_t)frames);
}
