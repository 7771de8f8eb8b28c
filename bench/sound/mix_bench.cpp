// Mixing cost: 32 looping buffers mixed into one second of 44100 Hz stereo
// output on the headless device, a 1024-frame stretch at a time as an audio
// callback would ask. percent_of_1s is the time taken (wall clock) as a share
// of the second of sound produced; the goal is below 1. The table at the end
// holds the medians over 5 repetitions.
#include "bench/support/bench_figures.h"
#include "dsound.h"
#include "headless/headless.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

static const int Voices = 32;

static void Mix(benchmark::State& state, int bits, int channels, DWORD rate)
{
    HeadlessSetAudioAvailable(true);
    IDirectSound* ds = nullptr;
    if (DirectSoundCreate(nullptr, &ds, nullptr) != DS_OK) {
        state.SkipWithError("no sound device object");
        return;
    }
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = (WORD)channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = (WORD)bits;
    format.nBlockAlign = (WORD)(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    std::vector<IDirectSoundBuffer*> buffers;
    uint32_t noise = 1;
    for (int i = 0; i < Voices; i++) {
        DSBUFFERDESC desc = {};
        desc.dwSize = DSBUFFERDESC_SIZE;
        desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
        desc.dwBufferBytes = rate * format.nBlockAlign - (DWORD)i * format.nBlockAlign;  // about 1 s each
        desc.lpwfxFormat = &format;
        IDirectSoundBuffer* b = nullptr;
        if (ds->CreateSoundBuffer(&desc, &b, nullptr) != DS_OK) {
            state.SkipWithError("no buffer");
            return;
        }
        LPVOID p = nullptr;
        DWORD n = 0;
        b->Lock(0, desc.dwBufferBytes, &p, &n, nullptr, nullptr, 0);
        for (DWORD k = 0; k < n; k++) {
            noise = noise * 1103515245u + 12345u;
            ((uint8_t*)p)[k] = (uint8_t)(noise >> 16);
        }
        b->Unlock(p, n, nullptr, 0);
        b->SetPan((i % 5 - 2) * 1000);
        b->SetVolume(-(i % 7) * 300);
        b->Play(0, 0, DSBPLAY_LOOPING);
        buffers.push_back(b);
    }

    std::vector<int16_t> out(2 * 1024);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int done = 0; done < HeadlessAudioRate; done += 1024)
            HeadlessPullAudio(out.data(), std::min(1024, HeadlessAudioRate - done));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Each iteration produces 1 s of sound: 100 x seconds per iteration is the share in percent.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["percent_of_1s"] = 100.0 * seconds / (double)state.iterations();
    state.counters["seconds_per_1s"] = seconds / (double)state.iterations();

    for (IDirectSoundBuffer* b : buffers)
        b->Release();
    ds->Release();
}

BENCHMARK_CAPTURE(Mix, Stereo16At44100, 16, 2, 44100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Mix, Stereo16At22050Resampled, 16, 2, 22050)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Mix, Mono8At11025Resampled, 8, 1, 11025)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    MedianReporter figures;
    if (!RunBenchmarks(argc, argv, RepeatedFlags, figures))
        return 1;
    PrintFigureHeader("Mixing 32 voices against the second of sound they make (lower is cheaper)");
    const char* cases[][2] = {{"Mix/Stereo16At44100", "16-bit stereo 44100 Hz"},
                              {"Mix/Stereo16At22050Resampled", "16-bit stereo 22050 Hz, resampled"},
                              {"Mix/Mono8At11025Resampled", "8-bit mono 11025 Hz, resampled"}};
    for (const auto& c : cases) {
        double ns = figures.Get(c[0], "seconds_per_1s") * 1e9;
        PrintFigure(std::string("mixing 32 voices of ") + c[1] + " for 1 s", ns, TimeText(ns), 1e9, "1 s of sound",
                    AtMost, 0.01);
    }
    printf("%d goal(s) missed\n", FiguresMissed);
    return 0;
}
