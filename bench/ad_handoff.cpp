// The main-thread hand-off of an ad SDK's callback against calling the slot's handler directly,
// measured in the same run. The callback is a MAX revenue event of an interstitial slot: raised
// by the SDK, handed to the main thread by the slot, handled there (the handler schedules the
// adapter's callback, which runs at the scheduler's next pass). The scheduler runs one task per
// frame, so every path runs the same two headless frames; the frames alone are measured too and
// taken off both paths before their ratio is formed:
//   hand-off: the SDK's raise (on this thread here) + the scheduled hand-over + the handler
//   direct:   the handler called on the main thread
// Ratios are printed at the end; they are measurements, not pass/fail checks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>

#include "BenchResults.h"
#include "ads/slots/MaxSlotBase.h"
#include "core/Excutor.h"
#include "engine/core/Log.h"
#include "engine/host/headless/HeadlessHost.h"
#include "platform/ads/max/MaxSdk.h"

namespace {

constexpr const char* kUnit = "bench-inter";

engine::HostConfig QuietConfig() {
    engine::HostConfig config;
    config.engine.application.dataPath = "/tmp/tonkle-bench";
    return config;
}

// A MAX slot of the interstitial format with the base's revenue handler reachable, as the
// main-thread side of the hand-off calls it; it never loads.
class BenchSlot final : public vyn::api::ads::MaxSlotBase {
public:
    BenchSlot() : MaxSlotBase(vyn::api::ads::AdSlotFormat::Inter, kUnit, false) {
        onAdPaid = [this](const platform::max::AdInfo&, vyn::api::ads::AdSlotFormat, const std::string&) {
            ++paid;
        };
        // As the slots of the formats listen: handed to the main thread, then the handler.
        Listen(Sdk().Callbacks().Interstitial.OnAdRevenuePaidEvent,
               [this](const std::string& unit, const platform::max::AdInfo& info) { OnAdPaid(unit, info); });
    }
    using MaxSlotBase::OnAdPaid;
    bool IsLoaded() const override { return false; }
    void Hide() override {}
    void Destroy() override {}
    long long paid = 0;

protected:
    void DoRequest() override {}
};

platform::max::AdInfo Revenue() {
    platform::max::AdInfo info;
    info.AdUnitIdentifier = kUnit;
    info.AdFormat = "INTER";
    info.NetworkName = "AppLovin";
    info.Revenue = 0.002;
    return info;
}

// A headless engine with the scheduler and the slot, all started.
struct Bench {
    Bench() : host(QuietConfig()) {
        vyn::Excutor::Instance();
        slot = std::make_unique<BenchSlot>();
        host.StepFrames(3);
    }
    engine::HeadlessHost host;
    std::unique_ptr<BenchSlot> slot;
    const platform::max::AdInfo info = Revenue();
};

// One engine for every path, so that all of them run the same frames of the same objects.
Bench* shared = nullptr;

void BM_TwoFrames(benchmark::State& state) {
    Bench& bench = *shared;
    for (auto _ : state)
        bench.host.StepFrames(2);
}
BENCHMARK(BM_TwoFrames)->Repetitions(15)->MinTime(0.2)->ReportAggregatesOnly(true);

void BM_DirectCall(benchmark::State& state) {
    Bench& bench = *shared;
    bench.slot->paid = 0;
    for (auto _ : state) {
        bench.slot->OnAdPaid(kUnit, bench.info);
        bench.host.StepFrames(2);
    }
    if (bench.slot->paid < static_cast<long long>(state.iterations()) - 1)
        state.SkipWithError("callbacks lost");
}
BENCHMARK(BM_DirectCall)->Repetitions(15)->MinTime(0.2)->ReportAggregatesOnly(true);

void BM_HandOff(benchmark::State& state) {
    Bench& bench = *shared;
    bench.slot->paid = 0;
    auto& event = platform::max::MaxSdk::Get()->Callbacks().Interstitial.OnAdRevenuePaidEvent;
    for (auto _ : state) {
        event.Raise(kUnit, bench.info);
        bench.host.StepFrames(2);
    }
    if (bench.slot->paid < static_cast<long long>(state.iterations()) - 1)
        state.SkipWithError("callbacks lost");
}
BENCHMARK(BM_HandOff)->Repetitions(15)->MinTime(0.2)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    Bench bench;
    shared = &bench;
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::optional<double> frames = reporter.Nanoseconds("BM_TwoFrames");
    const std::optional<double> direct = reporter.Nanoseconds("BM_DirectCall");
    const std::optional<double> handOff = reporter.Nanoseconds("BM_HandOff");
    if (frames && direct && handOff) {
        const double directCost = *direct - *frames;
        const double handOffCost = *handOff - *frames;
        std::printf("\nper callback, frames taken off: direct %.0f ns, hand-off %.0f ns\n", directCost,
                    handOffCost);
        bench_support::RatioReporter::PrintRatio(
            "hand-off / direct call",
            directCost > 0 ? std::optional(handOffCost / directCost) : std::nullopt);
    } else {
        bench_support::RatioReporter::PrintRatio("hand-off / direct call", std::nullopt);
    }
    benchmark::Shutdown();
    return 0;
}
