#pragma once
// The reporter every benchmark program uses: it prints Google Benchmark's console table and keeps,
// for each benchmark, the median of its repetitions (the "median" aggregate when the library
// computed one, else the median of the runs it reported, so that a single run counts as it is),
// so that the program can print ratios of medians against a baseline measured in the same run.
// Figures are kept by the benchmark's name without the iteration, repetition, minimum-time and
// real-time parts ("BM_DispatchListeners/listeners:8", "BM_OutboxCommit"), whatever flags the run got.
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench_support {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}  // no colour codes: the figures go into reports

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            Figures& figures = figures_[ShortName(run)];
            const double nanoseconds = run.GetAdjustedRealTime() * NanosecondsPer(run.time_unit);
            const auto items = run.counters.find("items_per_second");
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name != "median") continue;
                figures.median = nanoseconds;
                if (items != run.counters.end()) figures.medianItems = items->second;
                continue;
            }
            figures.runs.push_back(nanoseconds);
            if (items != run.counters.end()) figures.items.push_back(items->second);
        }
    }

    // The median real time per iteration in nanoseconds; none when the benchmark did not run.
    std::optional<double> Nanoseconds(const std::string& name) const {
        const auto it = figures_.find(name);
        if (it == figures_.end()) return std::nullopt;
        if (it->second.median) return it->second.median;
        return Median(it->second.runs);
    }
    // The median of the items-per-second counter; none when the benchmark did not run or set none.
    std::optional<double> ItemsPerSecond(const std::string& name) const {
        const auto it = figures_.find(name);
        if (it == figures_.end()) return std::nullopt;
        if (it->second.medianItems) return it->second.medianItems;
        return Median(it->second.items);
    }
    // measured / baseline of the median times; none when either did not run.
    std::optional<double> Ratio(const std::string& measured, const std::string& baseline) const {
        const std::optional<double> a = Nanoseconds(measured);
        const std::optional<double> b = Nanoseconds(baseline);
        if (!a || !b || *b <= 0) return std::nullopt;
        return *a / *b;
    }
    // Prints "ratio <label>: 1.23x <note>", or that it was not measured in this run.
    void PrintRatio(const std::string& label, const std::string& measured, const std::string& baseline,
                    const std::string& note = {}) const {
        PrintRatio(label, Ratio(measured, baseline), note);
    }
    static void PrintRatio(const std::string& label, std::optional<double> ratio,
                           const std::string& note = {}) {
        if (!ratio) {
            std::printf("ratio %s: not measured in this run\n", label.c_str());
            return;
        }
        std::printf("ratio %s: %.2fx%s%s\n", label.c_str(), *ratio, note.empty() ? "" : " ", note.c_str());
    }

private:
    struct Figures {
        std::optional<double> median;
        std::optional<double> medianItems;
        std::vector<double> runs;
        std::vector<double> items;
    };

    static std::string ShortName(const Run& run) {
        benchmark::BenchmarkName name = run.run_name;
        name.min_time.clear();
        name.min_warmup_time.clear();
        name.iterations.clear();
        name.repetitions.clear();
        name.time_type.clear();
        return name.str();
    }
    static double NanosecondsPer(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond:
                return 1e9;
            case benchmark::kMillisecond:
                return 1e6;
            case benchmark::kMicrosecond:
                return 1e3;
            case benchmark::kNanosecond:
                return 1;
        }
        return 1;
    }
    static std::optional<double> Median(std::vector<double> values) {
        if (values.empty()) return std::nullopt;
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

    std::map<std::string, Figures> figures_;
};

}  // namespace bench_support
