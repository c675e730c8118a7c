#include "engine/core/Application.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct ApplicationState {
    ApplicationConfig config;
    std::string deviceId;
    ScreenConfig screen;
    std::atomic<int> targetFrameRate{-1};
    std::atomic<int> sleepTimeout{SleepTimeout::SystemSetting};
};

ApplicationState& State() {
    static ApplicationState state;  // process-wide facts of the running application
    return state;
}

std::string MakeDeviceId() {
    std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i)
        id += fmt::format("{:08x}", device());
    return id;
}

// The device id lives in a small file of the data folder so that it stays the same across runs.
std::string LoadOrCreateDeviceId(const std::string& folder) {
    const auto path = std::filesystem::path(folder) / "device_id";
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && id.size() == 32) return id;
    id = MakeDeviceId();
    std::ofstream out(path, std::ios::trunc);
    out << id << '\n';
    if (!out) Log::Warning(fmt::format("Could not keep the device id in {}", path.string()));
    return id;
}

}  // namespace

void Application::Configure(const ApplicationConfig& config) {
    ApplicationState& state = State();
    state.config = config;
    if (state.config.dataPath.empty()) {
        state.config.dataPath = (std::filesystem::temp_directory_path() / "tonkle-data").string();
    }
    std::error_code error;
    std::filesystem::create_directories(state.config.dataPath, error);
    if (error)
        Log::Error(
            fmt::format("Cannot create the data folder {}: {}", state.config.dataPath, error.message()));
    state.deviceId = LoadOrCreateDeviceId(state.config.dataPath);
    state.targetFrameRate = -1;
}

const std::string& Application::identifier() {
    return State().config.identifier;
}
const std::string& Application::version() {
    return State().config.version;
}
const std::string& Application::persistentDataPath() {
    return State().config.dataPath;
}
const std::string& Application::contentPath() {
    return State().config.contentPath;
}
const std::string& Application::generatedContentPath() {
    return State().config.generatedPath;
}
const std::string& Application::deviceUniqueIdentifier() {
    return State().deviceId;
}
const std::string& Application::deviceModel() {
    return State().config.deviceModel;
}
int Application::systemMemorySize() {
    return State().config.systemMemoryMb;
}
bool Application::isEditor() {
    return State().config.isEditor;
}
int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int framesPerSecond) {
    State().targetFrameRate = framesPerSecond;
}

void Screen::Configure(const ScreenConfig& config) {
    State().screen = config;
    State().sleepTimeout = SleepTimeout::SystemSetting;
}
int Screen::width() {
    return State().screen.width;
}
int Screen::height() {
    return State().screen.height;
}
float Screen::dpi() {
    return State().screen.dpi;
}
Rect Screen::safeArea() {
    return State().screen.safeArea;
}
int Screen::sleepTimeout() {
    return State().sleepTimeout;
}
void Screen::SetSleepTimeout(int timeout) {
    State().sleepTimeout = timeout;
}

}  // namespace engine
