#pragma once
// Application and screen facts: identifier, version text, a device id kept across runs, the
// persistent data folder, and the screen's size, density and safe area.
// Set by the host at start-up (main thread); read from any thread afterwards.
#include <string>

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
    std::string dataPath;       // persistent data folder; created when missing
    std::string contentPath;    // the game's authored content folder (content/ of the source tree)
    std::string generatedPath;  // content made by the build's tools (sounds, pictures)
    bool isEditor = false;
    std::string deviceModel = "Desktop";
    int systemMemoryMb = 8192;
};

class Application {
public:
    // Main thread, by the host. Creates the data folder and reads (or makes) the device id.
    static void Configure(const ApplicationConfig& config);

    static const std::string& identifier();
    static const std::string& version();
    static const std::string& persistentDataPath();
    static const std::string& contentPath();
    static const std::string& generatedContentPath();
    static const std::string& deviceUniqueIdentifier();
    static const std::string& deviceModel();
    static int systemMemorySize();
    static bool isEditor();
};

struct ScreenConfig {
    int width = 1080;
    int height = 1920;
    float dpi = 420;
    Rect safeArea{0, 0, 1080, 1920};
};

class Screen {
public:
    static void Configure(const ScreenConfig& config);  // main thread, by the host
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();
};

}  // namespace engine
