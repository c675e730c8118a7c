/*
 * Runs a session from parsed options to an exit code. RunGame reads any script and settles the
 * data folder before it opens a host, then gives the host to a GameSession, whose Parts hold the
 * simulators and the optional timings. The simulators are installed before the game is registered
 * and the loading scene requested, so the game meets them from its start. Then either RunScript
 * plays the steps, with screenshots, network changes and pushes routed through callbacks, or the
 * host runs for a length of time. Teardown takes the simulators first and the host last.
 */
#include "GameApp.h"

#include "AdSimulators.h"
#include "AnalyticsSimulators.h"
#include "AppUpdateSimulators.h"
#include "FrameMilliseconds.h"
#include "MessagingSimulators.h"
#include "NotificationSimulators.h"
#include "ReviewSimulators.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include <CLI/CLI.hpp>

#include "LogcatKey.h"
#include "NetworkSwitch.h"
#include "TestAdsKey.h"
#include "app/FirstLoading.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/headless/InputScript.h"
#include "engine/host/sdl/OpenHost.h"
#include "engine/world/Find.h"
#include "engine/world/SceneManager.h"
#include "game/TonkleGame.h"
#include "platform/adid/sim/AdvertisingIdSim.h"
#include "platform/firebase/sim/FirebaseAppSim.h"
#include "platform/firebase/sim/RemoteConfigSim.h"
#include "platform/notifications/sim/NotificationCenterSim.h"
#include "platform/reachability/Reachability.h"
#include "platform/reachability/sim/ReachabilitySim.h"
#include "platform/review/ReviewManager.h"
#include "platform/sim/overlay/SimOverlay.h"
#include "platform/vibrator/sim/VibratorSim.h"

namespace tonkle_app {

namespace {
// Virtual seconds a headless run plays when it has no script and no length.
constexpr double kHeadlessSeconds = 10;

// The device's SDKs are simulated, each set from its settings file in the data folder and then
// from the command line, for as long as the object lives: its end puts the devices without them
// back, which stops the simulators' threads while the program can still log what they answer.
class Simulators {
public:
    // Headless, the Firebase simulators follow the game's virtual clock like the ad networks, so
    // that a script sees their answers at the same moment of the session on any machine.
    Simulators(engine::Engine& engine, const GameOptions& options, bool headless) {
        platform::sim::ReachabilitySimSettings reachability = platform::sim::ReachabilitySimSettings::Load();
        // A name that parses to no network leaves the loaded setting in force.
        if (const auto chosen = platform::ParseNetworkReachability(options.reachability))
            reachability.internetReachability = *chosen;
        platform::sim::ReachabilitySim::Install(reachability);
        platform::sim::VibratorSim::Install(platform::sim::VibratorSimSettings::Load());
        platform::sim::AdvertisingIdSim::Install(platform::sim::AdvertisingIdSimSettings::Load());
        platform::sim::FirebaseAppSimSettings firebase = platform::sim::FirebaseAppSimSettings::Load();
        firebase.manual = firebase.manual || headless;
        firebase_ = platform::sim::FirebaseAppSim::Install(firebase);
        platform::sim::RemoteConfigSimSettings remote = platform::sim::RemoteConfigSimSettings::Load();
        if (!options.remoteConfig.empty()) remote.templateSource = options.remoteConfig;
        remote.manual = remote.manual || headless;
        remote_ = platform::sim::RemoteConfigSim::Install(remote);
        if (headless)
            frames_ = engine.phase(engine::FramePhase::Input).Subscribe([this] { AdvanceClocks(); });
    }
    ~Simulators() {
        // No frame may advance the clocks once the devices are being replaced; these then go in
        // the reverse of the order they were installed in.
        frames_.Disconnect();
        platform::firebase::remote_config::RemoteConfig::Install(nullptr);
        platform::firebase::App::Install(nullptr);
        platform::adid::AdvertisingIdClient::Install(nullptr);
        platform::Vibrator::Install(nullptr);
        platform::Reachability::Install(nullptr);
    }
    Simulators(const Simulators&) = delete;  // deleted on purpose: one set per run
    Simulators& operator=(const Simulators&) = delete;

private:
    // The simulators count whole milliseconds.
    void AdvanceClocks() {
        // One call serves both simulators. A second Next() in the same frame would add the frame's
        // time again, and at 62.5 ms a frame one simulator would always get 62 and the other 63,
        // so their clocks would part.
        const std::chrono::milliseconds step = frameSteps_.Next();
        firebase_->Advance(step);
        remote_->Advance(step);
    }

    std::shared_ptr<platform::sim::FirebaseAppSim> firebase_;
    std::shared_ptr<platform::sim::RemoteConfigSim> remote_;
    FrameMilliseconds frameSteps_;
    engine::Connection frames_;
};

// Absent only when the file cannot be opened; an empty file gives an empty string.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The script is read whole before the engine starts, so that a bad one plays nothing and leaves
// no half-written mix behind. Absent (said on stderr) when it cannot be read or has bad lines.
std::optional<std::vector<engine::ScriptStep>> ReadScript(const std::string& path) {
    std::optional<std::string> text = ReadFile(path);
    if (!text) {
        std::fprintf(stderr, "Cannot read the script %s\n", path.c_str());
        return std::nullopt;
    }
    engine::ScriptParseResult parsed = engine::ParseInputScript(*text);
    // Every error is printed before the script is refused, so one try shows them all.
    for (const std::string& error : parsed.errors)
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    if (!parsed.ok()) return std::nullopt;
    // steps is a member of a local object, which a plain return would copy.
    return std::move(parsed.steps);
}

// Prints, once each, when the first frame was drawn and when the first frame showing the home
// screen (the play scene with the loading screen gone) was.
class StartupTimings {
public:
    // The callback captures this, so the object must stay where it was built.
    StartupTimings(engine::Engine& engine, std::chrono::steady_clock::time_point started)
        : started_(started), render_(engine.render().Subscribe([this] { OnFrameDrawn(); })) {}

private:
    void OnFrameDrawn() {
        // No return follows the first line: if the home screen already shows in the very first
        // frame, both lines come from that frame.
        if (!firstFrame_) {
            firstFrame_ = true;
            Print("first frame");
        }
        // The scene index is compared first, so the search for the loading screen runs only in the
        // play scene.
        if (engine::SceneManager::Current().activeScene().buildIndex() != vyn::tonkle::kPlaySceneIndex)
            return;
        if (engine::FindObjectOfType<vyn::FirstLoading>()) return;
        Print("first home frame");
        render_.Disconnect();
    }
    void Print(const char* what) const {
        using namespace std::chrono;
        // Elapsed time is taken from the steady clock, which adjustments to the wall clock do not
        // move: a frame 1.25 s after the start prints 1250.0 ms.
        const double ms = duration<double, std::milli>(steady_clock::now() - started_).count();
        const long long wall = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
        std::printf("timing: %s %.1f ms after start (wall clock %lld us)\n", what, ms, wall);
        std::fflush(stdout);
    }

    std::chrono::steady_clock::time_point started_;
    engine::Connection render_;
    bool firstFrame_ = false;
};

// Plays the session on the headless host; screenshots go to the options' folder (the script's
// own by default).
int RunScript(engine::HeadlessHost& host, const std::vector<engine::ScriptStep>& steps,
              const GameOptions& options, const GameSession& session) {
    // For a script given as runs/a.txt the screenshots go to runs; a bare a.txt has an empty
    // parent path, so they go to the working directory.
    const std::filesystem::path dir = options.screenshotDir.empty()
                                          ? std::filesystem::path(options.script).parent_path()
                                          : std::filesystem::path(options.screenshotDir);
    engine::InputScriptRunner runner(
        host,
        [&](const std::string& path) {
            // An absolute path in the script is taken as it is; a relative one is joined to dir.
            const std::filesystem::path file =
                std::filesystem::path(path).is_absolute() ? std::filesystem::path(path) : dir / path;
            const bool saved = host.SaveScreenshot(file.string());
            if (saved) std::printf("screenshot: %s\n", file.string().c_str());
            return saved;
        },
        [](bool online) { SetNetwork(online); },
        [&session](const std::string& topic, const std::string& title, const std::string& body) {
            session.Push(topic, title, body);
        });
    // 1 marks a script that failed while playing; RunGame returns 2 for one that could not be read
    // or parsed.
    if (runner.Run(steps)) return 0;
    for (const std::string& error : runner.errors())
        std::fprintf(stderr, "%s: %s\n", options.script.c_str(), error.c_str());
    return 1;
}
}  // namespace

// CLI11 keeps a reference to each field and writes it during parsing, so game must outlive the
// parse. An option that is not given is neither checked nor written, and its field keeps the
// default that means no choice.
void AddGameOptions(CLI::App& app, GameOptions& game) {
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
    // The lower bound keeps out 0, the value that stands for no choice in GameOptions.
    app.add_option("--ads-auto-close", game.adsAutoClose,
                   "Close the simulated full-screen ads by themselves after this many seconds "
                   "(else sim/gma.json and sim/max.json in the data folder)")
        ->check(CLI::Range(0.1, 3600.0));
    // Both ends of the range count, so 0 can be asked for; the default of -1 cannot be typed but
    // survives when the option is absent.
    app.add_option("--ads-fill-rate", game.adsFillRate,
                   "The share of simulated ad loads that get an ad, 0 to 1 (else their settings files)")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--ads-seed", game.adsSeed,
                   "A seed for the simulated ad networks, so that they decide alike every run (else their "
                   "settings files)")
        ->check(CLI::PositiveNumber);
    // CLI11 takes an empty string from a validator as acceptance and any other as the error text,
    // so a bad time is refused at the command line.
    app.add_option("--device-clock", game.deviceClock,
                   "Where the simulated device's wall clock starts, as a UTC time such as "
                   "2027-01-01T09:00:00Z (else sim/notifications.json in the data folder, else now)")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return platform::sim::ParseUtcTime(text) ? std::string()
                                                         : "not a UTC time such as 2027-01-01T09:00:00Z";
            },
            "UTC TIME"));
    // The first name in the list is left out, so both review error options refuse it.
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
    // The accepted words come from kUpdateFaults, but ApplyFault compares against its own
    // literals: a fault added to the list needs a test there too, or naming it only clears the
    // settings file's faults.
    app.add_option("--update-fault", game.updateFault,
                   "What the simulated store's update does wrong: nothing, the update information fails, the "
                   "player declines, the download fails or the install fails (else sim/appupdate.json)")
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(kUpdateFaults), std::end(kUpdateFaults))));
    app.add_flag("--timings", game.printTimings,
                 "Print when the first frame and the first frame of the home screen were drawn");
}

// A data path in the options wins, and the desktop's folder is then not looked up. Without either
// there is no config at all, so a caller must test the result before using it.
std::optional<engine::ApplicationConfig> GameApplicationConfig(const GameOptions& options) {
    engine::ApplicationConfig config;
    config.identifier = "com.vyn.tonkle";
    config.contentPath = options.contentPath;
    config.generatedPath = options.generatedPath;
    if (!options.dataPath.empty()) {
        config.dataPath = options.dataPath;
        return config;
    }
    std::optional<std::string> data = engine::Application::DesktopDataFolder("tonkle");
    if (!data) return std::nullopt;
    config.dataPath = std::move(*data);
    return config;
}

// The device's SDKs are simulated for as long as the session lives, in the order the run needs
// them; their end (in the reverse order) puts the devices without them back.
struct GameSession::Parts {
    // The members are built in the order they are declared below, whatever the order of this list,
    // so keep the two in step.
    Parts(engine::Host& host, const GameOptions& options, bool headless)
        : simulators(host.engine(), options, headless),
          analytics(host.engine(), {headless, options.collector}),
          messaging(host.engine(), {headless, options.pushPort}),
          ads(host.engine(), {.headless = headless,
                              .autoCloseSeconds = options.adsAutoClose,
                              .fillRate = options.adsFillRate,
                              .seed = options.adsSeed}),
          notifications(host.engine(), {headless, options.deviceClock}),
          review(host.engine(), options.review, headless),
          appUpdate(host, {headless, options.updateVersionCode, options.updateFault}) {
        // emplace builds the timings in place, since their callback holds their address. They are
        // the last member and so the first to be destroyed.
        if (options.printTimings) timings.emplace(host.engine(), options.started);
    }

    const Simulators simulators;
    const AnalyticsSimulators analytics;
    const MessagingSimulators messaging;
    const AdSimulators ads;
    const NotificationSimulators notifications;
    const ReviewSimulators review;
    const AppUpdateSimulators appUpdate;
    std::optional<StartupTimings> timings;
};

GameSession::GameSession(std::unique_ptr<engine::Host> host, const GameOptions& options)
    : host_(std::move(host)) {
    // The host's own type decides, not options.headless, which can be false when the run is
    // headless because of a script or a missing display.
    const bool headless = dynamic_cast<engine::HeadlessHost*>(host_.get()) != nullptr;
    parts_ = std::make_unique<Parts>(*host_, options, headless);
    vyn::tonkle::RegisterGame();
    NetworkSwitch::Add(*host_);
    TestAdsKey::Add();
    LogcatKey::Add();
    platform::sim::SimOverlay::Add();  // what the simulated SDKs show, over the game
    engine::SceneManager::Current().LoadScene(vyn::tonkle::kLoadingSceneIndex);
}

GameSession::~GameSession() {
    // The simulators hold subscriptions on the host's engine, and appUpdate a reference to the
    // host itself, so they must end while it still exists.
    parts_.reset();
    host_.reset();
}

void GameSession::Push(const std::string& topic, const std::string& title, const std::string& body) const {
    parts_->messaging.Push(topic, title, body);
}

// Returns 0 for a finished run, 1 when the recording cannot start or the script fails while
// playing, and 2 when the script or the data folder is unusable, which is settled before a host is
// opened.
int RunGame(const GameOptions& options) {
    std::vector<engine::ScriptStep> steps;
    if (!options.script.empty()) {
        std::optional<std::vector<engine::ScriptStep>> read = ReadScript(options.script);
        if (!read) return 2;
        steps = std::move(*read);
    }
    // A script rules out a window even where there is a display, because RunScript needs a
    // HeadlessHost.
    const bool window = !options.headless && options.script.empty() && engine::HasDisplay();
    std::optional<engine::ApplicationConfig> application = GameApplicationConfig(options);
    if (!application) {
        std::fprintf(stderr,
                     "Neither XDG_DATA_HOME nor HOME names a folder for the game's data: set one of them\n");
        return 2;
    }
    engine::HostConfig config;
    config.engine.application = std::move(*application);
    // A person at a window gets a new game each time; headless runs repeat exactly.
    if (window) config.engine.randomSeed = std::random_device{}();
    config.audio = true;
    std::unique_ptr<engine::Host> opened = engine::OpenHost(config, window);
    // Recording starts before the session is built, so the mix covers the session from its start,
    // and a path that cannot be written ends the run before any simulator is installed.
    if (!options.wavPath.empty() && !opened->StartRecording(options.wavPath)) {
        std::fprintf(stderr, "Cannot write the mix to %s\n", options.wavPath.c_str());
        return 1;
    }
    GameSession session(std::move(opened), options);
    engine::Host& host = session.host();
    auto* headless = dynamic_cast<engine::HeadlessHost*>(&host);

    int code = 0;
    if (!options.script.empty() && headless) {
        code = RunScript(*headless, steps, options, session);
    } else {
        // A length from the options wins: 30 runs for 30 seconds in either mode. At 0 a headless
        // run takes kHeadlessSeconds, 10, and any other host is passed 0, which sets no limit.
        host.Run(options.seconds > 0 ? options.seconds : headless ? kHeadlessSeconds : 0);
    }
    if (!options.wavPath.empty()) {
        // The recording is stopped before its path is announced and before the session's end
        // destroys the host.
        host.StopRecording();
        std::printf("mix: %s\n", options.wavPath.c_str());
    }
    return code;
}

}  // namespace tonkle_app
