// Frames per second of kelmar-replay on a 7000-frame run, as a player runs it
// (a separate process from a folder holding data/), with and without the trace.
// Prints the rate against the game's own pace of 100 frames per second, the
// trace's cost against the same run without it, and a frame's time against the
// memcpy-bound floor of the copies a frame once made (the picture's 1.5 MB to
// the primary), all measured in this run (medians over the 5 runs of each).
#include "bench/support/bench_figures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const int Frames = 7000;
// The same fire-and-steer play as a test replay, so enemies die and explode.
const char Script[] =
    "1 CTRL LEFT\n120 CTRL RIGHT\n300 SHIFT LEFT UP\n420 SPACE RIGHT\n700 CTRL\n1500 CTRL LEFT\n"
    "1600 CTRL RIGHT\n1800 SPACE\n2500 CTRL DOWN LEFT\n2600 SHIFT RIGHT\n3500 CTRL\n5000 SPACE LEFT\n5100 CTRL RIGHT\n";

std::string Folder;
double SecondsWithTrace = 0, SecondsWithout = 0;

bool PrepareFolder()
{
    if (!Folder.empty())
        return true;
    char name[] = "/tmp/kelmar-replay-bench-XXXXXX";
    if (!mkdtemp(name))
        return false;
    Folder = name;
    if (symlink(KELMAR_DATA_DIR, (Folder + "/data").c_str()) != 0)
        return false;
    FILE* file = fopen((Folder + "/script.txt").c_str(), "w");
    if (!file)
        return false;
    fputs(Script, file);
    fclose(file);
    return true;
}

// Runs the tool to the end; the wall time in seconds, or -1 when it failed.
double RunTool(bool trace)
{
    std::string frames = std::to_string(Frames);
    const char* argv[] = {KELMAR_REPLAY_TOOL,          "--frames",    frames.c_str(), "--input", "script.txt",
                          trace ? "--trace" : nullptr, "trace.jsonl", nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        if (chdir(Folder.c_str()) != 0)
            _exit(127);
        if (!freopen("/dev/null", "w", stderr))
            _exit(127);
        execv(KELMAR_REPLAY_TOOL, const_cast<char**>(argv));
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ReplayRun(benchmark::State& state, bool trace)
{
    if (!PrepareFolder()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<double> runs;
    for (auto _ : state) {
        double seconds = RunTool(trace);
        if (seconds < 0) {
            state.SkipWithError("kelmar-replay failed");
            return;
        }
        state.SetIterationTime(seconds);
        runs.push_back(seconds);
    }
    std::sort(runs.begin(), runs.end());
    (trace ? SecondsWithTrace : SecondsWithout) = runs[runs.size() / 2];
}

// One copy of the 1024 x 768 x 16 picture, as memcpy makes it between two aligned buffers.
const size_t PictureBytes = 1024 * 768 * 2;
double PictureCopyNs = 0;

void BM_PictureCopy(benchmark::State& state)
{
    std::vector<uint8_t> from(PictureBytes + 64, 1), to(PictureBytes + 64, 0);
    uint8_t* a = from.data() + (64 - (uintptr_t)from.data() % 64) % 64;
    uint8_t* b = to.data() + (64 - (uintptr_t)to.data() % 64) % 64;
    std::vector<double> runs;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; i++) {
            memcpy(b, a, PictureBytes);
            benchmark::ClobberMemory();
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds / 100);
        runs.push_back(seconds / 100);
    }
    std::sort(runs.begin(), runs.end());
    PictureCopyNs = runs[runs.size() / 2] * 1e9;
}

void BM_Replay7000NoTrace(benchmark::State& state)
{
    ReplayRun(state, false);
}
void BM_Replay7000WithTrace(benchmark::State& state)
{
    ReplayRun(state, true);
}

BENCHMARK(BM_Replay7000NoTrace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Replay7000WithTrace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PictureCopy)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(21);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintFigureHeader(
        "kelmar-replay against the game's pace of 100 frames a second (higher is faster; no goal is set)");
    if (SecondsWithTrace > 0 && SecondsWithout > 0) {
        char text[64], pace[64];
        snprintf(text, sizeof text, "%.0f frames/s", Frames / SecondsWithTrace);
        snprintf(pace, sizeof pace, "100 frames/s");
        PrintFigure("replay of 7000 frames with the trace, frames a second", Frames / SecondsWithTrace, text, 100,
                    pace);
        snprintf(text, sizeof text, "%.0f frames/s", Frames / SecondsWithout);
        PrintFigure("replay of 7000 frames without the trace, frames a second", Frames / SecondsWithout, text, 100,
                    pace);
        PrintFigure("replay: the run with the trace against the run without", SecondsWithTrace * 1e9,
                    TimeText(SecondsWithTrace * 1e9), SecondsWithout * 1e9,
                    "without " + TimeText(SecondsWithout * 1e9));
        // The frame's clear, sprites and text against one picture copy: what the present's copy used to add.
        double frameNs = SecondsWithout * 1e9 / Frames;
        PrintFigure("replay: a frame without the trace against a memcpy of its 1.5 MB picture", frameNs,
                    TimeText(frameNs), PictureCopyNs, "memcpy " + TimeText(PictureCopyNs));
    }
    printf("%d goal(s) missed\n", FiguresMissed);
    if (!Folder.empty() && system(("rm -rf '" + Folder + "'").c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", Folder.c_str());
    return 0;
}
