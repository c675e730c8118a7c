#include "engine/core/Application.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/PrivateFiles.h"

namespace engine {
namespace {

struct ApplicationState {
    ApplicationConfig config;
    std::string runFolder;  // made when a run has no usable data folder; one per process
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
    if (in && std::getline(in, id) && id.size() == 32) {
        if (std::optional<std::string> failure = NarrowToOwner(path)) Log::Warning(*failure);
        return id;
    }
    id = MakeDeviceId();
    if (std::optional<std::string> failure = WritePrivateFile(path, id + '\n'))
        Log::Warning(fmt::format("Could not keep the device id in {} ({})", path.string(), *failure));
    return id;
}

// A folder of this process only, under the temporary folder, with a name nobody can guess; made
// again when it was removed since.
std::string RunFolder(ApplicationState& state) {
    if (!state.runFolder.empty() && !MakePrivateFolder(state.runFolder)) return state.runFolder;
    state.runFolder.clear();
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (std::optional<std::filesystem::path> made = MakeUniquePrivateFolder(temporary, "tonkle-run-"))
        state.runFolder = made->string();
    return state.runFolder;
}

// The configured folder, made private; without one, or when it belongs to another user, a folder
// made for this run, so that the data never lies where another user can read or plant it.
std::string ChooseDataFolder(ApplicationState& state, const std::string& configured) {
    LogType type = LogType::Warning;
    std::string why = "No data folder is configured";
    if (!configured.empty()) {
        const std::optional<FolderProblem> problem = MakePrivateFolder(configured);
        if (!problem) return configured;
        if (!problem->foreign) {
            // Writes into it fail and say so; the store keeps the run's preferences in memory.
            Log::Error(fmt::format("Cannot create the data folder {}: {}", configured, problem->reason));
            return configured;
        }
        type = LogType::Error;
        why = fmt::format("The data folder {} cannot be used ({})", configured, problem->reason);
    }
    const std::string folder = RunFolder(state);
    if (folder.empty()) {
        Log::Error(fmt::format("{}, and no folder can be made for this run: its data is not kept", why));
        return folder;
    }
    Log::Write(type, fmt::format("{}{} this run keeps its data in {}, which no later run reads", why,
                                 configured.empty() ? ":" : ";", folder));
    return folder;
}

}  // namespace

void Application::Configure(const ApplicationConfig& config) {
    ApplicationState& state = State();
    state.config = config;
    state.config.dataPath = ChooseDataFolder(state, config.dataPath);
    state.deviceId =
        state.config.dataPath.empty() ? MakeDeviceId() : LoadOrCreateDeviceId(state.config.dataPath);
    state.targetFrameRate = -1;
}

std::optional<std::string> Application::DesktopDataFolder(std::string_view name) {
    // Unset, empty and relative values are skipped, as the XDG base directory rules ask.
    const auto absolute = [](const char* variable) -> std::optional<std::filesystem::path> {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0' || !std::filesystem::path(value).is_absolute())
            return std::nullopt;
        return std::filesystem::path(value);
    };
    if (const auto dataHome = absolute("XDG_DATA_HOME")) return (*dataHome / name).string();
    if (const auto home = absolute("HOME")) return (*home / ".local" / "share" / name).string();
    return std::nullopt;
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
