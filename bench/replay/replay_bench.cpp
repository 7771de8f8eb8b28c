// Frames per second of kelmar-replay on a 7000-frame run, as a player runs it
// (a separate process from a folder holding data/), with and without the trace.
// Prints the rate against the game's own pace of 100 frames per second, and the
// trace's cost against the same run without it, both measured in this run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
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
    const char* argv[] = {KELMAR_REPLAY_TOOL, "--frames", frames.c_str(), "--input", "script.txt",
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
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        double seconds = RunTool(trace);
        if (seconds < 0) {
            state.SkipWithError("kelmar-replay failed");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        runs++;
    }
    double mean = total / runs;
    (trace ? SecondsWithTrace : SecondsWithout) = mean;
    state.counters["fps"] = Frames / mean;
    state.counters["x_realtime"] = Frames / mean / 100.0;
    if (trace && SecondsWithout > 0)
        state.counters["trace_cost"] = mean / SecondsWithout;
}

void BM_Replay7000NoTrace(benchmark::State& state) { ReplayRun(state, false); }
void BM_Replay7000WithTrace(benchmark::State& state) { ReplayRun(state, true); }

BENCHMARK(BM_Replay7000NoTrace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Replay7000WithTrace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (SecondsWithTrace > 0 && SecondsWithout > 0)
        printf("kelmar-replay, %d frames: %.0f fps with the trace (%.1f x the game's 100 fps pace), "
               "%.0f fps without; the trace costs %.2f x the run without it\n",
               Frames, Frames / SecondsWithTrace, Frames / SecondsWithTrace / 100.0, Frames / SecondsWithout,
               SecondsWithTrace / SecondsWithout);
    if (!Folder.empty() && system(("rm -rf '" + Folder + "'").c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", Folder.c_str());
    return 0;
}
