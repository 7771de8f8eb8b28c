// The SDL device's audio output: SDL's default output device, 16-bit stereo,
// at the rate the device offers. SDL calls the mixer from its audio thread.
#include "device.h"

#include <SDL.h>

static SDL_AudioDeviceID AudioDevice = 0;
static void (*AudioMix)(int16_t* out, int frames) = nullptr;

static void SDLCALL FillAudio(void*, Uint8* stream, int bytes)
{
    AudioMix((int16_t*)stream, bytes / (int)(2 * sizeof(int16_t)));
}

bool DeviceOpenAudio(int* rate, void (*mix)(int16_t* out, int frames))
{
    if (AudioDevice || !mix)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want = {}, have = {};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;            // frames a callback (23 ms at 44100 Hz)
    want.callback = FillAudio;
    AudioMix = mix;
    // SDL converts to the device's own format and channels; only the rate is taken as offered.
    AudioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!AudioDevice) {
        AudioMix = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    *rate = have.freq;
    SDL_PauseAudioDevice(AudioDevice, 0);
    return true;
}

void DeviceCloseAudio()
{
    if (!AudioDevice)
        return;
    SDL_CloseAudioDevice(AudioDevice);  // waits for a callback in progress
    AudioDevice = 0;
    AudioMix = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
