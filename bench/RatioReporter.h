// The console report of a benchmark program, keeping each benchmark's fastest repetition (the one least
// disturbed by whatever else the machine runs) so that ratios to a reference measured in the same run can
// be printed afterwards. Times are per iteration, in the benchmark's own unit.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace SkinBench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                const std::string name = run.run_name.function_name;
                const double real = run.GetAdjustedRealTime(), used = run.GetAdjustedCPUTime();
                if (times.count(name) == 0 || real < times[name])
                    times[name] = real;
                if (cpu.count(name) == 0 || used < cpu[name])
                    cpu[name] = used;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // "ratio <what>: R real time, C CPU time<target>" when both were measured.
    void PrintRatio(const char* what, const char* measured, const char* reference, const char* target) {
        if (times[measured] > 0 && times[reference] > 0)
            std::printf("ratio %s: %.2f real time, %.2f CPU time%s\n", what,
                        times[measured] / times[reference], cpu[measured] / cpu[reference], target);
    }
    std::map<std::string, double> times; // fastest real time
    std::map<std::string, double> cpu;   // fastest CPU time
};

} // namespace SkinBench
