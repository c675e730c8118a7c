// A program that logs analytics events through the tracking facade to the four simulated
// services as fast as its frames go, for the crash test: it waits until every service is ready,
// then logs "kill_probe" events numbered from --first, one per frame, each to all four services.
// Every --every events it waits until its outboxes hold what it handed over and prints
// "durable <n>": every probe up to n is then on the disk. With --count 0 it logs nothing and
// runs --seconds long, so that the outboxes send what earlier runs left.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "analytics/ParameterBuilder.h"
#include "analytics/Tracking.h"
#include "engine/host/headless/HeadlessHost.h"
#include "platform/analytics/appsflyer/sim/AppsFlyerSim.h"
#include "platform/analytics/bytebrew/sim/ByteBrewSim.h"
#include "platform/analytics/facebook/sim/FacebookSim.h"
#include "platform/analytics/firebase/sim/FirebaseAnalyticsSim.h"
#include "platform/firebase/sim/FirebaseAppSim.h"

namespace {

using vyn::api::analytics::ParameterBuilder;
using vyn::api::analytics::Tracking;

// Holds on to the installed simulators so that the driver can ask them for their state and flush
// them directly, while events still go through the facade.
struct Simulators {
    std::shared_ptr<platform::sim::FirebaseAppSim> app;
    std::shared_ptr<platform::sim::FirebaseAnalyticsSim> firebase;
    std::shared_ptr<platform::sim::AppsFlyerSim> appsFlyer;
    std::shared_ptr<platform::sim::ByteBrewSim> byteBrew;
    std::shared_ptr<platform::sim::FacebookSim> facebook;

    // All four services get the same collector address, empty when --collector is not given. The
    // delays are set to zero so that a run killed early spends its time logging, not waiting for a
    // simulated start.
    explicit Simulators(const std::string& collector) {
        platform::sim::FirebaseAppSimSettings appSettings;
        appSettings.answerDelay = std::chrono::milliseconds(0);
        app = platform::sim::FirebaseAppSim::Install(appSettings);
        platform::sim::FirebaseAnalyticsSimSettings firebaseSettings;
        firebaseSettings.collectorUrl = collector;
        firebase = platform::sim::FirebaseAnalyticsSim::Install(firebaseSettings);
        platform::sim::AppsFlyerSimSettings appsFlyerSettings;
        appsFlyerSettings.collectorUrl = collector;
        appsFlyerSettings.startDelay = std::chrono::milliseconds(0);
        appsFlyer = platform::sim::AppsFlyerSim::Install(appsFlyerSettings);
        platform::sim::ByteBrewSimSettings byteBrewSettings;
        byteBrewSettings.collectorUrl = collector;
        byteBrewSettings.startDelay = std::chrono::milliseconds(0);
        byteBrew = platform::sim::ByteBrewSim::Install(byteBrewSettings);
        platform::sim::FacebookSimSettings facebookSettings;
        facebookSettings.collectorUrl = collector;
        facebookSettings.startDelay = std::chrono::milliseconds(0);
        facebook = platform::sim::FacebookSim::Install(facebookSettings);
    }
    // Replaces the installed instances with null, the services first and the Firebase app they
    // were installed after last. In main this runs while the host still exists.
    ~Simulators() {
        platform::facebook::FB::Install(nullptr);
        platform::bytebrew::ByteBrew::Install(nullptr);
        platform::appsflyer::AppsFlyer::Install(nullptr);
        platform::firebase::crashlytics::Crashlytics::Install(nullptr);
        platform::firebase::analytics::Analytics::Install(nullptr);
        platform::firebase::App::Install(nullptr);
    }
    // True only when all four are up, since each probe goes to every service and a "durable" line
    // speaks for all of them.
    bool Ready() const {
        return firebase->IsCollectionEnabled() && appsFlyer->IsStarted() &&
               byteBrew->IsByteBrewInitialized() && facebook->IsInitialized();
    }
    // Goes through the services one after another; a number may be printed as durable only after
    // the last of these calls has returned.
    void Flush() const {
        firebase->Flush();
        appsFlyer->Flush();
        byteBrew->Flush();
        facebook->Flush();
    }
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"analytics_kill_driver"};
    std::string data, content, generated, collector;
    long long first = 0, count = 0, every = 25;
    double seconds = 5;
    app.add_option("--data", data)->required();
    app.add_option("--content", content)->required();
    app.add_option("--generated", generated)->required();
    app.add_option("--collector", collector);
    app.add_option("--first", first);
    app.add_option("--count", count);
    // The value is the divisor of the remainder in the logging loop, so zero must be refused here.
    app.add_option("--every", every)->check(CLI::PositiveNumber);
    app.add_option("--seconds", seconds);
    CLI11_PARSE(app, argc, argv);

    engine::HostConfig config;
    config.engine.application.dataPath = data;
    config.engine.application.contentPath = content;
    config.engine.application.generatedPath = generated;
    // The host is declared before the simulators and so is destroyed after them. Preload comes
    // once the simulators are installed.
    engine::HeadlessHost host(config);
    Simulators simulators(collector);
    Tracking::Instance()->Preload();

    // One deadline serves both the wait for the services and the idle run of --count 0: if
    // starting takes 2 of 5 seconds, 3 are left for sending. The logging loop is not bound by it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!simulators.Ready() && std::chrono::steady_clock::now() < deadline) {
        host.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop above also ends at the deadline, so readiness is asked again; exit code 2 tells
    // this failure from a finished run.
    if (!simulators.Ready()) {
        std::fprintf(stderr, "the services did not start\n");
        return 2;
    }
    std::printf("ready\n");
    // Output to a pipe or file is normally buffered, and a killed process loses its buffer, so
    // each progress line is pushed out at once.
    std::fflush(stdout);
    for (long long n = first; n < first + count; ++n) {
        ParameterBuilder probe;
        probe.Add("seq", static_cast<std::int64_t>(n));
        Tracking::LogEvent("kill_probe", &probe, Tracking::Service::All);
        host.StepFrames(1);
        // Counts from --first, not from zero: with --first 100 and --every 25, the first flush
        // follows n = 124, the 25th probe, and prints "durable 124".
        if ((n - first + 1) % every != 0) continue;
        simulators.Flush();
        std::printf("durable %lld\n", n);
        std::fflush(stdout);
    }
    // Frames keep stepping until the deadline; a run that logged probes skips this and goes
    // straight to the last flush.
    while (count == 0 && std::chrono::steady_clock::now() < deadline) {
        host.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Covers the probes after the last full group: with --first 100, --count 30 and --every 25,
    // those from 125 to 129 are flushed here and get no "durable" line, only "done".
    simulators.Flush();
    std::printf("done\n");
    return 0;
}
