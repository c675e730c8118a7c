// The Tonkle program: the game in a desktop window, or headless where there is no display (a
// scripted session whose mix and screenshots are written to files). Two demos of the framework
// are kept for people who want to watch its parts alone.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "AppUpdateSimulators.h"
#include "GameApp.h"
#include "KernelDemo.h"
#include "MixDemo.h"
#include "engine/host/sdl/OpenHost.h"
#include "platform/notifications/sim/NotificationCenterSim.h"
#include "platform/reachability/Reachability.h"
#include "platform/review/ReviewManager.h"

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    CLI::App app{"Tonkle: a music-mixing game"};
    std::string demo = "game";
    double seconds = 0;
    bool fast = false;
    tonkle_app::GameOptions game;
    game.contentPath = TONKLE_CONTENT_DIR;
    game.generatedPath = TONKLE_GENERATED_DIR;
    app.add_option("--demo", demo, "What to run: the game, or a demo of the framework")
        ->check(CLI::IsMember({"game", "kernel", "mix"}));
    app.add_flag("--headless", game.headless,
                 "No window and no sound card: the virtual clock drives the game");
    app.add_option("--script", game.script, "A session to play headless (see README)")
        ->check(CLI::ExistingFile);
    app.add_option("--wav", game.wavPath, "Where the headless mix is written");
    app.add_option("--screenshots", game.screenshotDir, "Where the script's screenshots are written");
    app.add_option("--seconds", seconds, "How long to run, in seconds")->check(CLI::PositiveNumber);
    app.add_flag("--fast", fast, "Run the kernel demo's frames as fast as possible");
    app.add_option("--content", game.contentPath, "The content folder")->check(CLI::ExistingDirectory);
    app.add_option("--reachability", game.reachability,
                   "The network the simulated device reports (else sim/reachability.json in the data folder)")
        ->check(CLI::IsMember(std::vector<std::string>(platform::kNetworkReachabilityNames.begin(),
                                                       platform::kNetworkReachabilityNames.end())));
    app.add_option(
        "--remote-config", game.remoteConfig,
        "Where the simulated Firebase Remote Config fetches its template: a file or an http:// URL "
        "(else sim/remote_config.json in the data folder)");
    app.add_option("--collector", game.collector,
                   "The http:// URL the simulated analytics services upload their events to, such as "
                   "http://127.0.0.1:8788/batch (else their settings files; without one they write "
                   "sim/<service>-sent.jsonl in the data folder)");
    app.add_option("--ads-auto-close", game.adsAutoClose,
                   "Close the simulated full-screen ads by themselves after this many seconds "
                   "(else sim/gma.json and sim/max.json in the data folder)")
        ->check(CLI::Range(0.1, 3600.0));
    app.add_option("--ads-fill-rate", game.adsFillRate,
                   "The share of simulated ad loads that get an ad, 0 to 1 (else their settings files)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--ads-seed", game.adsSeed,
                   "A seed for the simulated ad networks, so that they decide alike every run (else their "
                   "settings files)")
        ->check(CLI::PositiveNumber);
    app.add_option("--device-clock", game.deviceClock,
                   "Where the simulated device's wall clock starts, as a UTC time such as "
                   "2027-01-01T09:00:00Z (else sim/notifications.json in the data folder, else now)")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return platform::sim::ParseUtcTime(text) ? std::string()
                                                         : "not a UTC time such as 2027-01-01T09:00:00Z";
            },
            "UTC TIME"));
    const std::vector<std::string> reviewCodes(platform::review::kReviewErrorCodeNames.begin() + 1,
                                               platform::review::kReviewErrorCodeNames.end());
    app.add_option("--review-request-error", game.review.requestError,
                   "The error every simulated store review request answers with (else sim/review.json in "
                   "the data folder)")
        ->check(CLI::IsMember(reviewCodes));
    app.add_option("--review-launch-error", game.review.launchError,
                   "The error every launch of the simulated store review flow answers with (else "
                   "sim/review.json)")
        ->check(CLI::IsMember(reviewCodes));
    app.add_option("--review-quota", game.review.quotaSheets,
                   "How many review sheets the simulated store shows per period; over it a launch shows "
                   "nothing (else sim/review.json)")
        ->check(CLI::Range(0, 1000));
    app.add_flag("--review-reset-quota", game.review.resetQuota,
                 "Forget the review sheets the simulated store showed in earlier runs");
    app.add_option(
           "--update-version-code", game.updateVersionCode,
           "The simulated store publishes this version code of the game, so that an update is offered "
           "when it is higher than the installed one (else sim/appupdate.json in the data folder)")
        ->check(CLI::PositiveNumber);
    app.add_option("--update-fault", game.updateFault,
                   "What the simulated store's update does wrong: nothing, the update information fails, the "
                   "player declines, the download fails or the install fails (else sim/appupdate.json)")
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(tonkle_app::kUpdateFaults),
                                                       std::end(tonkle_app::kUpdateFaults))));
    app.add_option("--push-port", game.pushPort,
                   "The port on 127.0.0.1 where the simulated Cloud Messaging takes messages from "
                   "tools/push-send: 0 for a free one (printed at the start), -1 for none (else "
                   "sim/messaging.json in the data folder, 8789 by default)")
        ->check(CLI::Range(-1, 65535));
    app.add_flag("--timings", game.printTimings,
                 "Print when the first frame and the first frame of the home screen were drawn");
    CLI11_PARSE(app, argc, argv);
    game.started = started;
    game.headless = game.headless || std::getenv("TONKLE_HEADLESS") != nullptr;
    game.seconds = seconds;

    if (demo == "kernel") return tonkle_app::RunKernelDemo(seconds > 0 ? seconds : 5, !fast);
    if (demo == "mix") {
        tonkle_app::MixDemoOptions mix;
        mix.headless = game.headless;
        mix.wavPath = game.wavPath;
        mix.contentPath = game.contentPath;
        mix.generatedPath = game.generatedPath;
        if (seconds > 0) mix.seconds = seconds;
        return tonkle_app::RunMixDemo(mix);
    }
    // Without a display and without a script, a person still gets to hear and see a session.
    if ((game.headless || !engine::HasDisplay()) && game.script.empty()) {
        game.script = (std::filesystem::path(game.contentPath) / "demo" / "session.script").string();
        if (game.wavPath.empty()) game.wavPath = "tonkle-output/mix.wav";
        if (game.screenshotDir.empty()) game.screenshotDir = "tonkle-output";
        std::filesystem::create_directories("tonkle-output");
    }
    return tonkle_app::RunGame(game);
}
