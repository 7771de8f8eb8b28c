// The game's own sound effects mixed as kelmar --sound-effects plays them: a
// scripted level (fire held, the ship swept left and right and kept alive so
// that the boss comes) is played on the headless device, its sound mixed 10 ms
// after each frame. The moment with the most voices playing at once is kept
// (every voice's place in its sound), and the benchmark mixes the next 10 ms
// from there again and again. Both are given as a share of the real time the
// sound lasts; the mixing runs on the audio thread, beside the game's. The
// effects load from data/sounds: run it beside data/. Also the cost of starting one
// effect, which the game's frame pays per event. Medians over 5 repetitions.
#include "bench/support/bench_figures.h"
#include "bench/support/scripted_level.h"

#include "app/shell.h"
#include "dsound.h"
#include "game/frame.h"
#include "game/level.h"
#include "game/objects.h"
#include "game/world.h"
#include "gfx/display.h"
#include "headless/headless.h"
#include "mixer.h"
#include "sound/sound.h"
#include "sound/sound_effects.h"
#include "tests/support/test_window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int BlockFrames = HeadlessAudioRate / 100;  // 10 ms of output
int16_t Block[2 * BlockFrames];

struct VoicePlace {
    uint64_t Position;
    bool Playing;
};

bool Ready = false;
bool Loaded = false;
std::vector<VoicePlace> Busiest;  // every loaded slot's voice at the busiest moment
int BusiestVoices = 0;
int32_t BusiestTick = 0;
double LevelMixSeconds = 0;  // mixing the whole level, 10 ms after each frame
int32_t LevelFrames = 0;

int PlayingVoices()
{
    int n = 0;
    for (int32_t slot = 0; slot < NextSoundSlot; slot++)
        n += IsSoundPlaying(slot);
    return n;
}

void Prepare()
{
    if (Ready)
        return;
    Ready = true;
    MainWindow = CreateTestWindow(DefWindowProcA, "effectsbench");
    if (!InitDirectSound(MainWindow) || !InitDirectDraw(MainWindow, 16))
        return;
    Active = 1;
    // A missing sound would end the program through FatalError.
    for (const char* name : {"shot-a", "shot-b", "shot-c", "enemy-shot", "hit", "ship-hit", "explosion", "boss-arrival",
                             "boss-explosion", "victory", "defeat"})
        if (access((std::string("data/sounds/") + name + ".wav").c_str(), R_OK) != 0)
            return;
    if (!LoadSoundEffects())
        return;
    GameSetup();
    Loaded = true;
    while (Tick < ScriptedLevelEnd) {
        ScriptedLevelFrame();
        GameFrame();
        int voices = PlayingVoices();
        if (voices > BusiestVoices) {
            BusiestVoices = voices;
            BusiestTick = Tick;
            MixerGuard hold;
            Busiest.clear();
            for (int32_t slot = 0; slot < NextSoundSlot; slot++)
                Busiest.push_back({SoundBuffer[slot]->Voice.Position, SoundBuffer[slot]->Voice.Playing});
        }
        auto t0 = std::chrono::steady_clock::now();
        HeadlessPullAudio(Block, BlockFrames);
        LevelMixSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        LevelFrames++;
    }
    HeadlessReleaseKeys();
}

void MixBusiest(benchmark::State& state)
{
    Prepare();
    if (!Loaded) {
        state.SkipWithError("no data/sounds here");
        return;
    }
    for (auto _ : state) {
        {
            MixerGuard hold;
            for (size_t slot = 0; slot < Busiest.size(); slot++) {
                SoundBuffer[slot]->Voice.Position = Busiest[slot].Position;
                SoundBuffer[slot]->Voice.Playing = Busiest[slot].Playing;
            }
        }
        auto t0 = std::chrono::steady_clock::now();
        HeadlessPullAudio(Block, BlockFrames);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Block);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["voices"] = BusiestVoices;
    state.counters["tick"] = BusiestTick;
    state.counters["slots"] = NextSoundSlot;
}

// What a frame pays for each event it sounds: the start of one effect, on the game's thread.
void StartEffect(benchmark::State& state)
{
    Prepare();
    if (!Loaded) {
        state.SkipWithError("no data/sounds here");
        return;
    }
    int32_t x = 0;
    for (auto _ : state) {
        PlaySoundEffect(EffectEnemyShot, x);
        x = (x + 97) % 1024;
    }
}

}  // namespace

BENCHMARK(MixBusiest)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(StartEffect)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv)
{
    MedianReporter figures;
    if (!RunBenchmarks(argc, argv, RepeatedFlags, figures))
        return 1;
    PrintFigureHeader("The sound effects mixed against the time they last (lower is cheaper)");
    double ns = figures.Get("MixBusiest", "real_time_ns");
    char what[160];
    snprintf(what, sizeof what, "mixing 10 ms of the effects at the busiest moment (%.0f of %.0f voices, Tick %.0f)",
             figures.Get("MixBusiest", "voices"), figures.Get("MixBusiest", "slots"),
             figures.Get("MixBusiest", "tick"));
    PrintFigure(what, ns, TimeText(ns), 10e6, "10 ms of sound", AtMost, 0.01);
    if (LevelFrames > 0) {
        snprintf(what, sizeof what, "mixing the effects of a whole level (%d frames), 10 ms a frame", LevelFrames);
        double level = LevelMixSeconds * 1e9;
        PrintFigure(what, level, TimeText(level), LevelFrames * 10e6, TimeText(LevelFrames * 10e6) + " of sound",
                    AtMost, 0.01);
    }
    double start = figures.Get("StartEffect", "real_time_ns");
    PrintFigure("starting one effect on the game's thread (PlaySoundEffect)", start, TimeText(start), 10e6,
                "frame budget 10 ms", AtMost, 0.001);
    printf("%d goal(s) missed\n", FiguresMissed);
    return 0;
}
