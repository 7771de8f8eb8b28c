#include "sdl/sdl_frame_stats.h"

#include "device.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct PresentTimes {
    int64_t Begin;   // ns of SDL's performance counter
    int64_t End;
    uint32_t Shown;  // frames the presenter had put on the screen when this present began
    uint32_t Ticks;  // the game's clock then (ms)
};

// Room for an hour at 100 frames a second, taken at the start: the frame adds no allocation.
const size_t MaxFrames = 360000;

FILE* StatsFile = nullptr;
std::vector<PresentTimes> Frames;
std::atomic<uint32_t> ShownFrames{0};

// SDL's performance counter, which the device's tick count, and so the game's frame
// wait, follows.
int64_t Now()
{
    static const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t count = SDL_GetPerformanceCounter();
    return (int64_t)(count / frequency * 1000000000 + count % frequency * 1000000000 / frequency);
}

}  // namespace

bool SdlStartFrameStats(const char* path)
{
    if (StatsFile)
        return false;
    StatsFile = fopen(path, "w");
    if (!StatsFile)
        return false;
    Frames.reserve(MaxFrames);
    return true;
}

bool SdlFrameStatsOn() { return StatsFile != nullptr; }

void SdlFrameStatsPresentBegin()
{
    if (StatsFile && Frames.size() < MaxFrames)
        Frames.push_back(PresentTimes{Now(), 0, ShownFrames.load(std::memory_order_relaxed), DeviceTicks()});
}

void SdlFrameStatsPresentEnd()
{
    if (StatsFile && !Frames.empty() && Frames.back().End == 0)
        Frames.back().End = Now();
}

void SdlFrameStatsShown() { ShownFrames.fetch_add(1, std::memory_order_relaxed); }

void SdlWriteFrameStats()
{
    if (!StatsFile)
        return;
    fprintf(StatsFile, "# present_begin_ns present_end_ns frames_shown ticks_ms\n");
    for (const PresentTimes& f : Frames)
        fprintf(StatsFile, "%lld %lld %u %u\n", (long long)f.Begin, (long long)f.End, f.Shown, f.Ticks);
    fclose(StatsFile);
    StatsFile = nullptr;
    Frames.clear();
}
