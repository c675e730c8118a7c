#include "GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <random>
#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/headless/InputScript.h"
#include "engine/object/Find.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/TonkleGame.h"
#include "platform/reachability/sim/ReachabilitySim.h"
#include "platform/vibrator/sim/VibratorSim.h"
#ifdef TONKLE_WITH_SDL
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/host/sdl/OffscreenCanvas.h"
#include "engine/host/sdl/SdlHost.h"
#endif

namespace tonkle_app {

namespace {
constexpr int kPlayScene = 1;

engine::ApplicationConfig AppConfig(const GameOptions& options) {
    engine::ApplicationConfig config;
    config.identifier = "com.vyn.tonkle";
    config.contentPath = options.contentPath;
    config.generatedPath = options.generatedPath;
    const char* home = std::getenv("HOME");
    config.dataPath = (std::filesystem::path(home ? home : "/tmp") / ".local/share/tonkle").string();
    return config;
}

// The device's SDKs are simulated, each set from its settings file in the data folder and then
// from the command line.
void InstallSimulators(const GameOptions& options) {
    platform::sim::ReachabilitySimSettings reachability = platform::sim::ReachabilitySimSettings::Load();
    if (const auto chosen = platform::ParseNetworkReachability(options.reachability))
        reachability.internetReachability = *chosen;
    platform::sim::ReachabilitySim::Install(reachability);
    platform::sim::VibratorSim::Install(platform::sim::VibratorSimSettings::Load());
}

#ifdef TONKLE_WITH_SDL
bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}
#endif

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the object is named by `path`: "Name", or "Parent/Name" and so on up its parents.
bool Matches(const engine::GameObject& object, const std::string& path) {
    const engine::GameObject* current = &object;
    std::string rest = path;
    while (true) {
        const size_t slash = rest.rfind('/');
        const std::string name = slash == std::string::npos ? rest : rest.substr(slash + 1);
        if (!current || current->name() != name) return false;
        if (slash == std::string::npos) return true;
        rest = rest.substr(0, slash);
        engine::Transform* parent = current->transform().parent();
        current = parent ? &parent->gameObject() : nullptr;
    }
}

// The centre of the first active object that the path names, in screen pixels.
std::optional<engine::Vector2> Locate(const std::string& path) {
    engine::Canvas::ForceUpdateCanvases();
    for (engine::Scene* scene : engine::SceneManager::Current().loadedScenes()) {
        for (engine::GameObject* object : scene->AllObjects()) {
            if (!object->activeInHierarchy() || !Matches(*object, path)) continue;
            if (auto* rect = dynamic_cast<engine::RectTransform*>(&object->transform())) {
                const engine::Rect r = rect->worldRect();
                return engine::Vector2{r.x + r.width / 2, r.y + r.height / 2};
            }
            if (engine::Camera* camera = engine::Camera::main()) {
                const engine::Vector3 p = camera->WorldToScreenPoint(object->transform().position());
                return engine::Vector2{p.x, p.y};
            }
        }
    }
    return std::nullopt;
}

#ifdef TONKLE_WITH_SDL
int RunDesktop(const GameOptions& options) {
    engine::SdlHostConfig config;
    config.engine.application = AppConfig(options);
    config.engine.randomSeed = std::random_device{}();
    config.makeAudio = []() -> std::unique_ptr<engine::AudioSystem> {
        auto device = std::make_unique<engine::SdlAudioBackend>();
        if (!device->Open(engine::kDefaultMixRate)) return nullptr;
        // Real frames jitter: two frames of lookahead keep every restart ahead of the sound card.
        return std::make_unique<engine::AudioSystem>(std::move(device),
                                                     engine::AudioSystemConfig{.lookaheadFrames = 2048});
    };
    engine::SdlHost host(config);
    if (!host.ok()) {
        std::fprintf(stderr, "No window could be opened (%s); running headless.\n", host.error().c_str());
        return -1;
    }
    InstallSimulators(options);
    vyn::tonkle::RegisterGame();
    engine::SceneManager::Current().LoadScene(kPlayScene);
    host.Run(options.seconds);
    return 0;
}
#endif

int RunHeadless(const GameOptions& options) {
    engine::HeadlessConfig config;
    config.engine.application = AppConfig(options);
    config.audio = true;
    engine::HeadlessHost host(config);
    if (!options.wavPath.empty() && !host.offlineAudio()->StartRecording(options.wavPath)) {
        std::fprintf(stderr, "Cannot write the mix to %s\n", options.wavPath.c_str());
        return 1;
    }
    InstallSimulators(options);
    vyn::tonkle::RegisterGame();
    engine::SceneManager::Current().LoadScene(kPlayScene);

    std::function<bool(const std::string&)> screenshot;
#ifdef TONKLE_WITH_SDL
    engine::OffscreenCanvas canvas;
    screenshot = [&](const std::string& path) {
        const std::filesystem::path dir = options.screenshotDir.empty()
                                              ? std::filesystem::path(options.script).parent_path()
                                              : std::filesystem::path(options.screenshotDir);
        const std::filesystem::path file =
            std::filesystem::path(path).is_absolute() ? std::filesystem::path(path) : dir / path;
        canvas.Render();
        const bool saved = canvas.ok() && canvas.SavePng(file.string());
        if (saved) std::printf("screenshot: %s\n", file.string().c_str());
        return saved;
    };
#endif

    int code = 0;
    if (!options.script.empty()) {
        std::optional<std::string> text = ReadFile(options.script);
        if (!text) {
            std::fprintf(stderr, "Cannot read the script %s\n", options.script.c_str());
            return 2;
        }
        engine::ScriptParseResult parsed = engine::ParseInputScript(*text);
        for (const std::string& error : parsed.errors)
            std::fprintf(stderr, "%s: %s\n", options.script.c_str(), error.c_str());
        if (!parsed.ok()) return 2;
        engine::InputScriptRunner runner(host, Locate, screenshot);
        if (!runner.Run(parsed.steps)) {
            for (const std::string& error : runner.errors())
                std::fprintf(stderr, "%s: %s\n", options.script.c_str(), error.c_str());
            code = 1;
        }
    } else {
        host.Advance(options.seconds > 0 ? options.seconds : 10);
    }
    if (!options.wavPath.empty()) {
        host.offlineAudio()->StopRecording();
        std::printf("mix: %s\n", options.wavPath.c_str());
    }
    return code;
}
}  // namespace

int RunGame(const GameOptions& options) {
#ifdef TONKLE_WITH_SDL
    if (!options.headless && options.script.empty() && HasDisplay()) {
        const int code = RunDesktop(options);
        if (code >= 0) return code;
    }
#endif
    return RunHeadless(options);
}

}  // namespace tonkle_app
