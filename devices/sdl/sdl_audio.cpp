// The SDL device's audio output: SDL's default output device, 16-bit stereo,
// at the rate the device offers, or SDL's silent output when none opens and no
// driver was asked for by name. SDL calls the mixer from its audio thread.
#include "device.h"

#include "sdl/sdl_device.h"
#include "sdl/sdl_options.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

static SDL_AudioDeviceID AudioDevice = 0;
static void (*AudioMix)(int16_t* out, int frames) = nullptr;
static bool SilentOnPurpose = false;  // --nosound: SDL's silent output, whatever is there

static std::atomic<bool> AudioThreadRunning{false};  // SDL's audio thread called FillAudio

static void SDLCALL FillAudio(void*, Uint8* stream, int bytes)
{
    AudioThreadRunning = true;
    AudioMix((int16_t*)stream, bytes / (int)(2 * sizeof(int16_t)));
}

void SdlSilentAudio(bool silent)
{
    SilentOnPurpose = silent;
}

// The audio subsystem started on the driver asked for by SDL_AUDIODRIVER (null) or on this one,
// and its default output opened.
static bool OpenOutput(const char* driver, SDL_AudioSpec* have)
{
    if (driver)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (driver)
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!started)
        return false;
    SDL_AudioSpec want = {};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;  // frames a callback (23 ms at 44100 Hz)
    want.callback = FillAudio;
    // SDL converts to the device's own format and channels; only the rate is taken as offered.
    AudioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!AudioDevice)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return AudioDevice != 0;
}

bool DeviceOpenAudio(int* rate, void (*mix)(int16_t* out, int frames))
{
    if (AudioDevice || !mix)
        return false;
    AudioMix = mix;
    SDL_AudioSpec have = {};
    bool open = OpenOutput(SilentOnPurpose ? "dummy" : nullptr, &have);
    // Nothing asked for by name and nothing opens (no sound device, or a sound server's
    // socket left behind by a server that is gone): the game plays on SDL's silent output.
    const char* asked = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    if (!open && !SilentOnPurpose && !(asked && *asked)) {
        open = OpenOutput("dummy", &have);
        static bool told = false;
        if (open && !told)
            fprintf(stderr, "%s: no sound output could be opened: playing without sound\n", SdlProgramName());
        told = told || open;
    }
    if (!open) {
        AudioMix = nullptr;
        return false;
    }
    *rate = have.freq;
    AudioThreadRunning = false;
    SDL_PauseAudioDevice(AudioDevice, 0);
    // SDL's audio thread reads SDL's settings (hints) as it starts, and SDL keeps them unlocked:
    // the video start that follows adds to them. Its first fill says it is past that (a wait
    // of one fill at most, 23 ms; at most 1 s).
    for (int i = 0; i < 1000 && !AudioThreadRunning; i++)
        SDL_Delay(1);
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
