// What every benchmark program prints at its end: one table row per figure,
// the median over the benchmark's repetitions, beside its peer or bound measured
// in the same run, with their ratio and the ratio's goal. bench/run-all.sh
// gathers the rows ("| " lines) of every program into one table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// The counters and real time of each benchmark (by the name it was registered
// with): the median over its repetitions, or the one run's when not repeated.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            std::string name = run.run_name.function_name;
            if (!median && (run.run_type != Run::RT_Iteration || FromMedian[name]))
                continue;
            FromMedian[name] = median;
            Figures[name]["real_time_ns"] = run.GetAdjustedRealTime() * TimeUnitToNs(run.time_unit);
            for (const auto& counter : run.counters)
                Figures[name][counter.first] = counter.second.value;
        }
    }
    // The figure, or -1 when that benchmark did not run (filtered out, failed).
    double Get(const std::string& benchmark, const std::string& counter) const
    {
        auto b = Figures.find(benchmark);
        if (b == Figures.end())
            return -1;
        auto c = b->second.find(counter);
        return c == b->second.end() ? -1 : c->second;
    }

private:
    static double TimeUnitToNs(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1;
        }
    }
    std::map<std::string, std::map<std::string, double>> Figures;
    std::map<std::string, bool> FromMedian;
};

// How a ratio is judged.
enum GoalKind { NoGoal, AtMost, AtLeast };

// Rows printed so far whose goal was missed.
inline int FiguresMissed = 0;

// Prints the table's header (once per program).
inline void PrintFigureHeader(const char* title)
{
    printf("\n%s (medians over repetitions)\n", title);
    printf("| figure | value | peer or bound | ratio | goal | met |\n");
}

// One row: what was measured, its value and its peer's (with units or names in the texts), value / peer and the goal.
// Nothing is printed when either is missing (a benchmark left out by a filter).
inline void PrintFigure(const std::string& what, double value, const std::string& valueText, double peer,
                        const std::string& peerText, GoalKind kind = NoGoal, double goal = 0)
{
    if (value < 0 || peer <= 0)
        return;
    double ratio = value / peer;
    char goalText[32] = "";
    const char* met = "";
    if (kind != NoGoal) {
        snprintf(goalText, sizeof goalText, "%s %.3f", kind == AtMost ? "<=" : ">=", goal);
        bool ok = kind == AtMost ? ratio <= goal : ratio >= goal;
        met = ok ? "met" : "MISSED";
        FiguresMissed += !ok;
    }
    printf("| %s | %s | %s | %.3f | %s | %s |\n", what.c_str(), valueText.c_str(), peerText.c_str(), ratio, goalText,
           met);
}

// A duration as text in a fitting unit.
inline std::string TimeText(double ns)
{
    char text[32];
    if (ns >= 1e6)
        snprintf(text, sizeof text, "%.3f ms", ns / 1e6);
    else if (ns >= 1e3)
        snprintf(text, sizeof text, "%.2f us", ns / 1e3);
    else
        snprintf(text, sizeof text, "%.0f ns", ns);
    return text;
}

// The arguments with the program's defaults in front (repetitions, only their aggregates shown),
// so that flags given on the command line still override them.
inline std::vector<char*> WithDefaultFlags(int argc, char** argv, const std::vector<const char*>& defaults)
{
    std::vector<char*> args;
    args.push_back(argv[0]);
    for (const char* flag : defaults)
        args.push_back(const_cast<char*>(flag));
    for (int i = 1; i < argc; i++)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    return args;
}

// The default flags every program runs with: 5 repetitions, only their aggregates shown.
inline const std::vector<const char*> RepeatedFlags = {"--benchmark_repetitions=5",
                                                       "--benchmark_display_aggregates_only=true"};

// Runs the registered benchmarks, the defaults in front of the command line's flags;
// false when a flag is not known.
inline bool RunBenchmarks(int argc, char** argv, const std::vector<const char*>& defaults, MedianReporter& figures)
{
    std::vector<char*> args = WithDefaultFlags(argc, argv, defaults);
    int count = (int)args.size() - 1;
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return false;
    benchmark::RunSpecifiedBenchmarks(&figures);
    benchmark::Shutdown();
    return true;
}
