#pragma once
// Application and screen facts: identifier, version text, a device id kept across runs, the
// persistent data folder, the frame rate the application asks for, and the screen's size,
// density, safe area and sleep setting.
// Set by the host at start-up (main thread); read from any thread afterwards. The frame rate and
// the sleep setting are the application's own wishes, set on the main thread at any time and put
// back to their defaults when a new engine starts.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool operator==(const Rect&) const = default;
};

struct ApplicationConfig {
    std::string identifier = "com.vyn.tonkle";
    std::string version = "1.0.0";
    std::string dataPath;       // persistent data folder, 0700; created when missing
    std::string contentPath;    // the game's authored content folder (content/ of the source tree)
    std::string generatedPath;  // content made by the build's tools (sounds, pictures)
    bool isEditor = false;
    std::string deviceModel = "Desktop";
    int systemMemoryMb = 8192;
};

class Application {
public:
    // Main thread, by the host. Creates the data folder (0700) and reads or makes the device id in
    // it (0600). Without a data folder, or with one that belongs to another user, the run keeps its
    // data in a new private folder under the temporary folder, and the log says so.
    static void Configure(const ApplicationConfig& config);

    // Where a desktop application keeps its data: "$XDG_DATA_HOME/<name>", else
    // "$HOME/.local/share/<name>"; nothing when neither variable holds an absolute path. Any thread.
    static std::optional<std::string> DesktopDataFolder(std::string_view name);

    static const std::string& identifier();
    static const std::string& version();
    static const std::string& persistentDataPath();
    static const std::string& contentPath();
    static const std::string& generatedContentPath();
    static const std::string& deviceUniqueIdentifier();
    static const std::string& deviceModel();
    static int systemMemorySize();
    static bool isEditor();

    // Frames per second the application asks for; -1 (the default): the platform's own rate.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
};

struct ScreenConfig {
    int width = 1080;
    int height = 1920;
    float dpi = 420;
    Rect safeArea{0, 0, 1080, 1920};
};

// Values of Screen::sleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    static void Configure(const ScreenConfig& config);  // main thread, by the host
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();

    // When the screen dims while nobody touches it: SleepTimeout::SystemSetting (the default),
    // SleepTimeout::NeverSleep, or seconds.
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);
};

}  // namespace engine
