#include "sdl/sdl_frame_stats.h"

#include "device.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct PresentTimes {
    int64_t Begin;  // ns of SDL's performance counter
    int64_t End;
    uint32_t Shown;  // frames the presenter had put on the screen when this present began
    uint32_t Ticks;  // the game's clock then (ms)
};

// Room for an hour at 100 frames a second, taken at the start: the frame adds no allocation.
const size_t MaxFrames = 360000;

bool Recording = false;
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

void SdlStartFrameStats()
{
    Frames.reserve(MaxFrames);
    Recording = true;
}

bool SdlFrameStatsOn()
{
    return Recording;
}

void SdlFrameStatsPresentBegin()
{
    if (Recording && Frames.size() < MaxFrames)
        Frames.push_back(PresentTimes{Now(), 0, ShownFrames.load(std::memory_order_relaxed), DeviceTicks()});
}

void SdlFrameStatsPresentEnd()
{
    if (Recording && !Frames.empty() && Frames.back().End == 0)
        Frames.back().End = Now();
}

void SdlFrameStatsShown()
{
    ShownFrames.fetch_add(1, std::memory_order_relaxed);
}

void SdlWriteFrameStats(bool (*writeLine)(const char* line, size_t size))
{
    if (!Recording)
        return;
    Recording = false;
    static const char heading[] = "# present_begin_ns present_end_ns frames_shown ticks_ms\n";
    bool ok = writeLine(heading, sizeof heading - 1);
    for (size_t i = 0; ok && i < Frames.size(); i++) {
        const PresentTimes& f = Frames[i];
        char line[96];
        int n =
            snprintf(line, sizeof line, "%lld %lld %u %u\n", (long long)f.Begin, (long long)f.End, f.Shown, f.Ticks);
        ok = writeLine(line, (size_t)n);
    }
    Frames.clear();
}
