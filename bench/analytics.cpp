// The analytics path, measured against its baselines in the same run:
//   LogEvent: the main-thread cost of one event with five parameters sent through the tracking
//     facade to all four analytics services (their wrappers and simulated SDKs, which hand the
//     event to their own threads), against building the same five parameters alone, which every
//     caller does anyway. The main thread's own writes to files during the run are counted from
//     /proc/thread-self/io and printed: the outboxes write on their threads, never on the caller's.
//   Outbox: events per second an outbox commits to its database (group commits on its thread),
//     against the same rows inserted with raw SQLite in one transaction with the same durability
//     settings (write-ahead log, a full sync), the least a durable store of them costs.
// Ratios are printed at the end; they are measurements, not pass/fail checks.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "BenchResults.h"
#include "analytics/ParameterBuilder.h"
#include "analytics/Tracking.h"
#include "core/VynConfig.h"
#include "engine/core/Log.h"
#include "engine/host/headless/HeadlessHost.h"
#include "platform/analytics/appsflyer/sim/AppsFlyerSim.h"
#include "platform/analytics/bytebrew/sim/ByteBrewSim.h"
#include "platform/analytics/facebook/sim/FacebookSim.h"
#include "platform/analytics/firebase/sim/FirebaseAnalyticsSim.h"
#include "platform/analytics/sim/AnalyticsOutbox.h"
#include "platform/firebase/sim/FirebaseAppSim.h"

namespace {

using vyn::api::analytics::ParameterBuilder;
using vyn::api::analytics::Tracking;

const std::filesystem::path kFolder = [] {
    const std::filesystem::path shm = "/dev/shm";
    return (std::filesystem::exists(shm) ? shm : std::filesystem::temp_directory_path()) /
           "tonkle-bench-analytics";
}();

// Bytes this thread has handed to write calls so far.
long long ThreadWrittenBytes() {
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return -1;
}

ParameterBuilder FiveParameters(long long n) {
    ParameterBuilder builder;
    builder.Add("placement", "home_play")
        .Add("level", static_cast<std::int32_t>(n & 63))
        .Add("play_times", static_cast<std::uint64_t>(n))
        .Add("value", 0.0015)
        .Add("canshow", true);
    return builder;
}

// A headless engine with the four simulated services started, sending to their outboxes.
struct Services {
    Services() {
        std::filesystem::remove_all(kFolder);
        engine::HostConfig config;
        config.engine.application.dataPath = (kFolder / "data").string();
        config.engine.application.contentPath = TONKLE_CONTENT_DIR;
        config.engine.application.generatedPath = TONKLE_GENERATED_DIR;
        host = std::make_unique<engine::HeadlessHost>(config);
        platform::sim::FirebaseAppSimSettings appSettings;
        appSettings.answerDelay = std::chrono::milliseconds(0);
        app = platform::sim::FirebaseAppSim::Install(appSettings);
        firebase = platform::sim::FirebaseAnalyticsSim::Install({});
        platform::sim::AppsFlyerSimSettings appsFlyerSettings;
        appsFlyerSettings.startDelay = std::chrono::milliseconds(0);
        appsFlyer = platform::sim::AppsFlyerSim::Install(appsFlyerSettings);
        platform::sim::ByteBrewSimSettings byteBrewSettings;
        byteBrewSettings.startDelay = std::chrono::milliseconds(0);
        byteBrew = platform::sim::ByteBrewSim::Install(byteBrewSettings);
        platform::sim::FacebookSimSettings facebookSettings;
        facebookSettings.startDelay = std::chrono::milliseconds(0);
        facebook = platform::sim::FacebookSim::Install(facebookSettings);
        Tracking::Instance()->Preload();
        for (int frame = 0; frame < 2000 && !Ready(); ++frame) {
            host->StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        host->StepFrames(5);
    }
    ~Services() {
        platform::facebook::FB::Install(nullptr);
        platform::bytebrew::ByteBrew::Install(nullptr);
        platform::appsflyer::AppsFlyer::Install(nullptr);
        platform::firebase::crashlytics::Crashlytics::Install(nullptr);
        platform::firebase::analytics::Analytics::Install(nullptr);
        platform::firebase::App::Install(nullptr);
        host.reset();
        facebook.reset();
        byteBrew.reset();
        appsFlyer.reset();
        firebase.reset();
        app.reset();
        std::filesystem::remove_all(kFolder);
    }
    void Flush() const {
        firebase->Flush();
        appsFlyer->Flush();
        byteBrew->Flush();
        facebook->Flush();
    }
    bool Ready() const {
        return firebase->IsCollectionEnabled() && appsFlyer->IsStarted() &&
               byteBrew->IsByteBrewInitialized() && facebook->IsInitialized();
    }

    std::unique_ptr<engine::HeadlessHost> host;
    std::shared_ptr<platform::sim::FirebaseAppSim> app;
    std::shared_ptr<platform::sim::FirebaseAnalyticsSim> firebase;
    std::shared_ptr<platform::sim::AppsFlyerSim> appsFlyer;
    std::shared_ptr<platform::sim::ByteBrewSim> byteBrew;
    std::shared_ptr<platform::sim::FacebookSim> facebook;
};

Services* shared = nullptr;
long long mainThreadBytes = 0;
std::size_t dropped = 0;  // events the outboxes had to drop (none while they keep up)

void BM_BuildParameters(benchmark::State& state) {
    long long n = 0;
    for (auto _ : state) {
        ParameterBuilder builder = FiveParameters(++n);
        benchmark::DoNotOptimize(builder);
    }
}
BENCHMARK(BM_BuildParameters)->Repetitions(9)->Iterations(50'000)->ReportAggregatesOnly(true);

void BM_LogEventToFourServices(benchmark::State& state) {
    long long n = 0;
    const long long before = ThreadWrittenBytes();
    for (auto _ : state) {
        const ParameterBuilder builder = FiveParameters(++n);
        Tracking::LogEvent("bench_event", &builder, Tracking::Service::All);
        if (n % 2'000 != 0) continue;
        // The outboxes commit what they were handed, untimed, so that their threads never fall
        // far behind (and never reach their bound, where events would be dropped).
        state.PauseTiming();
        shared->Flush();
        state.ResumeTiming();
    }
    mainThreadBytes += ThreadWrittenBytes() - before;
}
BENCHMARK(BM_LogEventToFourServices)->Repetitions(9)->Iterations(50'000)->ReportAggregatesOnly(true);

// The same event to one back-end at a time (Adjust: to none, the facade alone), to see where the
// cost of the four lies.
void BM_LogEventToOneService(benchmark::State& state) {
    const auto service = static_cast<Tracking::Service>(state.range(0));
    long long n = 0;
    for (auto _ : state) {
        const ParameterBuilder builder = FiveParameters(++n);
        Tracking::LogEvent("bench_event", &builder, service);
        if (n % 2'000 != 0) continue;
        state.PauseTiming();
        shared->Flush();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LogEventToOneService)
    ->ArgName("service")
    ->Arg(static_cast<int>(Tracking::Service::Adjust))
    ->Arg(static_cast<int>(Tracking::Service::Firebase))
    ->Arg(static_cast<int>(Tracking::Service::AppsFlyer))
    ->Arg(static_cast<int>(Tracking::Service::ByteBrew))
    ->Arg(static_cast<int>(Tracking::Service::Facebook))
    ->Repetitions(5)
    ->Iterations(50'000)
    ->ReportAggregatesOnly(true);

constexpr int kOutboxEvents = 20'000;

nlohmann::json OutboxEvent(int n) {
    return {{"kind", "event"}, {"name", "bench_event"}, {"params", {{"placement", "home_play"}, {"seq", n}}}};
}

void BM_OutboxCommit(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(kFolder / "outbox");
        std::filesystem::create_directories(kFolder / "outbox");
        platform::sim::AnalyticsOutboxSettings settings;
        settings.database = kFolder / "outbox" / "bench-outbox.sqlite";
        settings.service = "bench";
        settings.held = true;  // commit only: nothing is exported or uploaded while measured
        auto outbox = std::make_unique<platform::sim::AnalyticsOutbox>(settings);
        state.ResumeTiming();
        for (int n = 0; n < kOutboxEvents; ++n)
            outbox->Add(OutboxEvent(n));
        outbox->Flush();
        state.PauseTiming();
        outbox.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kOutboxEvents);
}
BENCHMARK(BM_OutboxCommit)->Repetitions(5)->Iterations(3)->ReportAggregatesOnly(true)->UseRealTime();

void BM_RawSqliteOneTransaction(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(kFolder / "raw");
        std::filesystem::create_directories(kFolder / "raw");
        const std::string path = (kFolder / "raw" / "raw.sqlite").string();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(
            db,
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE outbox (seq INTEGER PRIMARY "
            "KEY AUTOINCREMENT, id TEXT UNIQUE, body TEXT NOT NULL)",
            nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO outbox (id, body) VALUES (?, ?)", -1, &insert, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int n = 0; n < kOutboxEvents; ++n) {
            nlohmann::json event = OutboxEvent(n);
            const std::string id = "bench-0123456789abcdef-" + std::to_string(n);
            event["id"] = id;
            const std::string body = event.dump();
            sqlite3_bind_text(insert, 1, id.c_str(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, body.c_str(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kOutboxEvents);
}
BENCHMARK(BM_RawSqliteOneTransaction)
    ->Repetitions(5)
    ->Iterations(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    vyn::VynConfig::SetLogEnable(false);  // as a shipped build runs: no full logging
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    {
        Services services;
        shared = &services;
        if (!services.Ready()) {
            std::fprintf(stderr, "the simulated analytics services did not start\n");
            return 1;
        }
        benchmark::RunSpecifiedBenchmarks(&reporter);
        services.Flush();
        dropped = services.firebase->outbox().Dropped() + services.appsFlyer->outbox().Dropped() +
                  services.byteBrew->outbox().Dropped() + services.facebook->outbox().Dropped();
        shared = nullptr;
    }
    const std::optional<double> build = reporter.Nanoseconds("BM_BuildParameters");
    const std::optional<double> logEvent = reporter.Nanoseconds("BM_LogEventToFourServices");
    std::printf("\n");
    if (build && logEvent)
        std::printf("per event: building five parameters %.0f ns, LogEvent to four services %.0f ns\n",
                    *build, *logEvent);
    reporter.PrintRatio("LogEvent to four services / building the parameters", "BM_LogEventToFourServices",
                        "BM_BuildParameters", "(goal <= 5x)");
    std::printf(
        "bytes the main thread wrote while it logged the events: %lld; events the outboxes dropped: %zu\n",
        mainThreadBytes, dropped);
    const std::optional<double> outbox = reporter.ItemsPerSecond("BM_OutboxCommit");
    const std::optional<double> raw = reporter.ItemsPerSecond("BM_RawSqliteOneTransaction");
    if (outbox && raw)
        std::printf("outbox: %.0f events/s committed; raw SQLite in one transaction: %.0f rows/s\n", *outbox,
                    *raw);
    reporter.PrintRatio("outbox time / raw SQLite time", "BM_OutboxCommit", "BM_RawSqliteOneTransaction");
    benchmark::Shutdown();
    return 0;
}
