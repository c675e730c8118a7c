#pragma once
// A console reporter that also keeps each benchmark's figures, so that a program can print its
// ratios against the baseline measured in the same run. With repetitions the median counts; a
// single run counts as it is.
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench_support {

class ResultCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string name = run.run_name.str();
            realTime[name] = run.GetAdjustedRealTime();
            if (run.counters.count("items_per_second"))
                itemsPerSecond[name] = run.counters.at("items_per_second");
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Real time per iteration in the benchmark's unit, and items per second, by benchmark name.
    std::map<std::string, double> realTime;
    std::map<std::string, double> itemsPerSecond;
};

}  // namespace bench_support
